#include "patterns/CTextureInfo.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

TEST(CTextureInfo, DefaultRecordHoldsNothing)
{
    const CTextureInfo info;
    EXPECT_TRUE(info.fileName.empty());
    EXPECT_TRUE(info.filePath.empty());
    EXPECT_TRUE(info.toneName.empty());
    for (const CImage32* image : { &info.thumbImage, &info.loopImage, &info.thumbIcon, &info.loopIcon }) {
        EXPECT_EQ(image->width, 1);
        EXPECT_EQ(image->height, 1);
    }
    EXPECT_EQ(info.toneImage.width, 1);
    EXPECT_EQ(info.toneImage.height, 1);
}

TEST(CTextureInfo, CopiesAreDeep)
{
    CTextureInfo original;
    original.fileName = "dots.png";
    original.thumbImage.Resize(50, 40);
    original.thumbImage.Fill(0xFF102030);
    original.toneImage.Resize(3, 2);
    original.toneImage.Fill(7);

    CTextureInfo copy(original);
    copy.thumbImage.SetPixel(4, 9, 0xFFFFFFFF);
    copy.toneImage.SetPixel(1, 1, 200);
    CTextureInfo assigned;
    assigned = original;
    assigned.thumbImage.Resize(2, 2);

    EXPECT_EQ(copy.fileName, "dots.png");
    EXPECT_EQ(original.thumbImage.GetPixel(4, 9), 0xFF102030u);
    EXPECT_EQ(original.toneImage.GetPixel(1, 1), 7);
    EXPECT_EQ(original.thumbImage.width, 50);
    EXPECT_EQ(assigned.toneImage.GetPixel(1, 1), 7);
}

} // namespace
} // namespace kiln
