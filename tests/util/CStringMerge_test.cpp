/*
 * Checks that CStringMerge keeps its text zero-terminated while appends grow the buffer, and that
 * Reset brings back the empty starting state.
 */
#include "util/CStringMerge.h"

#include <gtest/gtest.h>
#include <string>

namespace kiln {
namespace {

TEST(CStringMerge, StartsEmptyAndDoublesWhenFull)
{
    CStringMerge merge;
    EXPECT_EQ(merge.GetCapacity(), 16u);
    EXPECT_EQ(merge.GetLength(), 0u);
    EXPECT_STREQ(merge.GetData(), "");
    // Fifteen characters and the terminator fill the 16 bytes exactly, so nothing grows yet; the
    // next character needs 17 and doubles the capacity.
    EXPECT_EQ(merge.Append("123456789012345", 15), 15u);
    EXPECT_EQ(merge.GetCapacity(), 16u);
    merge.AppendText("x");
    EXPECT_EQ(merge.GetCapacity(), 32u);
    EXPECT_STREQ(merge.GetData(), "123456789012345x");
    // The bytes after the text stay zero, so the text is always terminated.
    for (size_t i = merge.GetLength(); i < merge.GetCapacity(); ++i)
        ASSERT_EQ(merge.GetData()[i], 0) << i;
}

TEST(CStringMerge, NewLineAndReset)
{
    CStringMerge merge;
    merge.AppendText("a");
    merge.AppendNewLine();
    EXPECT_EQ(merge.GetLength(), 3u);
    EXPECT_EQ(std::string(merge.GetData()), "a\r\n");
    merge.Reset();
    EXPECT_EQ(merge.GetLength(), 0u);
    EXPECT_EQ(merge.GetCapacity(), 16u);
    EXPECT_STREQ(merge.GetData(), "");
}

TEST(CStringMerge, LargeTextIsCopiedWhole)
{
    CStringMerge merge;
    std::string expected;
    // The numbers 0 to 99999 make 10 + 180 + 2700 + 36000 + 450000 = 488890 characters, so the
    // text has to survive many growths.
    for (int i = 0; i < 100000; ++i) {
        const std::string piece = std::to_string(i);
        merge.AppendText(piece.c_str());
        expected += piece;
    }
    ASSERT_EQ(merge.GetLength(), expected.size());
    EXPECT_EQ(std::string(merge.GetData()), expected);
}

} // namespace
} // namespace kiln
