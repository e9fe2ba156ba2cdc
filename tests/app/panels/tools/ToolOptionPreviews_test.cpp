// The stamp previews: the pattern tiled over the picture at each depth,
// and the clone source's window of the layer at each depth.
#include "app/panels/tools/ToolOptionPreviews.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"

#include <gtest/gtest.h>
#include <memory>

namespace kiln {
namespace {

// Checks two preview painters on a 50 by 50 picture by reading single pixels back. Each test
// starts from the same checkerboard, so a pixel the painter left alone can be told from one it
// painted. The pattern tests pass one image per depth with the other pointers null, while the
// clone tests draw a layer of a real 80 by 60 page.
constexpr uint32_t kWhite = 0xFFFFFFFFu, kGrey = 0xFFD0D0D0u, kBlack = 0xFF000000u;

CImage32 Checker()
{
    CImage32 picture(50, 50);
    picture.FillChecker(kWhite, kGrey, 16);
    return picture;
}

TEST(PaintPatternPreview, EachDepthTiledFromTheCorner)
{
    // Neither 3 nor 2 by 3 tiles end evenly at both edges: 50 is no multiple of 3, so the last
    // column of tiles is cut and (49, 49) falls inside a cut one.
    CImage8 full(3, 2), empty(3, 2);
    full.Fill(255);
    empty.Fill(0);
    CImage32 picture = Checker();
    PaintPatternPreview(picture, nullptr, &full, nullptr);
    EXPECT_EQ(picture.GetPixel(0, 0), kBlack);
    EXPECT_EQ(picture.GetPixel(49, 49), kBlack);
    PaintPatternPreview(picture, nullptr, &empty, nullptr);
    EXPECT_EQ(picture.GetPixel(8, 0), kWhite) << "the checkerboard's grey is covered";

    CImage32 tile(3, 2);
    tile.Fill(0xFF102030u);
    tile.SetPixel(1, 1, 0xFF405060u);
    PaintPatternPreview(picture, &tile, nullptr, nullptr);
    // A pixel shows the tile at its remainders: (4, 3) gives 4 % 3 = 1 and 3 % 2 = 1, the marked
    // pixel, while (3, 4) gives (0, 0), the plain fill.
    EXPECT_EQ(picture.GetPixel(4, 3), 0xFF405060u);
    EXPECT_EQ(picture.GetPixel(3, 4), 0xFF102030u);

    CImage1 bits;
    ASSERT_TRUE(bits.Resize(2, 2));
    bits.Fill(0);
    bits.SetPixel(1, 0, 1);
    PaintPatternPreview(picture, nullptr, nullptr, &bits);
    // With a 2 by 2 tile, (3, 2) wraps to the set bit at (1, 0) and (2, 2) to the clear bit at (0,
    // 0).
    EXPECT_EQ(picture.GetPixel(3, 2), kBlack);
    EXPECT_EQ(picture.GetPixel(2, 2), kWhite);
}

class ClonePreviewTest : public ::testing::Test {
protected:
    // Each call replaces the engine, so a layer reference from an earlier call dangles afterwards.
    CMangaLayer& Page(TLayerKind kind)
    {
        page = std::make_unique<CMangaEngine>(nullptr, &system);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot stand in a
        // function that returns one.
        EXPECT_TRUE(page->NewCanvas(80, 60, kind));
        return *page->GetActiveLayer();
    }
    // Declared before the page so that it is destroyed after the engine that was given its
    // address.
    CMangaSystem system;
    std::unique_ptr<CMangaEngine> page;
};

// A source at (0, 0) puts the layer's corner in the lower-right quarter;
// the rest is white for a 32-bit layer and keeps the checkerboard for the
// other depths.
TEST_F(ClonePreviewTest, TheSourceLandsInTheMiddle)
{
    CMangaLayer& layer = Page(TLayerKind::Bits32);
    layer.pixels32.SetPixel(0, 0, 0xFFC00000u);
    layer.pixels32.SetPixel(1, 0, 0xFF00C000u);
    layer.pixels32.SetPixel(33, 21, 0xFF0000C0u);
    CImage32 picture = Checker();
    PaintClonePreview(picture, layer, 0, 0);
    EXPECT_EQ(picture.GetPixel(25, 25), 0xFFC00000u);
    EXPECT_EQ(picture.GetPixel(26, 25), 0xFF00C000u);
    // Preview (10, 10) stands for layer (-15, -15) and (40, 10) for (15, -15), both off the page.
    EXPECT_EQ(picture.GetPixel(10, 10), kWhite);
    EXPECT_EQ(picture.GetPixel(40, 10), kWhite);
    // Setting the alpha bits changes nothing only if they were all set already.
    EXPECT_EQ(picture.GetPixel(40, 40) | 0xFF000000u, picture.GetPixel(40, 40)) << "opaque";

    picture = Checker();
    PaintClonePreview(picture, layer, 30, 20);
    // Layer (33, 21) lies 3 right and 1 down of the source, hence 25 + 3 and 25 + 1.
    EXPECT_EQ(picture.GetPixel(28, 26), 0xFF0000C0u);
}

TEST_F(ClonePreviewTest, CoverageDepthsPaintTheLayerColour)
{
    for (TLayerKind kind : { TLayerKind::Bits8, TLayerKind::Bits1 }) {
        SCOPED_TRACE(static_cast<int>(kind));
        CMangaLayer& layer = Page(kind);
        layer.prop.color = 0xFF2040A0u;
        if (kind == TLayerKind::Bits8)
            layer.pixels8.SetPixel(2, 1, 255);
        else
            layer.pixels1.SetPixel(2, 1, 1);
        CImage32 picture = Checker();
        const CImage32 before = picture;
        PaintClonePreview(picture, layer, 0, 0);
        EXPECT_EQ(picture.GetPixel(27, 26), 0xFF2040A0u);
        EXPECT_EQ(picture.GetPixel(10, 10), before.GetPixel(10, 10));
        EXPECT_EQ(picture.GetPixel(8, 0), before.GetPixel(8, 0));
        // This is layer (5, 5), on the page but without coverage, so the checkerboard must show
        // there too.
        EXPECT_EQ(picture.GetPixel(30, 30), before.GetPixel(30, 30));
    }
}

TEST_F(ClonePreviewTest, AVectorLayerDrawsNothing)
{
    CMangaLayer& layer = Page(TLayerKind::Vector);
    CImage32 picture = Checker();
    const CImage32 before = picture;
    PaintClonePreview(picture, layer, 0, 0);
    // Steps of 7 reach 0 to 49, sampling both outer edges and the quarter where the page would
    // appear.
    for (int32_t y = 0; y < 50; y += 7)
        for (int32_t x = 0; x < 50; x += 7)
            EXPECT_EQ(picture.GetPixel(x, y), before.GetPixel(x, y));
}

} // namespace
} // namespace kiln
