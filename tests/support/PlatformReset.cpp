// Linked into every test executable: each test starts from the platform
// state of a fresh process (no key held, no backend, the real clock, the
// random sequence seeded with 1), whatever the tests before it left, so
// the tests pass in any order.
//
// PW_TEST_CLOCK puts a made-up clock in the real one's place for a whole
// run, to show which verdicts hang on how fast the machine is: "stopped"
// never moves (an idle, infinitely fast machine), "crawl" moves 400 ms at
// each reading (a machine so loaded that every step takes long). A test
// that passes with the real clock must pass with both; one that drives its
// own clock replaces this one as before, and so does a suite's default
// clock (SetDefaultTestClock).
#include "platform/CPlatformState.h"
#include "support/DefaultClock.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

namespace {

uint32_t CrawlingTicks()
{
    // Starts near the wrap, so a comparison by "<" in place of the unsigned
    // difference fails too.
    static uint32_t now = 0xFFFF0000u;
    now += 400;
    return now;
}

kiln::TickSource& SuiteClock()
{
    static kiln::TickSource source = nullptr;
    return source;
}

// The clock the running test started with.
kiln::TickSource g_startClock = nullptr;

kiln::TickSource TestClock()
{
    const char* kind = std::getenv("PW_TEST_CLOCK");
    if (kind && std::strcmp(kind, "stopped") == 0)
        return kiln::test::StillTicks;
    if (kind && std::strcmp(kind, "crawl") == 0)
        return CrawlingTicks;
    return nullptr;
}

class PlatformReset : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override
    {
        kiln::Platform().Reset();
        g_startClock = SuiteClock() ? SuiteClock() : clock_;
        kiln::Platform().ticks = g_startClock;
    }
    kiln::TickSource clock_ = TestClock();
};

const bool kInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new PlatformReset);
    return true;
}();

} // namespace

bool kiln::test::SetDefaultTestClock(TickSource source)
{
    SuiteClock() = source;
    return true;
}

void kiln::test::RestoreTestClock()
{
    SetTickSource(g_startClock);
}
