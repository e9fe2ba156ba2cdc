#include "util/MessageCatalogue.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

class MessageCatalogueTest : public ::testing::Test {
protected:
    void TearDown() override { SetMessageArg(0, ""); }
};

TEST_F(MessageCatalogueTest, FillsTheFirstPlaceholderWithArgumentZero)
{
    SetMessageArg(0, "12");
    EXPECT_EQ(GetMessageText(228), "剩余 12 秒");
    EXPECT_EQ(GetMessageText(229), "经过 12 秒");
    // The raw text keeps its placeholder.
    EXPECT_EQ(GetCatalogueText(228), "剩余 %0 秒");

    // An empty argument leaves the two surrounding spaces side by side.
    SetMessageArg(0, "");
    EXPECT_EQ(GetMessageText(228), "剩余  秒");

    // The argument is inserted once, never scanned again.
    SetMessageArg(0, "%0%0");
    EXPECT_EQ(GetMessageText(228), "剩余 %0%0 秒");
}

TEST_F(MessageCatalogueTest, OnlyArgumentsZeroToTwoAreStored)
{
    SetMessageArg(0, "5");
    SetMessageArg(3, "x");
    SetMessageArg(-1, "y");
    SetMessageArg(1, "z"); // stored, but no text reads it
    EXPECT_EQ(GetMessageText(229), "经过 5 秒");
}

TEST_F(MessageCatalogueTest, IdsWithoutTextGiveTheEmptyText)
{
    for (int id : { 230, 255, 256, -1, 100000 }) {
        EXPECT_EQ(GetMessageText(id), "") << id;
        EXPECT_EQ(GetCatalogueText(id), "") << id;
    }
}

TEST_F(MessageCatalogueTest, TextsAreStoredAsWritten)
{
    struct Case {
        int id;
        const char* text;
    } cases[] = {
        { 0, "从 TWAIN32 设备导入" },
        { 11, " 副本" }, // the leading space belongs to the text
        { 12, "备份已失败\n\n可能是因为\n\n- 磁盘空间不足\n- 磁盘禁止写入" },
        { 84, "要在关闭前保存吗？" },
        { 119, "隐藏面板(&T)\tTab" },
        { 135, "Shift＋单击 绘制直线，Ctrl＋Alt＋以拖动更改画笔直径" },
        { 216, "无对齐\t" },
        { 227, "对齐到标尺/mm\t" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetMessageText(c.id), c.text) << c.id;

    // Repeated texts are separate entries with the same words.
    EXPECT_EQ(GetCatalogueText(7), GetCatalogueText(16));
    EXPECT_EQ(GetCatalogueText(33), GetCatalogueText(172));
    EXPECT_EQ(GetCatalogueText(216), GetCatalogueText(224));
    for (int id = 0; id < kMessageCount; ++id)
        EXPECT_FALSE(GetCatalogueText(id).empty()) << id;
}

} // namespace
} // namespace kiln
