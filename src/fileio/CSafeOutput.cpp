/*
 * Settles the temporary file once: Commit clears m_open before CommitSafeWrite, and the destructor
 * discards only while it is set.
 */
#include "fileio/CSafeOutput.h"

#include "fileio/WriterBuffers.h"

namespace kiln {

CSafeOutput::CSafeOutput(const std::string& path)
    : m_buffer(NewWriterBytes(kBufferBytes))
{
    if (!m_buffer)
        return;
    m_open = BeginSafeWrite(path, m_write);
    // setvbuf must come before the first write to the stream.
    if (m_open)
        std::setvbuf(m_write.file, m_buffer.get(), _IOFBF, kBufferBytes);
}

CSafeOutput::~CSafeOutput()
{
    if (m_open)
        DiscardSafeWrite(m_write);
}

bool CSafeOutput::Commit()
{
    m_open = false;
    return CommitSafeWrite(m_write);
}

} // namespace kiln
