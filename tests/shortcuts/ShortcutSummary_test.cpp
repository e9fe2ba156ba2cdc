/*
 * Checks the summary of shortcut conflicts, which has one line for each pair of actions sharing
 * both key and Shift flag. The tests change the global ShortcutKeys and compare the lines built
 * from it, in Chinese or English. Unbound actions take no part, whatever their flag.
 */
#include "shortcuts/ShortcutSummary.h"

#include <gtest/gtest.h>

#include "shortcuts/TShortcutKeys.h"

namespace kiln {
namespace {

class ShortcutSummaryTest : public ::testing::Test {
protected:
    void SetUp() override { ResetShortcutKeys(); }
    void TearDown() override { ResetShortcutKeys(); }
    static std::vector<std::string> Lines(bool english = false)
    {
        std::vector<std::string> lines;
        // The build has to return true with or without conflicts, as the tests that expect no
        // lines also come through here.
        EXPECT_TRUE(BuildShortcutSummary(lines, english));
        return lines;
    }
};

TEST_F(ShortcutSummaryTest, DefaultsHaveNoConflict)
{
    EXPECT_TRUE(Lines().empty()) << "Right and Shift+Right differ in Shift";
}

TEST_F(ShortcutSummaryTest, APairNamesTheLaterActionFirst)
{
    ShortcutKeys.vkey[51] = 'Z';
    ShortcutKeys.vkey[52] = 'Z';
    EXPECT_EQ(Lines(), std::vector<std::string>({ "Z / 重做 (Redo), 还原 (Undo)" }));
    EXPECT_EQ(Lines(true), std::vector<std::string>({ "Z / Redo, Undo" }));
    ShortcutKeys.shift[51] = true;
    EXPECT_TRUE(Lines().empty()) << "Shift differs";
    ShortcutKeys.shift[52] = true;
    EXPECT_EQ(Lines(), std::vector<std::string>({ "Shift+Z / 重做 (Redo), 还原 (Undo)" }));
}

TEST_F(ShortcutSummaryTest, ThreeOnOneKeyAndUnboundOnes)
{
    ClearShortcutKeys();
    // Three actions on one key make three pairs, in the order (5, 2), (9, 2), (9, 5): by the later
    // action, then by the earlier one.
    for (int a : { 2, 5, 9 }) {
        ShortcutKeys.vkey[size_t(a)] = 32; // no key text
        ShortcutKeys.shift[size_t(a)] = true;
    }
    ShortcutKeys.shift[7] = true; // unbound: no part
    EXPECT_EQ(Lines(),
        std::vector<std::string>(
            { "Shift+ / 椭圆工具, 点笔工具", "Shift+ / 矩形画格工具, 点笔工具", "Shift+ / 矩形画格工具, 椭圆工具" }));
}

TEST_F(ShortcutSummaryTest, AllOnOneKeyAndAppending)
{
    for (size_t a = 0; a < size_t(kShortcutActionCount); ++a) {
        ShortcutKeys.vkey[a] = 'K';
        ShortcutKeys.shift[a] = false;
    }
    std::vector<std::string> lines { "kept" };
    BuildShortcutSummary(lines);
    // 53 actions on one key make 53 * 52 / 2 = 1378 pairs. The line already there stays in front,
    // so the build appends and does not clear.
    ASSERT_EQ(lines.size(), 1u + 1378u);
    EXPECT_EQ(lines[0], "kept");
    EXPECT_EQ(lines[1], "K / 橡皮擦工具, 画笔工具");
    EXPECT_EQ(lines.back(), "K / 重做 (Redo), 还原 (Undo)");
}

} // namespace
} // namespace kiln
