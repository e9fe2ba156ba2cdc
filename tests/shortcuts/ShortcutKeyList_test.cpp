/*
 * Checks the list of keys that a shortcut can be picked from, and the functions that turn a
 * binding into a list index or a text and back. Bindings are set through an index or written
 * straight into the global ShortcutKeys, then read back as index, Shift flag and text. Index 0
 * stands for no key, and it is also the answer for a bound key that the list lacks.
 */
#include "shortcuts/ShortcutKeyList.h"

#include <gtest/gtest.h>

#include <set>

#include "shortcuts/TShortcutKeys.h"

namespace kiln {
namespace {

class ShortcutKeyListTest : public ::testing::Test {
protected:
    void SetUp() override { ResetShortcutKeys(); }
    void TearDown() override { ResetShortcutKeys(); }
};

TEST_F(ShortcutKeyListTest, EveryIndexRoundTripsWithAndWithoutShift)
{
    std::set<int32_t> codes;
    // Starts at 1 because setting index 0 unbinds the action and so has no key to bring back.
    for (int32_t i = 1; i < kShortcutKeyCount; ++i) {
        codes.insert(kShortcutKeyList[size_t(i)].code);
        for (const bool shift : { false, true }) {
            SetShortcutByComboIndex(7, i, shift);
            // Starts as the opposite of the expected flag, so a call that leaves it untouched
            // fails.
            bool back = !shift;
            EXPECT_EQ(ShortcutKeyComboIndex(7, &back), i);
            EXPECT_EQ(back, shift) << i;
            EXPECT_EQ(ShortcutKeyText(7), std::string(shift ? "Shift+" : "") + kShortcutKeyList[size_t(i)].text);
        }
    }
    EXPECT_EQ(codes.size(), 66u) << "distinct codes";
    // Code 0 marks an unbound action, so no entry past index 0 may use it.
    EXPECT_EQ(codes.count(0), 0u);
}

TEST_F(ShortcutKeyListTest, Entries)
{
    struct Case {
        int32_t index, code;
        const char* text;
        const char* item;
    } cases[] = {
        { 0, 0, "", "未设置 (None)" },
        { 1, 65, "A", "A" },
        { 26, 90, "Z", "Z" },
        { 27, 39, "Right", "向右键" },
        { 30, 40, "Down", "向下键" },
        { 31, 96, "Num0", "Num0" },
        { 40, 105, "Num9", "Num9" },
        { 41, 219, "[", "[" },
        { 42, 221, "]", "]" },
        { 43, 116, "F5", "F5" },
        { 50, 123, "F12", "F12" },
        { 54, 8, "Back", "Back" },
        { 56, 34, "PageDown", "PageDown" },
        { 57, 49, "1", "1" },
        { 66, 48, "0", "0" },
    };
    for (const Case& c : cases) {
        const TShortcutKey& k = kShortcutKeyList[size_t(c.index)];
        EXPECT_EQ(k.code, c.code) << c.index;
        EXPECT_STREQ(k.text, c.text) << c.index;
        EXPECT_STREQ(k.item, c.item) << c.index;
    }
}

TEST_F(ShortcutKeyListTest, BindingsOutsideTheList)
{
    bool shift = true;
    ShortcutKeys.vkey[4] = 0;
    ShortcutKeys.shift[4] = true;
    EXPECT_EQ(ShortcutKeyText(4), "");
    EXPECT_EQ(ShortcutKeyComboIndex(4, &shift), 0);
    EXPECT_FALSE(shift) << "no key: no Shift shown";

    ShortcutKeys.vkey[4] = 32; // Space, only from the file
    // The Shift flag set above is still on. A key outside the list has no text of its own, so only
    // the prefix is left.
    EXPECT_EQ(ShortcutKeyText(4), "Shift+");
    EXPECT_EQ(ShortcutKeyComboIndex(4, &shift), 0);
    EXPECT_TRUE(shift);
    ShortcutKeys.shift[4] = false;
    EXPECT_EQ(ShortcutKeyText(4), "");

    // The Shift asked for here is dropped, since an unbound action keeps no flag.
    SetShortcutByComboIndex(4, 0, true);
    EXPECT_EQ(ShortcutKeys.vkey[4], 0);
    EXPECT_FALSE(ShortcutKeys.shift[4]) << "index 0 unbinds";
}

TEST_F(ShortcutKeyListTest, DefaultsAreAllInTheList)
{
    for (int8_t a = 0; a < kShortcutActionCount; ++a) {
        bool shift = false;
        if (ShortcutKeys.vkey[size_t(a)] != 0) {
            // Index 0 for a bound action would show its default key as not set.
            EXPECT_NE(ShortcutKeyComboIndex(a, &shift), 0) << int(a);
        }
    }
    bool shift = false;
    EXPECT_EQ(ShortcutKeyText(37), "Shift+Right");
    EXPECT_EQ(ShortcutKeyComboIndex(37, &shift), 27);
    EXPECT_TRUE(shift);
    EXPECT_EQ(ShortcutKeyText(33), "[");
    EXPECT_EQ(ShortcutKeyComboIndex(33, &shift), 41);
    EXPECT_FALSE(shift);
}

} // namespace
} // namespace kiln
