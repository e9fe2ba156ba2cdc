/*
 * Builds page objects of several kinds and checks the small preview each one carries, a 32-bit
 * colour icon beside an 8-bit one. An object gets the fixture's page as its owner first, then its
 * geometry or raster, and after that its icons are read. The size table calls ResetIcon itself,
 * while the other tests rely on the setters and UpdateRaster to bring the icons up to date.
 */
#include "vector/VectorIcon.h"

#include <functional>

#include "engine/CMangaEngine.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaVector.h"
#include "engine/IVectorObjectOps.h"
#include "vector/CVectorObjectOps.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

class VectorIcon : public ::testing::Test {
protected:
    void SetUp() override { doc.Reset(1000, 600); }

    // Declared in order of dependence: the system takes the address of ops and the document that
    // of the system, so each is built before its user and destroyed after it.
    CVectorObjectOps ops;
    CMangaSystem system { nullptr, &ops };
    CMangaEngine doc { nullptr, &system };
};

TEST_F(VectorIcon, SizedToTheRasterThePageOrTheBounds)
{
    struct Case {
        const char* what;
        std::function<void(CMangaVector&)> make;
        int32_t w, h;
    };
    // The sizes are captured by value, since the returned function runs only later, from the loop
    // over the cases.
    const auto raster = [](int32_t w, int32_t h) {
        return [w, h](CMangaVector& o) {
            CImageTile8 tiles;
            tiles.Resize(w, h);
            o.SetRasterTiles8(tiles, TMangaVectorKind::Image);
        };
    };
    // The longer side becomes 40 and the other follows in proportion: 300 x 30 gives 40 x 4. A
    // raster of zero width still gets one column, and one of zero height a full square. Guides
    // take a fixed 28 x 40, or 40 x 28 when open, whatever the page's own proportions.
    const Case cases[] = {
        { "wide raster", raster(100, 50), 40, 20 },
        { "tall raster", raster(50, 100), 20, 40 },
        { "raster without height", raster(30, 0), 40, 40 },
        { "raster without width", raster(0, 30), 1, 40 },
        { "guide", [](CMangaVector& o) { o.InitComicGuide("g"); }, 28, 40 },
        { "spread guide",
            [](CMangaVector& o) {
                o.prop.comicGuide.open = true;
                o.InitComicGuide("g");
            },
            40, 28 },
        { "wide shape", [](CMangaVector& o) { o.SetRect(5, 5, 300, 30); }, 40, 4 },
        { "tall shape", [](CMangaVector& o) { o.SetEllipse(5, 5, 30, 60); }, 20, 40 },
    };
    for (const Case& c : cases) {
        CMangaVector object;
        object.owner = &doc;
        c.make(object);
        object.ResetIcon();
        EXPECT_EQ(object.icon.width, c.w) << c.what;
        EXPECT_EQ(object.icon.height, c.h) << c.what;
        EXPECT_EQ(object.icon8.width, c.w) << c.what;
        EXPECT_EQ(object.icon8.GetPixel(0, 0), 0) << c.what;
    }
}

TEST_F(VectorIcon, RastersScaleIntoTheIconOfTheirDepth)
{
    CMangaVector object;
    object.owner = &doc;
    CImageTile1 bits;
    bits.Resize(80, 40);
    // Only the right half is set. At half scale icon column 35 reads from about source column 70,
    // which is set, and column 5 from about 10, which is clear.
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 40; x < 80; ++x)
            bits.SetPixel(x, y, 1);
    object.SetRasterTiles1(bits, TMangaVectorKind::Text);
    EXPECT_EQ(object.IconBpp(), 8);
    ASSERT_EQ(object.icon8.width, 40);
    EXPECT_EQ(object.icon8.GetPixel(5, 10), 0);
    EXPECT_EQ(object.icon8.GetPixel(35, 10), 255);
    // The colour icon stays white.
    EXPECT_EQ(object.icon.GetPixel(35, 10), 0xFFFFFFFFu);
}

TEST_F(VectorIcon, GuideFramesOnePageOrTwo)
{
    CMangaVector guide;
    guide.owner = &doc;
    guide.InitComicGuide("g");
    // Frames at 4 and 8 pixels in, a quarter-dark grey over white.
    EXPECT_EQ(guide.icon.GetPixel(4, 20), guide.icon.GetPixel(8, 20));
    EXPECT_NE(guide.icon.GetPixel(4, 20), 0xFFFFFFFFu);
    EXPECT_EQ(guide.icon.GetPixel(6, 20), 0xFFFFFFFFu);
    EXPECT_EQ(guide.icon.GetPixel(14, 20), 0xFFFFFFFFu);
    guide.prop.comicGuide.open = true;
    // Opening the guide changes its shape, so the icon has to be made anew before its pixels are
    // read.
    guide.UpdateRaster();
    ASSERT_EQ(guide.icon.width, 40);
    // The fold between the pages, and each page's outer frame.
    EXPECT_NE(guide.icon.GetPixel(20, 14), 0xFFFFFFFFu);
    EXPECT_NE(guide.icon.GetPixel(23, 14), 0xFFFFFFFFu);
    EXPECT_NE(guide.icon.GetPixel(3, 14), 0xFFFFFFFFu);
    EXPECT_EQ(guide.icon.GetPixel(10, 14), 0xFFFFFFFFu);
}

} // namespace
} // namespace kiln
