/*
 * Inflates one zlib stream on demand, keeping the inflate state in m_stream between calls. Next
 * fills the caller's buffer and calls Refill whenever zlib has used up its input; Discard runs
 * Next into a scratch buffer. EndsHere is meant for after the last wanted byte, since its probe
 * can consume output. m_ended, once set, stops further inflating.
 */
#include "patterns/ZlibRows.h"

#include <algorithm>
#include <new>

#include "patterns/CToneBytes.h"

namespace kiln {

namespace {

constexpr int64_t kInputChunk = 64 * 1024;

} // namespace

CZlibRows::CZlibRows(CToneBytes& source, int64_t stored)
    : m_source(source)
    , m_storedLeft(std::max<int64_t>(stored, 0))
{
    m_ready = inflateInit(&m_stream) == Z_OK;
    // From memory the whole stream is handed over in place at once (zlib
    // counts its input in 32 bits, which a stored length always fits).
    if (const uint8_t* inPlace = m_source.Borrow(m_storedLeft)) {
        m_stream.next_in = const_cast<Bytef*>(inPlace);
        m_stream.avail_in = static_cast<uInt>(m_storedLeft);
        // Leaves nothing for Refill to read, so the source is not read a second time.
        m_storedLeft = 0;
    }
}

CZlibRows::~CZlibRows()
{
    if (m_ready)
        inflateEnd(&m_stream);
}

bool CZlibRows::Refill()
{
    if (m_storedLeft <= 0)
        return false;
    if (!m_input) {
        m_input.reset(new (std::nothrow) uint8_t[kInputChunk]);
        if (!m_input)
            return false;
    }
    // A stream of 150000 bytes arrives as reads of 65536, 65536 and 18928.
    const int64_t part = std::min(m_storedLeft, kInputChunk);
    if (!m_source.Read(m_input.get(), part))
        return false;
    m_storedLeft -= part;
    m_stream.next_in = m_input.get();
    m_stream.avail_in = static_cast<uInt>(part);
    return true;
}

bool CZlibRows::Next(uint8_t* out, int64_t n)
{
    if (!m_ready)
        return false;
    while (n > 0) {
        if (m_ended)
            return false;
        // zlib counts output room in 32 bits, so a request for 3 GiB is served in three rounds of
        // 1 GiB.
        const uInt part = static_cast<uInt>(std::min<int64_t>(n, 1 << 30));
        m_stream.next_out = out;
        m_stream.avail_out = part;
        while (m_stream.avail_out > 0 && !m_ended) {
            // A failed refill is not an error yet: inflate may still hold output that needs no new
            // input.
            if (m_stream.avail_in == 0)
                Refill();
            // Z_BUF_ERROR: no input left and none pending, the stream is cut.
            const int result = inflate(&m_stream, Z_NO_FLUSH);
            if (result == Z_STREAM_END)
                m_ended = true;
            else if (result != Z_OK)
                return false;
        }
        // The stream ended inside this piece; out holds the bytes before the end, but the request
        // fails.
        if (m_stream.avail_out > 0)
            return false;
        out += part;
        n -= part;
    }
    return true;
}

bool CZlibRows::Discard(int64_t n)
{
    uint8_t scratch[4096];
    while (n > 0) {
        const int64_t part = std::min<int64_t>(n, sizeof scratch);
        if (!Next(scratch, part))
            return false;
        n -= part;
    }
    return true;
}

bool CZlibRows::EndsHere()
{
    if (!m_ready)
        return false;
    // One more byte of room: a stream that ends here produces none into it.
    uint8_t probe = 0;
    // Next stops as soon as its buffer is full, so the stream's end mark and checksum may still be
    // unread here.
    while (!m_ended) {
        m_stream.next_out = &probe;
        m_stream.avail_out = 1;
        if (m_stream.avail_in == 0)
            Refill();
        const int result = inflate(&m_stream, Z_NO_FLUSH);
        if (m_stream.avail_out == 0)
            return false;
        if (result == Z_STREAM_END)
            m_ended = true;
        else if (result != Z_OK)
            return false;
    }
    return true;
}

} // namespace kiln
