/*
 * Checks the record kept for a pattern: its empty state, that copies share no pixels, the name of
 * its cache file and the icons made from its pictures. MakeIcons reads thumbImage and loopImage
 * and fills thumbIcon and loopIcon, so the pictures have to be set before it is called.
 */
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
    // An empty picture is 1 x 1 here, not 0 x 0, so code that asks whether a picture is present
    // cannot test for width 0.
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

    // Both ways of copying are tried: the constructor here, and assignment onto an existing record
    // below. The copies are changed and the original is read, which would show any shared pixels.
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

TEST(CTextureInfo, CacheNamesKeepTheExtensionApart)
{
    // The last dot becomes an underscore before .bmp is added, so dots.png and dots.jpg do not
    // overwrite each other's cache file. A name without a dot gets the underscore too, and case is
    // kept.
    const struct {
        const char* file;
        const char* cache;
    } cases[] = {
        { "dots.png", "dots_png.bmp" },
        { "dots.jpg", "dots_jpg.bmp" },
        { "a.b.jpg", "a.b_jpg.bmp" },
        { "plain", "plain_.bmp" },
        { "Tone.DS2", "Tone_DS2.bmp" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetPatternCacheName(c.file), c.cache) << c.file;
}

TEST(CTextureInfo, IconsShrinkTheThumbnailAndTheLoopPicturesCorner)
{
    CTextureInfo info;
    info.thumbImage.Resize(50, 50);
    info.thumbImage.Fill(0xFF204060);
    // The loop picture's left 100 x 100 pixels are red, the rest blue: the
    // icon shows the corner only.
    info.loopImage.Resize(256, 128);
    // Blue goes down first and red over it; the other order would wipe out the corner.
    info.loopImage.Fill(0xFF0000FF);
    info.loopImage.FillRect(0, 0, 100, 100, 0xFFFF0000);
    info.MakeIcons();
    ASSERT_EQ(info.thumbIcon.width, 25);
    ASSERT_EQ(info.thumbIcon.height, 25);
    ASSERT_EQ(info.loopIcon.width, 25);
    ASSERT_EQ(info.loopIcon.height, 25);
    EXPECT_EQ(info.thumbIcon.GetPixel(12, 7), 0xFF204060u);
    // 100 pixels shrink to 25, four to one, so column 24 draws on source columns 96 to 99.
    // Sampling beyond the corner would bring blue into the last column or row.
    for (int32_t y = 0; y < 25; ++y)
        for (int32_t x = 0; x < 25; ++x)
            ASSERT_EQ(info.loopIcon.GetPixel(x, y), 0xFFFF0000u) << x << "," << y;
}

} // namespace
} // namespace kiln
