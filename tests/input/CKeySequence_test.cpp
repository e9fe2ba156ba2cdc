/*
 * The tests feed a CKeySequence presses and releases and read back what it recorded: the write
 * position, past events, snapshots and the set of keys held. The time of each change comes from a
 * fake tick source that the fixture installs before a test and takes out afterwards, so tests move
 * time by assigning one shared variable. The last test uses no fixture: it sets keys in a separate
 * key state through free functions and asks whether a listed key is down.
 */
#include "input/CKeySequence.h"

#include "platform/Clock.h"
#include "platform/KeyState.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

// Stands still until a test assigns it, so expected times can be exact.
uint32_t g_now = 0;
uint32_t FakeClock()
{
    return g_now;
}

class KeySequenceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_now = 1000;
        SetTickSource(&FakeClock);
    }
    // The tick source is set through a free function, not on keys, so it would otherwise stay
    // FakeClock for later tests.
    void TearDown() override { SetTickSource(nullptr); }

    CKeySequence keys;
};

TEST_F(KeySequenceTest, RepeatsAndUnseenReleasesRecordNothing)
{
    EXPECT_TRUE(keys.KeyDown(VK_SHIFT));
    EXPECT_FALSE(keys.KeyDown(VK_SHIFT)); // auto-repeat
    EXPECT_EQ(keys.Position(), 1);
    EXPECT_FALSE(keys.KeyUp('Q')); // never went down
    EXPECT_EQ(keys.Position(), 1);
    EXPECT_TRUE(keys.KeyUp(VK_SHIFT));
    EXPECT_FALSE(keys.KeyUp(VK_SHIFT));
    EXPECT_EQ(keys.Position(), 2);
    EXPECT_TRUE(keys.IsNoKeyDown());
}

TEST_F(KeySequenceTest, CodesUseTheirLowByte)
{
    // 0x100 | 0x20 is 0x120, whose low byte 0x20 is VK_SPACE. The plain press below is therefore a
    // repeat, and 0x220 releases the same key.
    EXPECT_TRUE(keys.KeyDown(0x100 | VK_SPACE));
    EXPECT_TRUE(keys.IsOnlyKeyDown(VK_SPACE));
    EXPECT_FALSE(keys.KeyDown(VK_SPACE));
    EXPECT_TRUE(keys.KeyUp(0x200 | VK_SPACE));
}

TEST_F(KeySequenceTest, RingWrapsAfter64ChangesAndOverwritesTheOldest)
{
    // 32 press/release pairs of distinct keys fill the ring exactly.
    for (int i = 0; i < 32; ++i) {
        // Each pair gets its own time, 2000 to 2031, which lets the checks below tell the first
        // pair from the rest.
        g_now = 2000 + static_cast<uint32_t>(i);
        keys.KeyDown(static_cast<uint16_t>('0' + i));
        keys.KeyUp(static_cast<uint16_t>('0' + i));
    }
    EXPECT_EQ(keys.Position(), 0);
    uint16_t key;
    bool down;
    uint32_t time;
    // EventBack counts back from the newest change at 0. It returns true for a press and false for
    // a release, so the false further down still comes with a valid key.
    EXPECT_TRUE(keys.EventBack(63, key, down, time)); // the oldest: press of 0
    EXPECT_EQ(key, '0');
    EXPECT_EQ(time, 2000u);

    g_now = 5000;
    keys.KeyDown(VK_CONTROL);
    EXPECT_EQ(keys.Position(), 1);
    EXPECT_TRUE(keys.EventBack(0, key, down, time));
    EXPECT_EQ(key, VK_CONTROL);
    EXPECT_EQ(time, 5000u);
    // The press of 0 is gone; the oldest now is its release.
    EXPECT_FALSE(keys.EventBack(63, key, down, time));
    EXPECT_EQ(key, '0');
    EXPECT_TRUE(keys.IsOnlyKeyDown(VK_CONTROL));
    // Snapshot 0 is the state after the newest change and snapshot 1 the state before it, so only
    // the first shows Ctrl down.
    EXPECT_EQ(keys.SnapshotBack(0)[VK_CONTROL], 1);
    EXPECT_EQ(keys.SnapshotBack(1)[VK_CONTROL], 0);
}

TEST_F(KeySequenceTest, TapIsPressThenReleaseOfTheSameKey)
{
    uint32_t ms = 12345;
    keys.KeyDown(VK_NONCONVERT);
    g_now += 150;
    keys.KeyUp(VK_NONCONVERT);
    EXPECT_TRUE(keys.IsKeyTap(VK_NONCONVERT, ms));
    EXPECT_EQ(ms, 150u);
    EXPECT_FALSE(keys.IsKeyTap(VK_SPACE, ms));

    // Press A, press B, release A: the change before the release is B's press.
    keys.KeyDown('A');
    keys.KeyDown('B');
    keys.KeyUp('A');
    // A marker value: a failed tap test must leave ms alone.
    ms = 7;
    EXPECT_FALSE(keys.IsKeyTap('A', ms));
    EXPECT_EQ(ms, 7u);
}

