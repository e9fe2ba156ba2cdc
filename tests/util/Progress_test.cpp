#include "util/Progress.h"

#include "platform/CPlatformState.h"
#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "platform/ProgressWindow.h"

#include <gtest/gtest.h>
#include <vector>

namespace kiln {
namespace {

uint32_t g_now = 0;
uint32_t FakeClock()
{
    return g_now;
}

std::vector<TProgressInfo> g_reports;
bool g_answer = true;
bool Recorder(TProgressInfo info)
{
    g_reports.push_back(info);
    return g_answer;
}

// Counts wait cursors shown and taken back.
class FakeCursor : public CursorBackend {
public:
    void PushWaitCursor() override { ++shown; }
    void PopCursor() override { --shown; }
    int shown = 0;
};

// Logs what the progress functions ask of the window.
class FakeWindow : public ProgressWindow {
public:
    void StartRun() override { ++starts; }
    void SetCancelEnabled(bool enabled) override { cancelEnabled = enabled; }
    void ShowProgress() override { visible = true; }
    void HideProgress() override { visible = false; }
    bool IsProgressVisible() const override { return visible; }
    bool Report(TProgressInfo info) override
    {
        reports.push_back(info);
        return !stopped;
    }
    bool StopPressed() const override { return stopped; }
    // A click on Stop waiting among the events arrives with the next pump
    // while Stop is enabled.
    void PumpMessages() override
    {
        ++pumps;
        if (clickPending && cancelEnabled)
            stopped = true;
        clickPending = false;
    }

    int starts = 0, pumps = 0;
    bool cancelEnabled = false, visible = false, stopped = false, clickPending = false;
    std::vector<TProgressInfo> reports;
};

class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Far enough from the last test's reports that the first one is due.
        g_now += 100000;
        SetTickSource(&FakeClock);
        g_reports.clear();
        g_answer = true;
        SetCursorBackend(&cursor_);
        SetProgressWindow(&window_);
    }
    void TearDown() override
    {
        SetProgressWindow(nullptr);
        SetCursorBackend(nullptr);
        SetTickSource(nullptr);
    }

    FakeCursor cursor_;
    FakeWindow window_;
};

TEST_F(ProgressTest, NullCallbackLeavesTheThrottleAlone)
{
    EXPECT_TRUE(ReportProgress(nullptr, 5, 10));
    EXPECT_TRUE(ReportProgressPercent(nullptr, 5));
    EXPECT_TRUE(ReportProgressCount(nullptr, 5, 10));
    EXPECT_TRUE(ReportProgress(&Recorder, 5, 10));
    EXPECT_EQ(g_reports.size(), 1u);
}

TEST_F(ProgressTest, ReportsInsideOneHundredMsAreNotPassedOn)
{
    EXPECT_TRUE(ReportProgress(&Recorder, 1, 4));
    g_now += 50;
    EXPECT_TRUE(ReportProgress(&Recorder, 2, 4));
    g_now += 49; // 99 ms after the due one
    EXPECT_TRUE(ReportProgressPercent(&Recorder, 60));
    g_now += 1; // exactly 100 ms
    EXPECT_TRUE(ReportProgressCount(&Recorder, 3, 7));
    ASSERT_EQ(g_reports.size(), 2u);

    EXPECT_EQ(g_reports[0].kind, 0);
    EXPECT_DOUBLE_EQ(g_reports[0].percent, 25.0);
    EXPECT_EQ(g_reports[1].kind, 1);
    EXPECT_EQ(g_reports[1].current, 3);
    EXPECT_EQ(g_reports[1].total, 7);
    EXPECT_DOUBLE_EQ(g_reports[1].percent, 0.0);

    g_now += 100;
    EXPECT_TRUE(ReportProgressPercent(&Recorder, 37.5));
    ASSERT_EQ(g_reports.size(), 3u);
    EXPECT_EQ(g_reports[2].kind, 0);
    EXPECT_DOUBLE_EQ(g_reports[2].percent, 37.5);
}

TEST_F(ProgressTest, TotalZeroUsesUpTheDueSlot)
{
    EXPECT_TRUE(ReportProgress(&Recorder, 5, 0));
    g_now += 10;
    EXPECT_TRUE(ReportProgressCount(&Recorder, 1, 2));
    EXPECT_TRUE(g_reports.empty());
    g_now += 90;
    ReportProgressCount(&Recorder, 1, 2);
    EXPECT_EQ(g_reports.size(), 1u);
}

