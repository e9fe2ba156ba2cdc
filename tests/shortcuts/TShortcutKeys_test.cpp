/*
 * Checks the shortcut table itself: its defaults, the test for a pressed shortcut, the lookup of
 * identifiers and names, and copying, clearing and resetting. Pressed keys are simulated through
 * the shared key state, which the fixture clears along with resetting the global ShortcutKeys.
 * Action numbers run from 0 to 52, and the functions differ in how they treat numbers outside that
 * range.
 */
#include "shortcuts/TShortcutKeys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/KeyState.h"

namespace kiln {
namespace {

class ShortcutKeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearKeyState();
        ResetShortcutKeys();
    }
    void TearDown() override
    {
        ClearKeyState();
        ResetShortcutKeys();
    }
    static void Hold(std::initializer_list<int> keys)
    {
        // Clearing first makes the list the complete set of held keys, so nothing lingers from the
        // case before.
        ClearKeyState();
        for (int k : keys)
            SetKeyDown(k, true);
    }
};

TEST_F(ShortcutKeysTest, Defaults)
{
    // A freshly built table carries the defaults by itself, without a reset of the global one.
    const TShortcutKeys keys;
    int bound = 0;
    std::set<std::string> ids;
    for (int i = 0; i < kShortcutActionCount; ++i) {
        bound += keys.vkey[size_t(i)] != 0;
        EXPECT_EQ(keys.shift[size_t(i)], i == 37 || i == 38) << i;
        ids.insert(kShortcutActions[size_t(i)].id);
    }
    EXPECT_EQ(bound, 34);
    EXPECT_EQ(ids.size(), size_t(kShortcutActionCount)) << "identifiers are unique";
    EXPECT_EQ(keys.vkey[0], 66);
    EXPECT_EQ(keys.vkey[33], 219);
    EXPECT_EQ(keys.vkey[44], 49);
    EXPECT_EQ(keys.vkey[50], 55);
    EXPECT_EQ(keys.vkey[52], 0);
}

TEST_F(ShortcutKeysTest, PressedNeedsTheShiftOfTheBindingAndNoOtherModifier)
{
    struct Case {
        std::initializer_list<int> held;
        int action;
        bool want;
        const char* what;
    } cases[] = {
        { { VK_RIGHT }, 35, true, "Right: quarter turn" },
        { { VK_RIGHT }, 37, false, "Right is not Shift+Right" },
        { { VK_SHIFT, VK_RIGHT }, 37, true, "Shift+Right: 15 degrees" },
        { { VK_SHIFT, VK_RIGHT }, 35, false, "Shift+Right is not Right" },
        { { VK_CONTROL, VK_RIGHT }, 35, false, "Ctrl held" },
        { { VK_MENU, 'B' }, 0, false, "Alt held" },
        { { VK_SPACE, 'B' }, 0, false, "Space held" },
        { { 'B' }, 0, true, "B: brush" },
        { { 'B' }, 1, false, "another action's key" },
        { { '1' }, 44, true, "main keyboard digit" },
        { {}, 52, false, "unbound" },
    };
    // In the last case nothing is held and action 52 has key 0, which must not count as pressed.
    for (const Case& c : cases) {
        Hold(c.held);
        EXPECT_EQ(IsShortcutPressed(int8_t(c.action)), c.want) << c.what;
    }

    // 'A' + 65536 is 0x10041, whose low 16 bits are 0x41, the code of 'A'.
    ShortcutKeys.vkey[2] = 'A' + 65536;
    Hold({ 'A' });
    EXPECT_TRUE(IsShortcutPressed(2)) << "the low 16 bits name the key";
    // With the flag on, the one held Shift serves as both key and modifier. With it off, the same
    // Shift is a modifier the binding does not allow, so the shortcut can never match.
    ShortcutKeys.vkey[3] = VK_SHIFT;
    ShortcutKeys.shift[3] = true;
    Hold({ VK_SHIFT });
    EXPECT_TRUE(IsShortcutPressed(3));
    ShortcutKeys.shift[3] = false;
    EXPECT_FALSE(IsShortcutPressed(3)) << "Shift as the key wants its flag";
}

