#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kiln {

struct TRefusalState;

// The number of processors the program may run threads on (at least 1).
int32_t GetProcessorCount();

// A fixed set of worker threads that run the independent items of one job
// at a time: the file codecs compress and expand the tiles of a page on
// every core with it. The thread that calls Run takes part in the job and
// is the only one that may touch the user interface, so progress reports
// and stop requests stay on it. Items must not share writable state; each
// learns the worker it runs on (0 .. Threads() - 1) to pick scratch memory.
class CTaskPool {
public:
    // Up to threads threads in all, the caller's included; 0 takes the
    // processor count, 1 runs every job on the calling thread alone.
    explicit CTaskPool(int32_t threads = 0);
    ~CTaskPool();
    CTaskPool(const CTaskPool&) = delete;
    CTaskPool& operator=(const CTaskPool&) = delete;

    int32_t Threads() const { return static_cast<int32_t>(m_workers.size()) + 1; }

    using Item = std::function<void(int32_t index, int32_t worker)>;
    // Runs item(i, worker) once for each i in 0 .. count - 1 and returns
    // when every started item has finished. keepGoing, when given, is asked
    // on the calling thread at least once: after each item it ran there,
    // and every 20 ms while it waits for the other threads' items; once it
    // answers false no further item starts. An item that throws stops the job the
    // same way; one that ran out of memory notes the refusal
    // (util/FirstRefusal.h). True when every item ran.
    bool Run(int32_t count, const Item& item, const std::function<bool()>& keepGoing = {});

    // One item run as Run runs it, on the calling thread: false when it
    // threw.
    static bool RunItem(const Item& item, int32_t index, int32_t worker);

private:
    void WorkerLoop(int32_t worker);
    // Takes items of the current job until none is left or it is stopped.
    void Drain(int32_t worker);

    std::vector<std::thread> m_workers;
    // Raised for each job (and once more to quit); idle workers wait on it.
    // A worker that has just finished a job watches it a little while
    // before it sleeps: filters run their passes as jobs back to back, and
    // a sleeping thread takes longer to wake than a short job lasts.
    std::atomic<uint32_t> m_job { 0 };
    std::atomic<bool> m_quit { false };
    // A worker counts itself in m_active and then joins the job only if it
    // is still open. The caller closes the job once every item is taken and
    // waits only for the workers inside, not for those still waking, which
    // would find nothing left to do.
    std::atomic<bool> m_open { false };
    std::atomic<int32_t> m_active { 0 };
    // The last worker out of a closed job wakes the caller through these.
    std::mutex m_mutex;
    std::condition_variable m_done;
    const Item* m_item = nullptr;
    int32_t m_count = 0;
    std::atomic<int32_t> m_next { 0 };
    std::atomic<int32_t> m_completed { 0 };
    std::atomic<bool> m_stop { false };
    // The refusal state of the caller's first-refusal scope
    // (util/FirstRefusal.h), null when it was in none: the workers work in
    // it too.
    TRefusalState* m_callerRefusals = nullptr;
};

} // namespace kiln