TEST_F(ProgressTest, DueTimeIsAnUnsignedDifferenceAcrossTheWrap)
{
    struct Case {
        uint32_t lastDue, now;
        bool due;
    } cases[] = {
        { 0xFFFFFFF0u, 0x00000010u, false }, // wrapped, 32 ms later
        { 0xFFFFFFF0u, 0x00000054u, true }, // wrapped, exactly 100 ms later
        { 0xFFFFFF00u, 0x00000100u, true }, // wrapped, 512 ms later
        { 5000u, 1000u, true }, // clock went back: a huge difference
    };
    for (const Case& c : cases) {
        g_now = c.lastDue - 1000;
        uint32_t now = 0;
        ProgressDue(now);
        g_now = c.lastDue;
        ASSERT_TRUE(ProgressDue(now));
        EXPECT_EQ(now, c.lastDue);
        g_now = c.now;
        EXPECT_EQ(ProgressDue(now), c.due) << c.lastDue << " -> " << c.now;
        EXPECT_EQ(now, c.now);
    }
}

TEST_F(ProgressTest, StopIsSeenOnlyAtDueReports)
{
    g_answer = false;
    EXPECT_FALSE(ReportProgress(&Recorder, 1, 2));
    g_now += 30;
    EXPECT_TRUE(ReportProgress(&Recorder, 1, 2));
    EXPECT_TRUE(ReportProgressPercent(&Recorder, 50));
    EXPECT_TRUE(ReportProgressCount(&Recorder, 1, 2));
    g_now += 100;
    EXPECT_FALSE(ReportProgressCount(&Recorder, 1, 2));
    g_now += 100;
    EXPECT_FALSE(ReportProgressPercent(&Recorder, 50));
}

// Made-up clocks start again near zero, and each test starts from a fresh
// process's state: a reading the throttle kept from an earlier clock or an
// earlier test must not hold back the first report of the next one.
TEST_F(ProgressTest, ANewClockOrAResetStartsTheThrottleAfresh)
{
    g_now = 1000;
    EXPECT_TRUE(ReportProgress(&Recorder, 1, 4));
    EXPECT_TRUE(ReportProgress(&Recorder, 2, 4));
    EXPECT_EQ(g_reports.size(), 1u) << "the same reading of the same clock";

    SetTickSource(&FakeClock);
    EXPECT_TRUE(ReportProgress(&Recorder, 3, 4));
    EXPECT_EQ(g_reports.size(), 2u) << "the same reading of a clock put in place since";

    Platform().Reset();
    Platform().ticks = &FakeClock;
    EXPECT_TRUE(ReportProgress(&Recorder, 4, 4));
    ASSERT_EQ(g_reports.size(), 3u) << "the same reading after the reset each test starts with";
    EXPECT_DOUBLE_EQ(g_reports[2].percent, 100.0);
}

TEST_F(ProgressTest, CancellableRunShowsNoWindowAtOnce)
{
    BeginProgress(true);
    EXPECT_EQ(window_.starts, 1);
    EXPECT_TRUE(window_.cancelEnabled);
    EXPECT_FALSE(window_.visible);
    EXPECT_EQ(cursor_.shown, 1);
    EndProgress();
    EXPECT_FALSE(window_.visible);
    EXPECT_EQ(cursor_.shown, 0);

    BeginProgress(false);
    EXPECT_EQ(window_.starts, 2);
    EXPECT_FALSE(window_.cancelEnabled);
    EXPECT_TRUE(window_.visible);
    EndProgress();
    EXPECT_FALSE(window_.visible);
    EXPECT_EQ(cursor_.shown, 0);
}

