#include "util/TaskPool.h"

#include <algorithm>
#include <chrono>

namespace kiln {

int32_t GetProcessorCount()
{
    return std::max(1, static_cast<int32_t>(std::thread::hardware_concurrency()));
}

CTaskPool::CTaskPool(int32_t threads)
{
    const int32_t total = threads > 0 ? threads : GetProcessorCount();
    for (int32_t w = 1; w < total; ++w) {
        try {
            m_workers.emplace_back(&CTaskPool::WorkerLoop, this, w);
        } catch (const std::system_error&) {
            // The system gave no more threads: the job runs on fewer.
            break;
        }
    }
}

CTaskPool::~CTaskPool()
{
    {
        const std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_start.notify_all();
    for (std::thread& t : m_workers)
        t.join();
}

void CTaskPool::Drain(int32_t worker)
{
    while (!m_stop.load(std::memory_order_relaxed)) {
        const int32_t i = m_next.fetch_add(1, std::memory_order_relaxed);
        if (i >= m_count)
            return;
        try {
            (*m_item)(i, worker);
            m_completed.fetch_add(1, std::memory_order_relaxed);
        } catch (...) {
            m_stop = true;
        }
    }
}

void CTaskPool::WorkerLoop(int32_t worker)
{
    uint64_t seen = 0;
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_start.wait(lock, [&] { return m_quit || m_job != seen; });
        if (m_quit)
            return;
        seen = m_job;
        lock.unlock();
        Drain(worker);
        lock.lock();
        if (++m_finished == static_cast<int32_t>(m_workers.size()))
            m_done.notify_one();
    }
}

bool CTaskPool::Run(int32_t count, const Item& item, const std::function<bool()>& keepGoing)
{
    if (count <= 0)
        return true;
    {
        const std::lock_guard lock(m_mutex);
        m_item = &item;
        m_count = count;
        m_next = 0;
        m_completed = 0;
        m_stop = false;
        m_finished = 0;
        ++m_job;
    }
    m_start.notify_all();
    bool asked = false;
    const auto ask = [&] {
        asked = true;
        if (!keepGoing())
            m_stop = true;
    };
    while (!m_stop.load(std::memory_order_relaxed)) {
        const int32_t i = m_next.fetch_add(1, std::memory_order_relaxed);
        if (i >= count)
            break;
        try {
            item(i, 0);
            m_completed.fetch_add(1, std::memory_order_relaxed);
        } catch (...) {
            m_stop = true;
        }
        if (keepGoing)
            ask();
    }
    // The other threads may still be on long items after the caller ran
    // out of its own (or, on a busy machine, took none at all): it keeps
    // reporting progress and listening for a stop while it waits.
    if (keepGoing && !asked)
        ask();
    const auto allFinished = [&] { return m_finished == static_cast<int32_t>(m_workers.size()); };
    std::unique_lock lock(m_mutex);
    if (keepGoing) {
        while (!m_done.wait_for(lock, std::chrono::milliseconds(20), allFinished)) {
            lock.unlock();
            ask();
            lock.lock();
        }
    }
    m_done.wait(lock, allFinished);
    m_item = nullptr;
    return m_completed.load() == count;
}

} // namespace kiln
