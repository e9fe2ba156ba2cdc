// The first-refusal scope across threads: a refusal belongs to the thread
// whose scope met it, and to the thread a task pool's worker works for.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "util/FirstRefusal.h"
#include "util/TaskPool.h"

namespace kiln {
namespace {

int g_unanswered = 0;
void CountUnanswered()
{
    ++g_unanswered;
}

// Runs work on a thread of its own and waits for it.
void OnOtherThread(const std::function<void()>& work)
{
    std::thread thread(work);
    thread.join();
}

TEST(FirstRefusal, AnotherThreadsScopeNeitherSetsNorClearsTheCallersRefusal)
{
    g_unanswered = 0;
    {
        const CFirstRefusalScope outer(&CountUnanswered);
        // Another thread refused inside its own scope, which then ended:
        // the caller's work goes on.
        OnOtherThread([] {
            const CFirstRefusalScope own;
            NoteBufferRefused();
            EXPECT_TRUE(BufferRefusedInScope());
        });
        EXPECT_FALSE(BufferRefusedInScope());

        // The caller's own refusal outlives another thread's scope, and the
        // other thread's answer is not the caller's.
        NoteBufferRefused();
        OnOtherThread([] {
            EXPECT_FALSE(BufferRefusedInScope());
            const CFirstRefusalScope own;
            EXPECT_FALSE(BufferRefusedInScope());
            NoteBufferRefused();
            NoteRefusalAnswered();
        });
        EXPECT_TRUE(BufferRefusedInScope());
    }
    // Nobody answered the caller's refusal: its scope told it once.
    EXPECT_EQ(g_unanswered, 1);
    EXPECT_FALSE(BufferRefusedInScope());
}

TEST(FirstRefusal, OutsideAScopeNothingIsNoted)
{
    g_unanswered = 0;
    NoteBufferRefused();
    EXPECT_FALSE(InRefusalScope());
    {
        const CFirstRefusalScope scope(&CountUnanswered);
        EXPECT_FALSE(BufferRefusedInScope());
        NoteBufferRefused();
        NoteRefusalAnswered();
        {
            // An inner scope ending keeps the refusal for the outer one.
            const CFirstRefusalScope inner(&CountUnanswered);
        }
        EXPECT_TRUE(BufferRefusedInScope());
    }
    // Answered: not told again.
    EXPECT_EQ(g_unanswered, 0);
}

// Work that needs the heap waits for the refusal to end: it runs once the
// outermost scope ends, after the message, with the refusal cleared; work
// asked for where nothing was refused runs at once.
TEST(FirstRefusal, WorkAfterTheRefusalRunsWhenTheOutermostScopeEnds)
{
    g_unanswered = 0;
    std::vector<std::string> order;
    {
        const CFirstRefusalScope scope(&CountUnanswered);
        AfterRefusal([&] { order.push_back("at once"); });
        NoteBufferRefused();
        {
            const CFirstRefusalScope inner;
            AfterRefusal([&] {
                order.push_back(std::string("after, refused ") + (BufferRefusedInScope() ? "yes" : "no") + ", told "
                    + std::to_string(g_unanswered));
            });
        }
        AfterRefusal([&] { order.push_back("second"); });
        EXPECT_EQ(order, std::vector<std::string> { "at once" }) << "an inner scope's end is not the refusal's";
    }
    EXPECT_EQ(order, (std::vector<std::string> { "at once", "after, refused no, told 1", "second" }));
    {
        // Run once: a later refusal starts with nothing waiting.
        const CFirstRefusalScope scope;
        NoteBufferRefused();
    }
    EXPECT_EQ(order.size(), 3u);
}

TEST(FirstRefusal, APoolsWorkersRefuseForTheirCaller)
{
    CTaskPool pool(3);
    ASSERT_EQ(pool.Threads(), 3);
    // Each of the three threads takes one item and waits in it for the
    // others, so the refusal comes from a worker, not from the caller.
    std::atomic<int> arrived { 0 };
    const CTaskPool::Item refuseOnAWorker = [&](int32_t, int32_t worker) {
        arrived.fetch_add(1);
        while (arrived.load() < 3)
            std::this_thread::yield();
        if (worker == 1)
            NoteBufferRefused();
    };
    {
        const CFirstRefusalScope scope;
        EXPECT_TRUE(pool.Run(3, refuseOnAWorker));
        EXPECT_TRUE(BufferRefusedInScope());
        // Workers see the caller's refusal, and a scope of their own inside
        // the job does not clear it.
        std::atomic<int> seen { 0 };
        arrived = 0;
        const CTaskPool::Item look = [&](int32_t, int32_t) {
            arrived.fetch_add(1);
            while (arrived.load() < 3)
                std::this_thread::yield();
            {
                const CFirstRefusalScope own;
            }
            seen += BufferRefusedInScope() ? 1 : 0;
        };
        EXPECT_TRUE(pool.Run(3, look));
        EXPECT_EQ(seen.load(), 3);
        EXPECT_TRUE(BufferRefusedInScope());
    }
    EXPECT_FALSE(BufferRefusedInScope());
    // A caller outside any scope lends none: nothing is noted for its next
    // scope.
    arrived = 0;
    EXPECT_TRUE(pool.Run(3, refuseOnAWorker));
    const CFirstRefusalScope after;
    EXPECT_FALSE(BufferRefusedInScope());
}

} // namespace
} // namespace kiln
