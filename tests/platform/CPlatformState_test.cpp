#include "platform/CPlatformState.h"

#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "platform/KeyState.h"
#include "platform/MessageBox.h"
#include "platform/Monitors.h"
#include "platform/ProgressWindow.h"
#include "platform/Random.h"
#include "platform/Scanner.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

uint32_t StoppedClock()
{
    return 4321;
}

class SilentBoxes : public MessageBoxBackend {
public:
    MessageResult Show(void*, const std::string&, const std::string&, MessageIcon, MessageButtons) override
    {
        return kResultYes;
    }
};

class CountingCursor : public CursorBackend {
public:
    void PushWaitCursor() override { ++shown; }
    void PopCursor() override { --shown; }
    int shown = 0;
};

// What a careless test leaves behind: a key held, a clock stopped, a wait
// cursor shown, a message box backend that outlives it, the random sequence
// moved on. Reset takes all of it back; the calls read the one state.
void LeaveEverythingBehind(CursorBackend& cursor, MessageBoxBackend& boxes)
{
    SetKeyDown(VK_SHIFT, true);
    SetKeyDown('Q', true);
    SetTickSource(&StoppedClock);
    SetCursorBackend(&cursor);
    (void)SetWaitCursor();
    SetMessageBoxBackend(&boxes);
    SeedRandom(77);
}

void ExpectFreshState()
{
    EXPECT_FALSE(IsKeyDown(VK_SHIFT));
    EXPECT_FALSE(IsKeyDown('Q'));
    EXPECT_NE(GetTickMs(), 4321u);
    EXPECT_EQ(Platform().cursorDepth, 0);
    EXPECT_EQ(ShowMessageBox(nullptr, "c", "t", 0, 0), kResultNone);
    EXPECT_EQ(GetProgressWindow(), nullptr);
    EXPECT_EQ(GetClipboardBackend(), nullptr);
    EXPECT_EQ(GetScannerBackend(), nullptr);
    EXPECT_TRUE(EnumerateMonitors().empty());
    RandomSequence seededWithOne;
    EXPECT_EQ(Random(), seededWithOne.Next());
}

TEST(PlatformState, ResetTakesBackWhatATestLeft)
{
    CountingCursor cursor;
    SilentBoxes boxes;
    LeaveEverythingBehind(cursor, boxes);
    EXPECT_TRUE(IsKeyDown(VK_SHIFT));
    EXPECT_EQ(GetTickMs(), 4321u);
    EXPECT_EQ(cursor.shown, 1);
    EXPECT_EQ(ShowMessageBox(nullptr, "c", "t", 0, 0), kResultYes);
    Platform().Reset();
    ExpectFreshState();
}

// The two tests below run in either order (the suite is shuffled): each
// starts from a fresh state whatever the other left, as every test of the
// program does.
CountingCursor g_leftCursor;
SilentBoxes g_leftBoxes;

TEST(PlatformState, EachTestStartsFreshA)
{
    ExpectFreshState();
    LeaveEverythingBehind(g_leftCursor, g_leftBoxes);
}

TEST(PlatformState, EachTestStartsFreshB)
{
    ExpectFreshState();
    LeaveEverythingBehind(g_leftCursor, g_leftBoxes);
}

} // namespace
} // namespace kiln
