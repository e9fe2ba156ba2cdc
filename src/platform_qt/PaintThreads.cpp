#include "platform_qt/PaintThreads.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QThreadPool>
#include <QWaitCondition>
#include <memory>

namespace kiln {

namespace {

// A fill part works on a few rows with buffers of some kilobytes; the
// default stack (8 MiB each) would hold address space for nothing.
constexpr uint kPaintThreadStack = 1024 * 1024;
// How long the threads wait for one another at start-up. They all start
// within milliseconds; the limit only keeps a refused thread from holding
// the others (and start-up) for ever.
constexpr int kGatherMs = 10000;

// Holds each started part until all have started, so that no two of them
// run on the same thread: every one of the pool's threads is made.
struct Gathering {
    QMutex mutex;
    QWaitCondition allThere;
    int arrived = 0;
    int expected = 0;

    // True once expected parts arrived before the deadline.
    bool Arrive(const QDeadlineTimer& deadline)
    {
        const QMutexLocker lock(&mutex);
        if (++arrived == expected)
            allThere.wakeAll();
        while (arrived < expected)
            if (!allThere.wait(&mutex, deadline))
                return false;
        return true;
    }
};

} // namespace

bool KeepPoolThreads(QThreadPool& pool)
{
    // Read when a thread goes idle: a negative time keeps it for good.
    pool.setExpiryTimeout(-1);
    if (pool.stackSize() == 0)
        pool.setStackSize(kPaintThreadStack);
    auto gathering = std::make_shared<Gathering>();
    gathering->expected = pool.maxThreadCount() + 1;
    const QDeadlineTimer deadline(kGatherMs);
    for (int i = 1; i < gathering->expected; ++i)
        pool.start([gathering, deadline] { gathering->Arrive(deadline); });
    return gathering->Arrive(deadline);
}

bool KeepPaintThreads()
{
    QThreadPool* pool = QThreadPool::globalInstance();
    return pool && KeepPoolThreads(*pool);
}

} // namespace kiln