TEST_F(ProgressTest, NestedBracketsRestoreTheFirstCursor)
{
    const SavedCursor outside = SetWaitCursor(); // a caller's own wait cursor
    BeginProgress(true);
    window_.stopped = true; // the user pressed stop in the outer run
    BeginProgress(false);
    EXPECT_EQ(window_.starts, 1) << "the inner bracket joins the run under way";
    EXPECT_TRUE(window_.cancelEnabled);
    EndProgress();
    EXPECT_EQ(cursor_.shown, 2) << "the outer run still shows its wait cursor";
    EXPECT_FALSE(GetProgressCallback()(TProgressInfo {}));
    EndProgress();
    EXPECT_EQ(cursor_.shown, 1);
    EndProgress(); // one too many: nothing to end
    EXPECT_EQ(cursor_.shown, 1);
    RestoreCursor(outside);
    EXPECT_EQ(cursor_.shown, 0);

    BeginProgress(true);
    EXPECT_EQ(window_.starts, 2);
    EndProgress();
    EXPECT_EQ(cursor_.shown, 0);
}

TEST_F(ProgressTest, DisableCancelWorksOnlyOnAVisibleWindow)
{
    BeginProgress(true);
    DisableProgressCancel();
    EXPECT_TRUE(window_.cancelEnabled);
    EXPECT_EQ(window_.pumps, 0);
    window_.ShowProgress();
    DisableProgressCancel();
    EXPECT_FALSE(window_.cancelEnabled);
    EXPECT_EQ(window_.pumps, 1);
    EndProgress();
}

// The end of what Stop can end takes a click still waiting among the
// events before Stop goes grey, and tells the road; without one Stop is
// greyed and drawn so. A hidden window has no click to take, and is greyed
// for a later report of the run that shows it.
TEST_F(ProgressTest, EndingTheStoppablePartTakesAWaitingClickThenGreysStop)
{
    struct Case {
        bool visible, clickPending, pressedBefore;
        bool goesOn;
        int pumps;
    };
    const Case cases[] = {
        { true, true, false, false, 1 },
        { true, false, true, false, 1 },
        { true, false, false, true, 2 },
        { false, false, false, true, 0 },
        { false, false, true, false, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.visible << c.clickPending << c.pressedBefore);
        ClearProgressStop();
        window_.pumps = 0;
        BeginProgress(true);
        window_.stopped = c.pressedBefore;
        window_.clickPending = c.clickPending;
        if (c.visible)
            window_.ShowProgress();
        EXPECT_EQ(EndStoppablePart(), c.goesOn);
        EXPECT_EQ(ProgressStopped(), !c.goesOn);
        EXPECT_EQ(window_.cancelEnabled, !c.goesOn) << "Stop is grey for what cannot stop";
        EXPECT_EQ(window_.pumps, c.pumps);
        EndProgress();
        window_.stopped = false;
    }
    ClearProgressStop();
}

// A road that says nothing after a stop asks whether one came; a clear
// starts each run afresh, and reports the window lets through are no stop.
TEST_F(ProgressTest, TheStopNotingCallbackRemembersAStopUntilCleared)
{
    const ProgressCallback callback = GetStopNotingCallback();
    TProgressInfo info;
    info.percent = 30;
    ClearProgressStop();
    EXPECT_TRUE(callback(info));
    EXPECT_FALSE(ProgressStopped());
    window_.stopped = true;
    EXPECT_FALSE(callback(info));
    window_.stopped = false;
    EXPECT_TRUE(callback(info));
    EXPECT_TRUE(ProgressStopped()) << "a later report does not forget the stop";
    ASSERT_EQ(window_.reports.size(), 3u);
    EXPECT_EQ(window_.reports[1].percent, 30);
    ClearProgressStop();
    EXPECT_FALSE(ProgressStopped());

    SetProgressWindow(nullptr);
    EXPECT_TRUE(callback(info));
    EXPECT_FALSE(ProgressStopped());
}

TEST_F(ProgressTest, CallbackReachesTheWindowWhenThereIsOne)
{
    const ProgressCallback callback = GetProgressCallback();
    TProgressInfo info;
    info.kind = 2;
    info.tick = 7;
    EXPECT_TRUE(callback(info));
    window_.stopped = true;
    EXPECT_FALSE(callback(info));
    ASSERT_EQ(window_.reports.size(), 2u);
    EXPECT_EQ(window_.reports[0].tick, 7);

    SetProgressWindow(nullptr);
    EXPECT_TRUE(callback(info));
    BeginProgress(false); // without a window only the cursor changes
    EXPECT_EQ(cursor_.shown, 1);
    EndProgress();
    EXPECT_EQ(cursor_.shown, 0);
}

} // namespace
} // namespace kiln
