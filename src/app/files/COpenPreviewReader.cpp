#include "app/files/COpenPreviewReader.h"

#include <utility>

#include "image/ImportBudget.h"

namespace kiln {

COpenPreviewReader::COpenPreviewReader(TRead read, TDone done)
    : m_read(std::move(read))
    , m_done(std::move(done))
{
    m_worker = std::thread([this] { Run(); });
}

COpenPreviewReader::~COpenPreviewReader()
{
    {
        const std::lock_guard lock(m_mutex);
        m_quit = true;
        m_waiting.reset();
        m_stop = true;
    }
    m_wake.notify_one();
    m_worker.join();
}

void COpenPreviewReader::Start(const std::string& path, const std::string& extension)
{
    m_reading = true;
    {
        const std::lock_guard lock(m_mutex);
        m_waiting = TJob { ++m_ticket, path, extension, ImportBudgetBytes() };
        m_stop = true;
    }
    m_wake.notify_one();
}

void COpenPreviewReader::Cancel()
{
    ++m_ticket;
    m_reading = false;
    const std::lock_guard lock(m_mutex);
    m_waiting.reset();
    m_stop = true;
}

void COpenPreviewReader::Run()
{
    for (;;) {
        TJob job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_quit || m_waiting; });
            if (m_quit)
                return;
            job = std::move(*m_waiting);
            m_waiting.reset();
            m_stop = false;
        }
        // Everything this thread allocates stays inside the guards: a
        // bad_alloc out of here would end the program. A picture that could
        // not be made is handed back as none, the preview's failure.
        std::shared_ptr<TReducedPicture> picture;
        bool ok = false;
        {
            const CReducedReadStopScope stop(m_stop);
            // Nothing may be said from here: refusals are quiet.
            const CImportBudgetScope budget(job.budget, true);
            try {
                picture = std::make_shared<TReducedPicture>();
                ok = m_read(job.path, job.extension, *picture);
            } catch (...) {
                ok = false;
            }
        }
        if (m_stop)
            continue;
        try {
            // Queued to this object: dropped unread if it is gone by then.
            QMetaObject::invokeMethod(
                this, [this, ticket = job.ticket, ok, picture] { Deliver(ticket, ok, picture); }, Qt::QueuedConnection);
        } catch (...) {
            // No memory even for the hand-back: the preview keeps its last
            // state until the next selection, and the thread waits for it.
        }
    }
}

void COpenPreviewReader::Deliver(uint64_t ticket, bool ok, std::shared_ptr<TReducedPicture> picture)
{
    // A picture of a selection since left behind.
    if (ticket != m_ticket)
        return;
    m_reading = false;
    if (!picture) {
        TReducedPicture none;
        m_done(false, none);
        return;
    }
    m_done(ok, *picture);
}

} // namespace kiln