TEST_F(ShortcutKeysTest, ActionIdHoldsTheNumberToTheTable)
{
    // The first and last actions get bindings unlike their defaults, so the cases below show that
    // key and flag are read from the live table. Numbers below 0 are answered as action 0 and
    // numbers above 52 as action 52, out to both ends of int8_t.
    ShortcutKeys.vkey[0] = 70;
    ShortcutKeys.shift[52] = true;
    ShortcutKeys.vkey[52] = 90;
    struct Case {
        int8_t action;
        const char* id;
        int32_t key;
        bool shift;
    } cases[] = {
        { -1, "ToolBrush", 70, false },
        { -128, "ToolBrush", 70, false },
        { 0, "ToolBrush", 70, false },
        { 37, "ViewRotRight15", VK_RIGHT, true },
        { 52, "Redo", 90, true },
        { 53, "Redo", 90, true },
        { 127, "Redo", 90, true },
    };
    for (const Case& c : cases) {
        // Neither start value is one the case expects, so an output left unwritten fails.
        int32_t key = -5;
        bool shift = !c.shift;
        EXPECT_EQ(ShortcutActionId(c.action, &key, &shift), c.id) << int(c.action);
        EXPECT_EQ(key, c.key) << int(c.action);
        EXPECT_EQ(shift, c.shift) << int(c.action);
    }
}

TEST_F(ShortcutKeysTest, Names)
{
    EXPECT_EQ(ShortcutActionName(0), "画笔工具");
    EXPECT_EQ(ShortcutActionEnglishName(0), "Brush Tool");
    EXPECT_EQ(ShortcutActionName(52), "重做 (Redo)");
    EXPECT_EQ(ShortcutActionEnglishName(52), "Redo");
    EXPECT_EQ(ShortcutActionName(35), "向右旋转 90°");
    EXPECT_EQ(ShortcutActionEnglishName(36), "Rotate View (90 deg left)");
    EXPECT_EQ(ShortcutActionName(44), "对齐: 无");
    // Three Chinese characters of 3 bytes each plus colon and space make 11; a full-width colon
    // would take 3 bytes and give 13.
    EXPECT_EQ(ShortcutActionName(44).size(), 11u) << "UTF-8, ASCII colon and space";
    // Unlike the identifier lookup, the names do not hold a number to the table: outside it they
    // are empty.
    for (int8_t n : { int8_t(53), int8_t(127), int8_t(-1), int8_t(-128) }) {
        EXPECT_EQ(ShortcutActionName(n), "") << int(n);
        EXPECT_EQ(ShortcutActionEnglishName(n), "") << int(n);
    }
}

TEST_F(ShortcutKeysTest, ClearCopyAndReset)
{
    TShortcutKeys saved;
    ShortcutKeys.vkey[5] = 75;
    ShortcutKeys.shift[5] = true;
    CopyShortcutsTo(saved);
    // Clearing the live table after the copy shows that the saved one is independent of it.
    ClearShortcutKeys();
    for (int i = 0; i < kShortcutActionCount; ++i) {
        int32_t key = -1;
        bool shift = true;
        ShortcutActionId(int8_t(i), &key, &shift);
        EXPECT_EQ(key, 0);
        EXPECT_FALSE(shift);
    }
    CopyShortcutsFrom(saved);
    EXPECT_EQ(ShortcutKeys.vkey[5], 75);
    EXPECT_TRUE(ShortcutKeys.shift[5]);
    // This flag is a default the test never set, so its return shows that the copy carries more
    // than the changed action.
    EXPECT_TRUE(ShortcutKeys.shift[38]);
    ResetShortcutKeys();
    EXPECT_EQ(ShortcutKeys.vkey[5], 0);
    EXPECT_FALSE(ShortcutKeys.shift[5]);
}

} // namespace
} // namespace kiln
