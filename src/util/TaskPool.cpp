#include "util/TaskPool.h"

#include <algorithm>
#include <chrono>
#include <new>

#include "util/FirstRefusal.h"
#include "util/TaskPoolFaults.h"

namespace kiln {

namespace {

// How long a worker watches for the next job before it sleeps.
constexpr auto kWatch = std::chrono::microseconds(50);

// Spins until done() answers true, for kWatch at most; whether it did.
template <class Done> bool Watch(const Done& done)
{
    const auto until = std::chrono::steady_clock::now() + kWatch;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
    return true;
}

// Items a test lets run before the rest throw.
std::atomic<bool> g_itemsLimited { false };
std::atomic<int64_t> g_itemsGranted { 0 };

} // namespace

void SetPoolItemCountLimit(int64_t items)
{
    g_itemsGranted.store(items, std::memory_order_relaxed);
    g_itemsLimited.store(items >= 0, std::memory_order_relaxed);
}

bool CTaskPool::RunItem(const Item& item, int32_t index, int32_t worker)
{
    try {
        if (g_itemsLimited.load(std::memory_order_relaxed)
            && g_itemsGranted.fetch_sub(1, std::memory_order_relaxed) <= 0)
            throw std::bad_alloc();
        item(index, worker);
        return true;
    } catch (const std::bad_alloc&) {
        // Memory the item could not get is the edit's or the read's
        // refusal: noted, so that the caller's scope asks for no more
        // buffers, reports no more progress and puts its work back.
        NoteBufferRefused();
    } catch (...) {
    }
    return false;
}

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
        } catch (const std::bad_alloc&) {
            // Nor memory for a thread's state: the same.
            break;
        }
    }
}

CTaskPool::~CTaskPool()
{
    m_quit = true;
    m_job.fetch_add(1);
    m_job.notify_all();
    for (std::thread& t : m_workers)
        t.join();
}

void CTaskPool::Drain(int32_t worker)
{
    while (!m_stop.load(std::memory_order_relaxed)) {
        const int32_t i = m_next.fetch_add(1, std::memory_order_relaxed);
        if (i >= m_count)
            return;
        if (RunItem(*m_item, i, worker))
            m_completed.fetch_add(1, std::memory_order_relaxed);
        else
            m_stop = true;
    }
}

void CTaskPool::WorkerLoop(int32_t worker)
{
    uint32_t seen = 0;
    for (;;) {
        uint32_t job = seen;
        if (!Watch([&] { return (job = m_job.load()) != seen; })) {
            m_job.wait(seen);
            job = m_job.load();
        }
        if (m_quit)
            return;
        seen = job;
        // Counted before the look at m_open, and the caller closes before it
        // looks at the count (both in one order for every thread): either
        // the caller waits for this worker or this worker sees the job
        // closed. A job that is open now cannot end before this worker
        // leaves it, so its item and count are the ones Drain reads.
        m_active.fetch_add(1);
        if (m_open.load()) {
            const CRefusalScopeLent lent(m_callerRefusals);
            Drain(worker);
        }
        if (m_active.fetch_sub(1) == 1) {
            const std::lock_guard lock(m_mutex);
            m_done.notify_one();
        }
    }
}

bool CTaskPool::Run(int32_t count, const Item& item, const std::function<bool()>& keepGoing)
{
    if (count <= 0)
        return true;
    // No worker is inside a job here: the last Run waited for them, and a
    // worker that counts itself in now finds the job closed until the
    // store below.
    m_item = &item;
    m_count = count;
    m_next = 0;
    m_completed = 0;
    m_stop = false;
    m_callerRefusals = CurrentRefusalState();
    m_open = true;
    m_job.fetch_add(1);
    m_job.notify_all();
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
        if (RunItem(item, i, 0))
            m_completed.fetch_add(1, std::memory_order_relaxed);
        else
            m_stop = true;
        if (keepGoing)
            ask();
    }
    // Every item is taken, or the job was stopped: a worker that has not
    // woken yet must not join it any more.
    m_open = false;
    // The other threads may still be on long items after the caller ran
    // out of its own (or, on a busy machine, took none at all): it keeps
    // reporting progress and listening for a stop while it waits.
    if (keepGoing && !asked)
        ask();
    // What is left is at most one item per worker, often a short one: the
    // caller watches for them a while before it sleeps, as a worker does.
    const auto allLeft = [&] { return m_active.load() == 0; };
    if (!Watch(allLeft)) {
        std::unique_lock lock(m_mutex);
        if (keepGoing) {
            while (!m_done.wait_for(lock, std::chrono::milliseconds(20), allLeft)) {
                lock.unlock();
                ask();
                lock.lock();
            }
        }
        m_done.wait(lock, allLeft);
    }
    m_item = nullptr;
    return m_completed.load() == count;
}

} // namespace kiln