TEST_F(KeySequenceTest, TapTimeSurvivesAClockWrap)
{
    // The unsigned difference 0x10 - 0xFFFFFFF0 wraps to 0x20, the true time between the two
    // changes.
    g_now = 0xFFFFFFF0u;
    keys.KeyDown(VK_NONCONVERT);
    g_now = 0x10;
    keys.KeyUp(VK_NONCONVERT);
    uint32_t ms = 0;
    EXPECT_TRUE(keys.IsKeyTap(VK_NONCONVERT, ms));
    EXPECT_EQ(ms, 0x20u);
}

TEST_F(KeySequenceTest, ExactSetTests)
{
    const uint16_t ctrlSpace[] = { VK_CONTROL, VK_SPACE };
    const uint16_t twice[] = { VK_CONTROL, VK_CONTROL };
    EXPECT_TRUE(keys.MatchesKeys({}));
    EXPECT_TRUE(keys.IsNoKeyDown());
    EXPECT_FALSE(keys.IsOnlyKeyDown(VK_SHIFT)); // nothing down

    keys.KeyDown(VK_SPACE);
    keys.KeyDown(VK_CONTROL);
    EXPECT_TRUE(keys.MatchesKeys(ctrlSpace));
    EXPECT_TRUE(keys.MatchesKeys({ VK_SPACE, VK_CONTROL })); // order is free
    // The match is exact both ways: a list that lacks a held key fails, and so does one that names
    // a key not held.
    EXPECT_FALSE(keys.MatchesKeys({ VK_CONTROL }));
    EXPECT_FALSE(keys.MatchesKeys({}));
    EXPECT_FALSE(keys.MatchesKeys({ VK_CONTROL, VK_SPACE, VK_MENU }));

    keys.KeyDown(VK_SHIFT);
    EXPECT_FALSE(keys.MatchesKeys(ctrlSpace));
    EXPECT_FALSE(keys.IsOnlyKeyDown(VK_SHIFT));

    keys.KeyUp(VK_SPACE);
    keys.KeyUp(VK_SHIFT);
    EXPECT_TRUE(keys.IsOnlyKeyDown(VK_CONTROL));
    EXPECT_FALSE(keys.MatchesKeys(twice)); // a repeated key can never match
    EXPECT_FALSE(keys.IsNoKeyDown());
}

TEST_F(KeySequenceTest, ClearForgetsKeysAndHistory)
{
    keys.KeyDown('A');
    keys.KeyDown(VK_SHIFT);
    keys.Clear();
    EXPECT_EQ(keys.Position(), 0);
    EXPECT_TRUE(keys.IsNoKeyDown());
    // Nonzero starting values show that EventBack writes zeros for an empty slot instead of
    // leaving its outputs as they were.
    uint16_t key = 9;
    bool down = true;
    uint32_t time = 9;
    EXPECT_FALSE(keys.EventBack(1, key, down, time));
    EXPECT_EQ(key, 0);
    EXPECT_EQ(time, 0u);
    EXPECT_TRUE(keys.KeyDown(VK_SHIFT)); // held before the clear, newly down after it
}

TEST(NoListedKeyDown, EveryListedKeyCountsAndOthersDoNot)
{
    const int listed[] = { 'A', 'Z', '0', '9', VK_BACK, VK_TAB, VK_CLEAR, VK_RETURN, VK_SHIFT, VK_CONTROL, VK_MENU,
        VK_ESCAPE, VK_SPACE, VK_LEFT, VK_DOWN, VK_INSERT, VK_DELETE, VK_ADD, VK_SUBTRACT, VK_NONCONVERT, VK_PRIOR,
        VK_NEXT, VK_F1, VK_F10 };
    const int unlisted[] = { VK_F10 + 1, 0x14 /* Caps Lock */, 0x24 /* Home */, VK_OEM_PLUS, 0x6A };
    ClearKeyState();
    EXPECT_TRUE(NoListedKeyDown());
    for (int key : listed) {
        SetKeyDown(key, true);
        EXPECT_FALSE(NoListedKeyDown()) << key;
        // Releasing the key keeps the passes independent: a key left down would make every later
        // check in this loop pass by itself.
        SetKeyDown(key, false);
    }
    for (int key : unlisted) {
        SetKeyDown(key, true);
        EXPECT_TRUE(NoListedKeyDown()) << key;
        SetKeyDown(key, false);
    }
}

} // namespace
} // namespace kiln
