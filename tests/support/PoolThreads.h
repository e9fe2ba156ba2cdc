#pragma once
// Which threads a Qt thread pool runs its work on, for the tests that check
// that its threads are made before they are needed.
#include <QMutex>
#include <QThreadPool>
#include <QWaitCondition>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>

namespace kiln::test {

// The system's ids of the threads alive in this process now.
inline std::set<pid_t> LiveThreadIds()
{
    std::set<pid_t> ids;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ids.insert(static_cast<pid_t>(std::stol(entry.path().filename().string())));
    return ids;
}

// Runs count parts on pool that each wait until all have started, so each
// needs a thread of its own, and returns the ids of the threads they ran on.
inline std::set<pid_t> ThreadsOfGatheredParts(QThreadPool& pool, int count)
{
    struct Shared {
        QMutex mutex;
        QWaitCondition allThere;
        int arrived = 0;
        std::set<pid_t> ids;
    };
    auto shared = std::make_shared<Shared>();
    for (int i = 0; i < count; ++i)
        pool.start([shared, count] {
            const QMutexLocker lock(&shared->mutex);
            shared->ids.insert(gettid());
            if (++shared->arrived == count)
                shared->allThere.wakeAll();
            while (shared->arrived < count)
                shared->allThere.wait(&shared->mutex);
        });
    const QMutexLocker lock(&shared->mutex);
    while (shared->arrived < count)
        shared->allThere.wait(&shared->mutex);
    return shared->ids;
}

} // namespace kiln::test
