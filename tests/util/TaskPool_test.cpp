#include "util/TaskPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace kiln {
namespace {

TEST(TaskPool, EveryItemRunsOnceOnAWorkerOfThePool)
{
    for (int32_t threads : { 1, 3, 0 }) {
        CTaskPool pool(threads);
        EXPECT_EQ(pool.Threads(), threads == 0 ? GetProcessorCount() : threads);
        // Two jobs on the same pool, the second of another size.
        for (int32_t count : { 1000, 7 }) {
            std::vector<std::atomic<int>> runs(static_cast<size_t>(count));
            std::atomic<bool> workerInRange { true };
            EXPECT_TRUE(pool.Run(count, [&](int32_t i, int32_t worker) {
                runs[size_t(i)]++;
                if (worker < 0 || worker >= pool.Threads())
                    workerInRange = false;
            }));
            for (int32_t i = 0; i < count; ++i)
                EXPECT_EQ(runs[size_t(i)].load(), 1) << "item " << i << " of " << count;
            EXPECT_TRUE(workerInRange);
        }
        EXPECT_TRUE(pool.Run(0, [](int32_t, int32_t) { FAIL(); }));
    }
}

// Jobs of a few items back to back, some after a pause long enough for the
// workers to fall asleep: a worker that wakes after the caller has taken
// every item must not join the job, and Run must not return while a worker
// is still inside one. Every item runs once, and only while its Run lasts.
TEST(TaskPool, ShortJobsEndWithNoWorkerStillInside)
{
    CTaskPool pool(4);
    std::atomic<bool> inRun { false };
    std::atomic<int> outside { 0 };
    int wrongCount = 0;
    for (int32_t job = 0; job < 3000; ++job) {
        const int32_t count = 1 + job % 9;
        std::vector<std::atomic<int>> runs(static_cast<size_t>(count));
        inRun = true;
        EXPECT_TRUE(pool.Run(count, [&](int32_t i, int32_t) {
            if (!inRun)
                outside++;
            runs[size_t(i)]++;
        }));
        inRun = false;
        for (const std::atomic<int>& r : runs)
            wrongCount += r.load() != 1;
        if (job % 50 == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    EXPECT_EQ(outside.load(), 0);
    EXPECT_EQ(wrongCount, 0);
}

TEST(TaskPool, OneThreadRunsOnTheCaller)
{
    CTaskPool pool(1);
    const std::thread::id caller = std::this_thread::get_id();
    bool elsewhere = false;
    pool.Run(20, [&](int32_t, int32_t worker) { elsewhere |= worker != 0 || std::this_thread::get_id() != caller; });
    EXPECT_FALSE(elsewhere);
}

// The caller's answer stops the job: no item starts after it, the job
// reports that it did not finish, and the pool takes the next job whole.
TEST(TaskPool, StopFromTheCallerAndAThrowingItemEndTheJob)
{
    CTaskPool pool(4);
    std::atomic<int> ran { 0 };
    int asked = 0;
    const bool whole = pool.Run(
        100000, [&](int32_t, int32_t) { ran++; }, [&] { return ++asked < 3; });
    EXPECT_FALSE(whole);
    EXPECT_EQ(asked, 3);
    EXPECT_LT(ran.load(), 100000);

    ran = 0;
    EXPECT_FALSE(pool.Run(5000, [&](int32_t i, int32_t) {
        if (i == 10)
            throw std::runtime_error("item failed");
        ran++;
    }));
    EXPECT_LT(ran.load(), 5000);

    ran = 0;
    EXPECT_TRUE(pool.Run(300, [&](int32_t, int32_t) { ran++; }));
    EXPECT_EQ(ran.load(), 300);
}

// A keepGoing that keeps answering true lets every item run.
TEST(TaskPool, ProgressAskedOnTheCallerWhileTheJobRuns)
{
    CTaskPool pool(3);
    const std::thread::id caller = std::this_thread::get_id();
    int asked = 0;
    bool onCaller = true;
    EXPECT_TRUE(pool.Run(
        200, [](int32_t, int32_t) {},
        [&] {
            onCaller &= std::this_thread::get_id() == caller;
            ++asked;
            return true;
        }));
    EXPECT_GT(asked, 0);
    EXPECT_TRUE(onCaller);
}

// The caller runs out of items while another thread is still on a long
// one: progress must go on being asked (it is what keeps a progress bar
// moving and a cancel heard). The worker's item ends only when the caller
// has been asked more often than it ran items; the deadline only keeps a
// broken pool from hanging the test run.
TEST(TaskPool, ProgressAskedWhileTheCallerWaitsForTheOtherThreads)
{
    CTaskPool pool(2);
    std::atomic<bool> workerStarted { false };
    std::atomic<bool> released { false };
    std::atomic<bool> timedOut { false };
    int asked = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    EXPECT_TRUE(pool.Run(
        2,
        [&](int32_t, int32_t worker) {
            if (worker == 0) {
                while (!workerStarted && std::chrono::steady_clock::now() < deadline)
                    std::this_thread::yield();
                return;
            }
            workerStarted = true;
            while (!released) {
                if (std::chrono::steady_clock::now() > deadline) {
                    timedOut = true;
                    return;
                }
                std::this_thread::yield();
            }
        },
        [&] {
            if (++asked >= 3)
                released = true;
            return true;
        }));
    EXPECT_FALSE(timedOut);
    EXPECT_GE(asked, 3);
}

} // namespace
} // namespace kiln
