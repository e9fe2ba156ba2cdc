/*
 * Checks zero-padded numbers, date and time texts, and the reset of the shared timing record. The
 * outside state these depend on, the time zone and the tick source, is set to known values first,
 * so the expected texts and start time can be written as constants.
 */
#include "util/TimeText.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>

#include "platform/Clock.h"
#include "util/CTimingRecord.h"

namespace kiln {
namespace {

TEST(TimeText, ZeroPadNumber)
{
    struct Case {
        int value;
        int digits;
        const char* expected;
    } cases[] = {
        { 5, 2, "05" },
        { 5, 4, "0005" },
        { 45, 4, "0045" },
        { 12345, 2, "12345" },
        { 7, 1, "7" },
        { 0, 2, "00" },
        { 999, 4, "0999" },
        { 2011, 4, "2011" },
    };
    // The digit count is a minimum: 12345 with 2 digits keeps all five.
    for (const Case& c : cases)
        EXPECT_EQ(ZeroPadNumber(c.value, c.digits), c.expected) << c.value << "," << c.digits;
}

TEST(TimeText, DateAndTimeTexts)
{
    EXPECT_EQ(DateText(2011, 1, 27, "-"), "2011-01-27");
    EXPECT_EQ(DateText(2011, 12, 5, "/"), "2011/12/05");
    EXPECT_EQ(TimeText(0, 0, 0, ":"), "00:00:00");
    // The first separator is always a colon.
    EXPECT_EQ(TimeText(14, 5, 9, "."), "14:05.09");
}

class DateTimeTextInUtc : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The text is copied because the setenv call below may invalidate the pointer. The flag
        // keeps an unset TZ apart from an empty one, so TearDown can restore either.
        const char* tz = std::getenv("TZ");
        hadTz = tz != nullptr;
        if (hadTz)
            oldTz = tz;
        setenv("TZ", "UTC", 1);
        // Makes the C library take up the changed TZ before local times are computed.
        tzset();
    }
    void TearDown() override
    {
        if (hadTz)
            setenv("TZ", oldTz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    bool hadTz = false;
    std::string oldTz;
};

TEST_F(DateTimeTextInUtc, FixedFormOfLocalTime)
{
    EXPECT_EQ(DateTimeText(1296137109), "2011-01-27T14:05:09");
    EXPECT_EQ(DateTimeText(1293840000), "2011-01-01T00:00:00");
    EXPECT_EQ(DateTimeText(0), "1970-01-01T00:00:00");
}

TEST_F(DateTimeTextInUtc, TimeBeyondTheCalendarGivesEmptyText)
{
    // The year of such a time does not fit the int in std::tm, so there is no calendar date to
    // format.
    EXPECT_EQ(DateTimeText(std::numeric_limits<std::time_t>::max()), "");
    EXPECT_EQ(DateTimeText(std::numeric_limits<std::time_t>::min()), "");
}

TEST(TimingRecord, ResetZeroesSlotsAndTakesTheClock)
{
    SetTickSource([] { return uint32_t { 12345 }; });
    CTimingRecord& r = GetTimingRecord();
    EXPECT_EQ(&r, &GetTimingRecord());
    r.enabled = 1;
    r.slotValuesA[3] = 7;
    r.slotValuesB[63] = 8;
    r.slotTotals[0] = 9;
    ResetTimingRecord(r);
    SetTickSource(nullptr);
    // Reset clears the slots but leaves the switch as it was; only a newly built record starts
    // with it off.
    EXPECT_EQ(r.enabled, 1);
    EXPECT_EQ(r.slotValuesA[3], 0);
    EXPECT_EQ(r.slotValuesB[63], 0);
    EXPECT_EQ(r.slotTotals[0], 0);
    EXPECT_EQ(r.startTime, 12345u);
    EXPECT_EQ(CTimingRecord().enabled, 0);
}

} // namespace
} // namespace kiln
