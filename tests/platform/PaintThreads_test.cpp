#include "platform_qt/PaintThreads.h"

#include "support/PoolThreads.h"

#include <QThreadPool>
#include <algorithm>
#include <gtest/gtest.h>

namespace kiln {
namespace {

// Once kept, a pool runs even its busiest job (a part on every thread at
// once) on threads it made up front: none is made later, when memory may
// no longer give one, and none has gone away in between, whatever expiry
// the pool had.
TEST(PaintThreadsTest, KeptPoolRunsEveryPartOnThreadsMadeUpFront)
{
    struct Case {
        int maxThreads;
        int expiryMs; // the pool's own before it is kept: 0 lets an idle thread go at once
    };
    for (const Case& c : { Case { 3, 0 }, Case { 5, 30000 } }) {
        SCOPED_TRACE(c.maxThreads);
        QThreadPool pool;
        pool.setMaxThreadCount(c.maxThreads);
        pool.setExpiryTimeout(c.expiryMs);
        const std::set<pid_t> before = test::LiveThreadIds();
        ASSERT_TRUE(KeepPoolThreads(pool));
        const std::set<pid_t> made = test::LiveThreadIds();

        for (int job = 0; job < 2; ++job) {
            const std::set<pid_t> ran = test::ThreadsOfGatheredParts(pool, c.maxThreads);
            EXPECT_EQ(ran.size(), size_t(c.maxThreads));
            EXPECT_TRUE(std::includes(made.begin(), made.end(), ran.begin(), ran.end()))
                << "a part ran on a thread made after the pool was kept";
            EXPECT_TRUE(std::none_of(ran.begin(), ran.end(), [&](pid_t id) { return before.count(id) > 0; }));
        }
    }
}

} // namespace
} // namespace kiln
