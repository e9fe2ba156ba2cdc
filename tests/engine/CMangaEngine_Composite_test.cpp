/*
 * Checks how a page's stack of layers becomes pixels. Each test builds a small document through
 * the fixture's helpers and reads it back through colour pickers, hit tests, 256-row bands,
 * whole-page renders or cached rows. The plain band image serves as the reference: the tiled band
 * and the whole-page render must agree with it, with and without AVX2 row operations. That AVX2
 * switch outlives a single document, so the tests that turn it off turn it on again at the end.
 * The last tests cover how long cached rows live and that their memory goes away with the
 * document.
 */
#include "engine/CMangaEngine.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <sys/mman.h>
#include <vector>

#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaVector.h"
#include "engine/IVectorRenderer.h"
#include "engine/TVectorRenderParam.h"
#include "image/COverlayImage.h"
#include "image/RowOpsIsa.h"
#include "image/TBltInfo32.h"
#include "image/TFillInfo32.h"
#include "image/TFillInfo8.h"
#include "support/ImageCompare.h"
#include "util/HugePages.h"

#include <gtest/gtest.h>
#include <utility>

namespace kiln {
namespace {

// Colours are written as alpha, red, green, blue from the highest byte to the lowest.
constexpr uint32_t kWhite = 0xffffffffu;
constexpr uint32_t kBlack = 0xff000000u;
constexpr uint32_t kBlue = 0xff0000ffu;
constexpr uint32_t kRed = 0xffff0000u;

// Draws each object as its rectangle filled with its colour, placed by the
// render record, so tests can see where the compositor asked for it.
class RectRenderer : public IVectorRenderer {
public:
    void Render(CMangaVector& object, CImage32& target, const TVectorRenderParam& param) override
    {
        // Only the origin goes through the render record; width and height are used as they are,
        // so objects keep their page size in the target.
        const auto x = static_cast<int32_t>(param.TargetX(object.rect.x));
        const auto y = static_cast<int32_t>(param.TargetY(object.rect.y));
        target.FillRect(x, y, object.rect.width, object.rect.height, object.prop.color);
    }
};

class CompositeTest : public ::testing::Test {
protected:
    // The order of these three members matters: the system is given the renderer's address and the
    // document the system's. Members are destroyed in reverse order, so the document goes first
    // while both are still there.
    RectRenderer renderer;
    CMangaSystem system { &renderer, nullptr };
    CMangaEngine doc { nullptr, &system };

    // A page of the size with no layer yet.
    void Page(int32_t w, int32_t h) { doc.Reset(w, h); }
    // The layer count is used as the index, so a new layer goes on top of the stack. Tests
    // therefore list their layers from bottom to top.
    CMangaLayer& Add(TLayerKind kind) { return *doc.InsertLayer(doc.GetLayerCount(), kind); }
    // A 32-bit layer filled over the rectangle.
    CMangaLayer& Add32(uint32_t colour, int32_t x, int32_t y, int32_t w, int32_t h)
    {
        CMangaLayer& layer = Add(TLayerKind::Bits32);
        TFillInfo32 fill;
        fill.color = colour;
        layer.pixels32.FillRect(fill, x, y, w, h);
        return layer;
    }
    // Appends an object to a vector layer. The coordinates are cut to whole numbers, and the
    // reference lets a test change the object afterwards, for example to hide it.
    CMangaVector& AddObject(CMangaLayer& layer, double x, double y, double w, double h, uint32_t colour)
    {
        CMangaVector& object = *doc.AddVectorObject(&layer, layer.vectors.objects.GetCount());
        object.rect.Set(
            static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(w), static_cast<int32_t>(h));
        object.prop.color = colour;
        return object;
    }
    // With both switches off, ink layers keep their own colours and draft layers are included.
    uint32_t At(int32_t x, int32_t y) { return doc.PickCompositeColor(x, y, false, false); }
    // A band through both twins: the plain one is returned, the tiled one
    // lands in tiled.
    CImage32 BandOfBoth(const TCompositeOption& option, int32_t band, CImageTile32& tiled)
    {
        // Both targets are a full 256 rows high even for the last band of the page, so the two are
        // also compared below the page's end.
        CImage32 plain(doc.width, 256);
        tiled.Resize(doc.width, 256);
        doc.CompositeBand(plain, option, band, 0);
        doc.CompositeBandTiles(tiled, option, band, 0);
        return plain;
    }
};

TEST_F(CompositeTest, BlueEightBitLayerThroughThePickers)
{
    Page(64, 64);
    CMangaLayer& layer = Add(TLayerKind::Bits8);
    layer.prop.color = kBlue;
    // Full coverage everywhere, so the picked colour is the layer's colour with nothing of the
    // page mixed in.
    layer.pixels8.Fill(255);
    EXPECT_EQ(doc.PickCompositeColor(10, 10, false, false), kBlue);
    EXPECT_EQ(doc.PickCompositeColor(10, 10, true, false), kBlack);
    // The luminance of blue is below one half.
    EXPECT_EQ(doc.PickRenderedColor(10, 10), kBlack);
    EXPECT_EQ(doc.PickCompositeColorOn(10, 10, 0, false), kBlue);
    // Column 64 is the first one outside. Outside the page the result is 0, which cannot be
    // confused with the opaque white of an empty page.
    EXPECT_EQ(doc.PickCompositeColor(64, 10, false, false), 0u);
    EXPECT_EQ(doc.PickCompositeColor(-1, 10, false, false), 0u);
}

TEST_F(CompositeTest, ClippingGroups)
{
    Page(64, 8);
    // The base covers columns 0 to 31 and the clipping layer 16 to 63. Column 8 therefore has the
    // base alone, column 20 both, and column 40 only the clipping layer, which must not show
    // there.
    CMangaLayer& base = Add32(kBlue, 0, 0, 32, 8);
    CMangaLayer& clip = Add32(kRed, 16, 0, 48, 8);
    clip.prop.clipping = true;
    // The clipping layer shows only where its base has alpha.
    EXPECT_EQ(At(8, 0), kBlue);
    EXPECT_EQ(At(20, 0), kRed);
    EXPECT_EQ(At(40, 0), kWhite);
    // The group reaches the page with the base's opacity.
    base.prop.alpha = 0;
    // The clipping layer is still fully opaque itself; it disappears because the group is blended
    // with the opacity of its base.
    EXPECT_EQ(At(20, 0), kWhite);
    // Opacity is put back so that the next step tests visibility alone.
    base.prop.alpha = 255;
    // A hidden base hides its whole group.
    base.prop.visible = false;
    EXPECT_EQ(At(20, 0), kWhite);
    EXPECT_EQ(At(8, 0), kWhite);
    // A hidden clipping layer leaves the base drawn alone.
    base.prop.visible = true;
    clip.prop.visible = false;
    EXPECT_EQ(At(20, 0), kBlue);
}

// Without a layer below there is no base to lend its alpha, so the red stays hidden. The blue
// layer above is not drawn into that group and shows as usual.
TEST_F(CompositeTest, ClippingLayerAtTheBottomDrawsNothing)
{
    Page(16, 4);
    Add32(kRed, 0, 0, 16, 4).prop.clipping = true;
    Add32(kBlue, 8, 0, 8, 4);
    EXPECT_EQ(At(2, 1), kWhite);
    EXPECT_EQ(At(10, 1), kBlue);
}

TEST_F(CompositeTest, MaskingLayersEraseTheirGroup)
{
    struct Case {
        int32_t type;
        uint32_t underMask, besideMask;
    };
    // Type 0 erases the group where the mask has coverage, and type 1 keeps the group only there.
    // The mask covers columns 0 to 31, so column 10 lies under it and column 50 beside it, and the
    // two types give opposite results.
    for (const Case& c : { Case { 0, kWhite, kBlue }, Case { 1, kBlue, kWhite } }) {
        // Starts from an empty page on each turn, so the layers of the previous case do not pile
        // up.
        Page(64, 4);
        Add32(kBlue, 0, 0, 64, 4);
        CMangaLayer& mask = Add(TLayerKind::Bits8);
        mask.prop.masking = true;
        mask.prop.maskingType = c.type;
        TFillInfo8 fill;
        fill.value = 255;
        mask.pixels8.FillRect(fill, 0, 0, 32, 4);
        EXPECT_EQ(At(10, 2), c.underMask) << c.type;
        EXPECT_EQ(At(50, 2), c.besideMask) << c.type;
    }
}

TEST_F(CompositeTest, DraftsAndHalftones)
{
    Page(32, 32);
    CMangaLayer& draft = Add32(kRed, 0, 0, 32, 32);
    draft.prop.draft = true;
    // The rendered colour leaves drafts out without being asked, while the composite picker does
    // so only when its last argument is true.
    EXPECT_EQ(doc.PickRenderedColor(3, 3), kWhite);
    EXPECT_EQ(doc.PickCompositeColor(3, 3, false, true), kWhite);
    EXPECT_EQ(doc.PickCompositeColor(3, 3, false, false), kRed);

    // A screened layer draws its dots (its 1-bit preview) unless told to
    // draw its greys.
    doc.Reset(32, 32);
    CMangaLayer& grey = Add(TLayerKind::Bits8);
    grey.prop.halftoneType = 1;
    grey.pixels8.Fill(255);
    // The preview is sized and filled by hand here, with a single dot. The grey pixels are at full
    // coverage everywhere, so pixel (6, 5) tells the two sources apart: white from the dots, black
    // from the greys.
    grey.pixels1.Resize(32, 32);
    grey.pixels1.SetPixel(5, 5, 1);
    TCompositeOption option;
    CImage32 dots(32, 32), greys(32, 32);
    doc.CompositeBand(dots, option, 0, 0);
    option.ignoreHalftone = true;
    doc.CompositeBand(greys, option, 0, 0);
    EXPECT_EQ(dots.GetPixel(5, 5), kBlack);
    EXPECT_EQ(dots.GetPixel(6, 5), kWhite);
    EXPECT_EQ(greys.GetPixel(6, 5), kBlack);
}

TEST_F(CompositeTest, ColourSwitchesApplyToInkLayersOnly)
{
    Page(8, 1);
    CMangaLayer& ink = Add(TLayerKind::Bits1);
    ink.prop.color = 0xffffff00u; // yellow: light
    ink.pixels1.SetPixel(1, 0, 1);
    Add32(kRed, 4, 0, 1, 1);
    TCompositeOption option;
    // A clear background keeps an untouched pixel at 0, so it differs from ink that was turned
    // white.
    option.background = 0;
    option.monoLayerColors = true;
    CImage32 row(8, 1);
    doc.CompositeBand(row, option, 0, 0);
    // Light ink becomes white and would be lost on a white page. The red pixel belongs to a 32-bit
    // layer and keeps its colour, although the switch is on.
    EXPECT_EQ(row.GetPixel(1, 0), kWhite);
    EXPECT_EQ(row.GetPixel(4, 0), kRed);
    EXPECT_EQ(row.GetPixel(0, 0), 0u);
    // The first switch is still on, so this also shows that black wins when both are set.
    option.blackLayerColors = true;
    doc.CompositeBand(row, option, 0, 0);
    EXPECT_EQ(row.GetPixel(1, 0), kBlack);
}

// A page with every kind, offsets, a blend mode, both kinds of group and a
// side page, crossing the 256-row band edge.
TEST_F(CompositeTest, BothTwinsAndTheRendererGiveTheSamePixels)
{
    // 600 rows make three bands: two full ones and a last one with 88 rows of the page.
    Page(300, 600);
    // The rectangle covers layer rows 200 to 349. The offset of 30 moves them to page rows 230 to
    // 379, so the half-transparent base crosses the band edge at row 256.
    CMangaLayer& base = Add32(0x80204060u, 10, 200, 250, 150);
    base.prop.ofsx = 7;
    base.prop.ofsy = 30;
    CMangaLayer& clip = Add(TLayerKind::Bits8);
    clip.prop.clipping = true;
    clip.prop.color = kRed;
    clip.prop.alpha = 200;
    // The sum is cut to a byte and wraps past 255, which gives coverage of many different
    // strengths, including 0.
    for (int32_t y = 180; y < 420; ++y)
        for (int32_t x = 0; x < 300; x += 3)
            clip.pixels8.SetPixel(x, y, static_cast<uint8_t>(x + y));
    CMangaLayer& mask = Add(TLayerKind::Bits1);
    mask.prop.masking = true;
    mask.prop.ofsx = -20;
    for (int32_t y = 240; y < 300; ++y)
        for (int32_t x = 0; x < 200; x += 2)
            mask.pixels1.SetPixel(x, y, 1);
    // The multiply layer spans rows 100 to 499 and so takes part in the first two bands.
    CMangaLayer& multiply = Add32(0xff80ff80u, 50, 100, 100, 400);
    multiply.prop.mode = TLayerBlendMode::Multiply;
    multiply.prop.alpha = 180;
    // A second group whose 8-bit mask keeps the base only where it has
    // coverage.
    Add32(0xff3060a0u, 150, 230, 120, 60);
    CMangaLayer& keep = Add(TLayerKind::Bits8);
    keep.prop.masking = true;
    keep.prop.maskingType = 1;
    keep.prop.ofsy = 3;
    for (int32_t y = 200; y < 270; ++y)
        for (int32_t x = 140; x < 300; x += 5)
            keep.pixels8.SetPixel(x, y, 200);
    CMangaLayer& vector = Add(TLayerKind::Vector);
    AddObject(vector, 5, 540, 30, 10, 0xc0008000u);
    CImage32 side(40, 300);
    side.Fill(0x40ff0000u);
    doc.AddSidePageImage(side)->SetOffset(250, 200);

    TCompositeOption option;
    // With a clear background an untouched pixel stays 0, so the checks at the end can tell drawn
    // areas from empty ones.
    option.background = 0;
    CImageTile32 rendered;
    rendered.Resize(300, 600);
    ASSERT_TRUE(doc.RenderCombinedTiles32(rendered, option, 0, 600, nullptr));
    for (int32_t band = 0; band < 3; ++band) {
        CImageTile32 tiled;
        const CImage32 plain = BandOfBoth(option, band, tiled);
        EXPECT_TRUE(test::SamePixels(plain, tiled)) << band;
        CImageTile32 expected;
        expected.Resize(300, 256);
        // The last band holds only 600 - 512 = 88 rows of the page; the whole-page render has
        // nothing below them to compare.
        const int32_t rows = std::min(256, 600 - 256 * band);
        expected.Blt(TBltInfo32 {}, 0, 0, rendered, 0, 256 * band, 300, rows);
        CImage32 cut(300, 256);
        // Rows below the page's end must be 0 here, because the copy from the whole-page render
        // leaves them empty too.
        cut.Fill(0);
        cut.CopyRectAt(0, 0, plain, 0, 0, 300, rows);
        EXPECT_TRUE(test::SamePixels(cut, expected)) << band;
    }
    // Something of each layer reached the page.
    EXPECT_NE(rendered.GetPixel(100, 260), 0u);
    // The vector object starts at row 540, so row 539 is still empty. At row 545 it lies alone
    // over a clear background and keeps its exact colour, alpha included.
    EXPECT_EQ(rendered.GetPixel(10, 539), 0u);
    EXPECT_EQ(rendered.GetPixel(10, 545), 0xc0008000u);
    // An empty page region keeps no tiles.
    EXPECT_EQ(rendered.FindTile(2, 4), nullptr);
}

TEST_F(CompositeTest, VectorObjectsLandInTheirBand)
{
    // Two bands exactly. The object's row 300 belongs to band 1, which starts at row 256, so it
    // must appear at row 44 of the band image.
    Page(200, 512);
    CMangaLayer& layer = Add(TLayerKind::Vector);
    AddObject(layer, 10, 300, 20, 4, kBlue);
    AddObject(layer, 100, 300, 20, 4, kRed).prop.visible = false;
    CImage32 band(200, 256);
    doc.CompositeBand(band, TCompositeOption {}, 1, 0);
    EXPECT_EQ(band.GetPixel(15, 300 - 256), kBlue);
    EXPECT_EQ(band.GetPixel(105, 300 - 256), kWhite);
    // The object covers rows 300 to 303, so 301 is inside and 299 is just above it.
    EXPECT_EQ(At(15, 301), kBlue);
    EXPECT_EQ(At(15, 299), kWhite);
    std::vector<int32_t> hits;
    EXPECT_TRUE(doc.HitTestLayers(15, 302, hits));
    // The hits are layer indexes, not object indexes; the vector layer is the only layer and has
    // index 0.
    EXPECT_EQ(hits, std::vector<int32_t> { 0 });
    // A hidden object is not drawn, so it cannot be hit.
    EXPECT_FALSE(doc.HitTestLayers(105, 302, hits));
}

// Vector layers as a clipping group: the base's objects are the group's
// alpha, past column 256 of a 300-wide page too.
TEST_F(CompositeTest, VectorLayersAsAClippingGroup)
{
    // The base covers columns 200 to 289 of rows 150 to 179, and the clipping object columns 250
    // to 299 of rows 0 to 199. At row 160, column 220 has the base alone and column 285 both. At
    // row 100, column 285 has only the clipping object, so the page stays white.
    Page(300, 200);
    CMangaLayer& base = Add(TLayerKind::Vector);
    AddObject(base, 200, 150, 90, 30, kBlue);
    CMangaLayer& clip = Add(TLayerKind::Vector);
    clip.prop.clipping = true;
    AddObject(clip, 250, 0, 50, 200, kRed);
    CImage32 band(300, 256);
    doc.CompositeBand(band, TCompositeOption {}, 0, 0);
    EXPECT_EQ(band.GetPixel(220, 160), kBlue);
    EXPECT_EQ(band.GetPixel(285, 160), kRed);
    EXPECT_EQ(band.GetPixel(285, 100), kWhite);
    EXPECT_EQ(band.GetPixel(100, 160), kWhite);
}

TEST_F(CompositeTest, HitTestListsVisibleLayersTopmostFirst)
{
    // A page wider than high; the ink layer moved right and up.
    Page(48, 32);
    Add32(kRed, 0, 0, 48, 32);
    CMangaLayer& ink = Add(TLayerKind::Bits8);
    // Coverage of 1 out of 255 is already enough for a hit. With the offset, layer pixel (4, 7)
    // lies at page position (6, 4).
    ink.pixels8.SetPixel(4, 7, 1);
    ink.prop.ofsx = 2;
    ink.prop.ofsy = -3;
    // This layer and the next cover the whole page but show nothing, one hidden and one with zero
    // opacity, so neither may appear in any list.
    Add32(kBlue, 0, 0, 48, 32).prop.visible = false;
    Add32(kBlue, 0, 0, 48, 32).prop.alpha = 0;
    std::vector<int32_t> hits;
    EXPECT_TRUE(doc.HitTestLayers(6, 4, hits));
    EXPECT_EQ(hits, (std::vector<int32_t> { 1, 0 }));
    // The position of the ink pixel before its offset: only the red layer is found, so the offset
    // must have been applied.
    EXPECT_TRUE(doc.HitTestLayers(4, 7, hits));
    EXPECT_EQ(hits, std::vector<int32_t> { 0 });
    EXPECT_TRUE(doc.HitTestLayers(44, 30, hits)) << "right of the page's height";
    EXPECT_EQ(hits, std::vector<int32_t> { 0 });
    // One point beyond each side of the page. The list still holds a hit from the call before, so
    // finding it empty proves that a miss clears it.
    for (const auto& [x, y] : { std::pair(48, 4), std::pair(5, 32), std::pair(-1, 4), std::pair(5, -1) }) {
        EXPECT_FALSE(doc.HitTestLayers(x, y, hits)) << x << ", " << y;
        EXPECT_TRUE(hits.empty());
    }
}

TEST_F(CompositeTest, PickLayerColorMixesRawPixels)
{
    Page(16, 16);
    // A page without layers reads as white.
    EXPECT_EQ(doc.PickLayerColor(3, 3), kWhite);
    CMangaLayer& layer = Add(TLayerKind::Bits32);
    layer.pixels32.SetPixel(3, 3, 0x80000000u);
    // Black at alpha 128 over white leaves 255 - 128 = 127, or 0x7f, in each channel.
    EXPECT_EQ(doc.PickLayerColor(3, 3), 0xff7f7f7fu);
    // Outside the page this picker returns white, unlike the composite picker, which returns 0.
    EXPECT_EQ(doc.PickLayerColor(16, 3), kWhite);
    EXPECT_EQ(doc.PickLayerColor(3, -1), kWhite);
    layer.pixels32.SetPixel(3, 3, kBlack);
    CMangaLayer& add = Add(TLayerKind::Bits1);
    add.prop.mode = TLayerBlendMode::Add;
    add.prop.color = kBlue;
    add.pixels1.SetPixel(3, 3, 1);
    // Adding blue to black gives pure blue. Normal blending would give the same here, so the table
    // below adds cases that tell the two apart.
    EXPECT_EQ(doc.PickLayerColor(3, 3), kBlue);
    CMangaLayer& multiply = Add(TLayerKind::Bits8);
    multiply.prop.mode = TLayerBlendMode::Multiply;
    multiply.prop.color = kBlack;
    multiply.pixels8.SetPixel(3, 3, 255);
    // Multiplying by black gives black whatever lies below.
    EXPECT_EQ(doc.PickLayerColor(3, 3), kBlack);

    // An added colour stops at white in each channel apart, and a partial
    // one adds its share.
    const struct {
        // In the first case red is 0x30 + 0x80 = 0xb0, while green reaches 0x100 and blue 0x108,
        // and both stop at 0xff without carrying into the next channel. In the second, coverage
        // 128 adds 128 of blue's 255, which is 0x80.
        const char* what;
        uint32_t base, added;
        uint8_t coverage;
        uint32_t picked;
    } adds[] = {
        { "two channels past white", 0xff3060c8u, 0xff80a040u, 255, 0xffb0ffffu },
        { "half of blue over black", kBlack, kBlue, 128, 0xff000080u },
    };
    for (const auto& c : adds) {
        Page(16, 16);
        Add(TLayerKind::Bits32).pixels32.SetPixel(5, 7, c.base);
        CMangaLayer& added = Add(TLayerKind::Bits8);
        added.prop.mode = TLayerBlendMode::Add;
        added.prop.color = c.added;
        added.pixels8.SetPixel(5, 7, c.coverage);
        EXPECT_EQ(doc.PickLayerColor(5, 7), c.picked) << c.what;
    }
}

TEST_F(CompositeTest, WholePageRenderers)
{
    Page(100, 512);
    Add32(kBlack, 0, 0, 50, 10);
    CImageTile32 target;
    target.Resize(100, 512);
    // A busy system makes the render refuse the job: it returns false and must not have touched
    // the target.
    system.busy = true;
    EXPECT_FALSE(doc.RenderCombinedTiles32(target, TCompositeOption {}, 0, 512, nullptr));
    EXPECT_FALSE(target.HasAnyTile());
    system.busy = false;

    // The image is not sized beforehand; the size checks below show that the call makes it as wide
    // as the page and 256 rows high.
    CImageTile32 band;
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_TRUE(doc.RenderBand(band, i, TCompositeOption {})) << i;
    // On this 512-row page the indexes 0 to 2 are accepted and 3 is the first one refused.
    EXPECT_FALSE(doc.RenderBand(band, 3, TCompositeOption {}));
    EXPECT_EQ(band.Width(), 100);
    EXPECT_EQ(band.Height(), 256);

    // Ink coverage on a transparent base: 255 for opaque black, no tiles
    // where the page is empty.
    TCompositeOption option;
    option.background = 0;
    CImageTile8 ink;
    ink.Resize(100, 512);
    ASSERT_TRUE(doc.RenderCombinedTiles8(ink, option, 0, 512, nullptr));
    EXPECT_EQ(ink.GetPixel(10, 5), 255);
    EXPECT_EQ(ink.GetPixel(60, 5), 0);
    // Only the black rectangle in the top left corner holds ink, so a single tile is enough; the
    // rest of the page must not allocate any.
    EXPECT_EQ(ink.CountTiles(), 1);
    // A finished render has to release the busy flag, or the next one would be refused.
    EXPECT_FALSE(system.busy);
    // Only the bands meeting the rows asked for are drawn.
    ASSERT_TRUE(doc.RenderCombinedTiles32(target, TCompositeOption {}, 300, 10, nullptr));
    // Rows 300 to 309 lie in the second band. The target is still empty from the refused call, so
    // row 5 reading 0 shows that the first band was left out.
    EXPECT_EQ(target.GetPixel(10, 5), 0u);
    EXPECT_EQ(target.GetPixel(10, 300), kWhite);
}

// A 32-bit layer painted over the whole page like line art: clear ground,
// solid strokes and soft edges, in runs of uneven length, colours varying
// per channel. seed makes the layers differ.
void PaintLineArt(CMangaLayer& layer, int32_t w, int32_t h, uint32_t seed)
{
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            // k grows by 7 per column and the kind changes every 9 steps of k, so a run is one or
            // two pixels long. With seed 1 on row 0, k is 31, 38, 45, 52, 59 and the kinds are 3,
            // 4, 0, 0, 1: solid, soft, then clear.
            const uint32_t k = static_cast<uint32_t>(x * 7 + y * 13) + seed * 31;
            const uint32_t kind = (k / 9) % 5;
            if (kind < 2)
                continue;
            // Soft edges get an alpha from 1 to 254, so they are never fully clear or fully solid.
            const uint32_t alpha = kind == 4 ? 1 + (k * 37 + seed) % 254 : 255;
            const uint32_t colour = (k * 5 + seed) % 256 << 16 | (255 - k % 256) << 8 | (k * 3 + y) % 256;
            layer.pixels32.SetPixel(x, y, alpha << 24 | colour);
        }
}

TEST_F(CompositeTest, WholePageRenderIsTheBandsInBothBuilds)
{
    // The whole-page render hands band tiles to the page instead of copying
    // them and blends a tile's rows in one call: each page must hold exactly
    // the pixels the plain band gives, nothing outside the page inside its
    // edge tiles, tiles only where something is, in either build.
    struct Case {
        // The sizes mix pages that end on a band edge with pages that go just past one: 257 x 513
        // leaves a single column and a single row over.
        int32_t w, h;
        uint32_t background;
        TLayerBlendMode mode;
        uint8_t alpha;
        int32_t ofsx, ofsy;
        bool oldTile; // a tile already in the page takes the band by Or
    };
    const Case cases[] = {
        { 300, 600, kWhite, TLayerBlendMode::Normal, 255, 0, 0, false },
        { 300, 600, kWhite, TLayerBlendMode::Normal, 128, 7, -3, false },
        { 257, 513, 0, TLayerBlendMode::Normal, 255, -5, 11, false },
        { 257, 513, 0x80ff8040u, TLayerBlendMode::Normal, 200, 3, 129, true },
        { 128, 256, kWhite, TLayerBlendMode::Multiply, 180, 0, 0, false },
        { 389, 300, kWhite, TLayerBlendMode::Add, 255, 1, 1, true },
        { 130, 700, 0, TLayerBlendMode::Inverse, 90, -2, 0, false },
    };
    constexpr int32_t S = CImageTile32::kTileSide;
    // Its low bits are set in every channel, so a pixel merged with it by Or differs from one that
    // simply replaced it, except where those bits were already set.
    constexpr uint32_t kOld = 0x01020304u;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " mode " << static_cast<int>(c.mode));
        Page(c.w, c.h);
        PaintLineArt(Add(TLayerKind::Bits32), c.w, c.h, 1);
        CMangaLayer& top = Add(TLayerKind::Bits32);
        PaintLineArt(top, c.w, c.h, 2);
        top.prop.mode = c.mode;
        top.prop.alpha = c.alpha;
        top.prop.ofsx = c.ofsx;
        top.prop.ofsy = c.ofsy;
        CMangaLayer& ink = Add(TLayerKind::Bits8);
        ink.prop.color = kBlue;
        for (int32_t y = 0; y < c.h; y += 3)
            for (int32_t x = y % 5; x < c.w; x += 4)
                ink.pixels8.SetPixel(x, y, static_cast<uint8_t>(x + y));
        TCompositeOption option;
        option.background = c.background;
        std::vector<uint32_t> firstBuild;
        // Allowing AVX2 does not force it: on a processor without it both turns run the baseline
        // code, and the trace names the build really used.
        for (bool avx2 : { true, false }) {
            AllowRowOpsAvx2(avx2);
            SCOPED_TRACE(avx2 && RowOpsUseAvx2() ? "AVX2 build" : "baseline build");
            CImageTile32 page;
            page.Resize(c.w, c.h);
            // Puts old content into the second tile of the top row only, so the other tiles still
            // test the path into an empty page.
            if (c.oldTile) {
                TFillInfo32 fill;
                fill.color = kOld;
                page.FillRect(fill, S, 0, S, S);
            }
            ASSERT_TRUE(doc.RenderCombinedTiles32(page, option, 0, c.h, nullptr));
            std::vector<uint32_t> all;
            for (int32_t band = 0; band * 256 < c.h; ++band) {
                // The reference is drawn anew for each build, so both sides of the comparison use
                // the same row operations.
                CImage32 plain(c.w, 256);
                doc.CompositeBand(plain, option, band, 0);
                for (int32_t y = band * 256; y < std::min(c.h, band * 256 + 256); ++y)
                    for (int32_t x = 0; x < c.w; ++x) {
                        uint32_t want = plain.GetPixel(x, y - band * 256);
                        // Old and new bits are merged in that one tile. Where the band gives
                        // 0x80ff8040, the page must hold 0x81ff8344.
                        if (c.oldTile && x >= S && x < 2 * S && y < S)
                            want |= kOld;
                        ASSERT_EQ(page.GetPixel(x, y), want) << x << ", " << y;
                        all.push_back(want);
                    }
            }
            for (int32_t r = 0; r < page.TilesDown(); ++r)
                for (int32_t col = 0; col < page.TilesAcross(); ++col) {
                    const CImage32* tile = page.FindTile(col, r);
                    // Counts only pixels inside the page. A tile must exist exactly when one of
                    // them has some alpha; colour bits under zero alpha do not justify a tile.
                    bool any = false;
                    for (int32_t y = r * S; y < std::min(c.h, (r + 1) * S); ++y)
                        for (int32_t x = col * S; x < std::min(c.w, (col + 1) * S); ++x)
                            any = any || (page.GetPixel(x, y) >> 24) != 0;
                    ASSERT_EQ(tile != nullptr, any) << "tile " << col << ", " << r;
                    if (!tile)
                        continue;
                    for (int32_t y = 0; y < S; ++y)
                        for (int32_t x = 0; x < S; ++x) {
                            // The tile's memory is read directly because these positions lie
                            // beyond the page's right or bottom edge, where the tile still has
                            // pixels.
                            const bool outside = col * S + x >= c.w || r * S + y >= c.h;
                            ASSERT_TRUE(!outside || tile->Data()[y * S + x] == 0u)
                                << "tile " << col << ", " << r << " at " << x << ", " << y;
                        }
                }
            // The first turn stores its pixels and the second must match them, so the two builds
            // are also compared with each other and not just with their own bands.
            if (firstBuild.empty())
                firstBuild = all;
            else
                EXPECT_EQ(all, firstBuild);
        }
        // The switch is global, so later tests would otherwise run without AVX2.
        AllowRowOpsAvx2(true);
    }
}

TEST_F(CompositeTest, TiledBandsMatchThePlainBandOverEveryBackground)
{
    // The tiled band leaves its tiles absent for the background and fills
    // each as the first layer meets it: over every kind of background, with
    // groups, masks, offsets, hidden and vector layers and side pages at the
    // bottom of the stack, it must give the plain band's pixels and still
    // fill every tile, beyond the band's edge too; on a page narrower than a
    // band is high as well.
    using Build = std::function<void()>;
    // The builder runs only after the page has been reset, once for each background. The width
    // defaults to 300, and just the last stack overrides it.
    struct Case {
        const char* name;
        Build build;
        int32_t width = 300;
    };
    const Case stacks[] = {
        { "clipping group at the bottom, offset",
            [this] {
                // The offset base shifts the area that the clipping layer may show in, so the
                // group's alpha does not line up with the tile edges.
                CMangaLayer& base = Add(TLayerKind::Bits32);
                PaintLineArt(base, 300, 600, 3);
                base.prop.ofsx = 37;
                base.prop.ofsy = -11;
                base.prop.alpha = 220;
                CMangaLayer& clip = Add(TLayerKind::Bits8);
                clip.prop.clipping = true;
                clip.prop.color = kRed;
                clip.prop.alpha = 200;
                for (int32_t y = 100; y < 500; ++y)
                    for (int32_t x = y % 3; x < 300; x += 3)
                        clip.pixels8.SetPixel(x, y, static_cast<uint8_t>(x + y));
                PaintLineArt(Add(TLayerKind::Bits32), 300, 600, 4);
            } },
        { "ink under masking groups of both types",
            [this] {
                CMangaLayer& ink = Add(TLayerKind::Bits1);
                ink.prop.color = kBlue;
                ink.prop.ofsy = 5;
                for (int32_t y = 0; y < 600; y += 2)
                    for (int32_t x = y % 7; x < 300; x += 5)
                        ink.pixels1.SetPixel(x, y, 1);
                // Two groups in a row, one for each masking type. Their masks cover rows 40 to 379
                // and 240 to 579, so they overlap and both cross band edges.
                for (int32_t type : { 0, 1 }) {
                    PaintLineArt(Add(TLayerKind::Bits32), 300, 600, 5 + static_cast<uint32_t>(type));
                    CMangaLayer& mask = Add(TLayerKind::Bits8);
                    mask.prop.masking = true;
                    mask.prop.maskingType = type;
                    mask.prop.alpha = 180;
                    for (int32_t y = 40 + 200 * type; y < 380 + 200 * type; ++y)
                        for (int32_t x = 20; x < 250; x += 2)
                            mask.pixels8.SetPixel(x, y, static_cast<uint8_t>(y));
                }
            } },
        { "hidden, draft and vector layers first, a side page",
            [this] {
                // The lowest two layers are hidden and draft, so the first layer that really draws
                // need not be the first in the stack.
                Add32(kRed, 0, 0, 300, 600).prop.visible = false;
                Add32(kBlue, 0, 0, 300, 600).prop.draft = true;
                CMangaLayer& vector = Add(TLayerKind::Vector);
                AddObject(vector, 5, 250, 200, 20, 0xc0008000u);
                CMangaLayer& top = Add(TLayerKind::Bits32);
                PaintLineArt(top, 300, 600, 6);
                top.prop.mode = TLayerBlendMode::Multiply;
                top.prop.alpha = 150;
                CImage32 side(40, 300);
                side.Fill(0x40ff0000u);
                doc.AddSidePageImage(side)->SetOffset(250, 200);
            } },
        { "blend modes at the bottom, layers at odd offsets",
            [this] {
                // Here the lowest layer already uses a blend mode, so its result depends on the
                // background being in the tile before the layer is blended.
                CMangaLayer& add = Add(TLayerKind::Bits32);
                PaintLineArt(add, 300, 600, 7);
                add.prop.mode = TLayerBlendMode::Add;
                add.prop.ofsx = -129;
                CMangaLayer& inverse = Add(TLayerKind::Bits8);
                inverse.prop.mode = TLayerBlendMode::Inverse;
                inverse.prop.alpha = 90;
                inverse.pixels8.Fill(200);
                inverse.prop.ofsy = 300;
                CMangaLayer& normal = Add(TLayerKind::Bits32);
                PaintLineArt(normal, 300, 600, 8);
                normal.prop.ofsx = 128;
                normal.prop.ofsy = 131;
            } },
        { "a clipping group on a page narrower than a band",
            [this] {
                PaintLineArt(Add(TLayerKind::Bits32), 200, 600, 9);
                CMangaLayer& clip = Add(TLayerKind::Bits8);
                clip.prop.clipping = true;
                clip.prop.color = kBlue;
                clip.prop.alpha = 170;
                for (int32_t y = 0; y < 600; ++y)
                    for (int32_t x = y % 2; x < 200; x += 2)
                        clip.pixels8.SetPixel(x, y, static_cast<uint8_t>(x + 3 * y));
            },
            200 },
    };
    constexpr int32_t S = CImageTile32::kTileSide;
    for (const Case& stack : stacks)
        for (uint32_t background : { kWhite, 0u, 0xff204060u, 0x80ff8040u }) {
            SCOPED_TRACE(testing::Message() << stack.name << ", background " << std::hex << background);
            const int32_t W = stack.width;
            Page(W, 600);
            // Must come after the reset, which would throw the layers away.
            stack.build();
            TCompositeOption option;
            option.background = background;
            for (bool avx2 : { true, false }) {
                AllowRowOpsAvx2(avx2);
                SCOPED_TRACE(avx2 && RowOpsUseAvx2() ? "AVX2 build" : "baseline build");
                CImageTile32 page;
                page.Resize(W, 600);
                ASSERT_TRUE(doc.RenderCombinedTiles32(page, option, 0, 600, nullptr));
                for (int32_t band = 0; band < 3; ++band) {
                    CImageTile32 tiled;
                    const CImage32 plain = BandOfBoth(option, band, tiled);
                    ASSERT_TRUE(test::SamePixels(plain, tiled)) << band;
                    // The page drops tiles whose pixels all lack alpha.
                    for (int32_t y = band * 256; y < std::min(600, band * 256 + 256); ++y)
                        for (int32_t x = 0; x < W; ++x) {
                            const uint32_t want = plain.GetPixel(x, y - band * 256);
                            // A tile missing from the page reads as 0. The plain band may still
                            // hold colour bits under zero alpha there, so only its alpha is
                            // compared, and it has to be 0.
                            ASSERT_EQ(page.GetPixel(x, y), page.FindTile(x / S, y / S) ? want : want & 0xff000000u)
                                << x << ", " << y;
                        }
                    // With a clear background a tile that nothing touched may stay absent, so the
                    // checks below apply only to the other backgrounds.
                    if (background == 0)
                        continue;
                    ASSERT_EQ(tiled.CountTiles(), tiled.GridSize()) << band;
                    for (int32_t r = 0; r < tiled.TilesDown(); ++r) {
                        // The tile at the right edge reaches beyond the page. Its columns from W %
                        // S onwards receive no layer pixels and must still hold the plain
                        // background.
                        const CImage32& edge = *tiled.FindTile(tiled.TilesAcross() - 1, r);
                        for (int32_t y = 0; y < S; ++y)
                            for (int32_t x = W % S; x < S; ++x)
                                ASSERT_EQ(edge.GetPixel(x, y), background) << band << ": " << x << ", " << y;
                    }
                }
            }
            AllowRowOpsAvx2(true);
        }
}

TEST_F(CompositeTest, CompositeCachesStayUntilCleared)
{
    Page(300, 200);
    CMangaLayer& layer = Add32(kRed, 0, 0, 300, 200);
    // This first read fills the cache that the later checks rely on.
    EXPECT_EQ(doc.GetCompositePixel(150, 150), kRed);
    EXPECT_EQ(doc.GetCompositePixel(300, 0), 0u);
    const uint32_t* row = doc.GetCompositeRow(70, false);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row[299], kRed);
    // Row 200 is the first one below the page; rows outside give a null pointer, so callers must
    // check before indexing.
    EXPECT_EQ(doc.GetCompositeRow(200, false), nullptr);
    EXPECT_EQ(doc.GetCompositeRow(-1, false), nullptr);

    // Writing straight into the layer's pixels does not tell the caches, so both reads that follow
    // still return the old red.
    layer.pixels32.SetPixel(150, 150, kBlue);
    layer.pixels32.SetPixel(10, 70, kBlue);
    EXPECT_EQ(doc.GetCompositePixel(150, 150), kRed);
    EXPECT_EQ(doc.GetCompositeRow(70, false)[10], kRed);
    // One call drops both the cached pixels and the cached rows; after it the same reads show the
    // blue.
    doc.ClearOverlay();
    EXPECT_EQ(doc.GetCompositePixel(150, 150), kBlue);
    EXPECT_EQ(doc.GetCompositeRow(70, false)[10], kBlue);
}

TEST_F(CompositeTest, MarkedAndUnmarkedRowsAreCachedApart)
{
    Page(64, 64);
    Add32(0xff404040u, 0, 0, 64, 64);
    // Selects a single pixel, so its neighbour in the same row can show that the marking stays
    // within the mask.
    doc.GetActiveSelection()->mask.SetPixel(5, 3, 255);
    const uint32_t plain = doc.GetCompositeRow(3, false)[5];
    const uint32_t marked = doc.GetCompositeRow(3, true)[5];
    EXPECT_EQ(plain, 0xff404040u);
    // A marked pixel has its colour inverted: 255 - 0x40 = 0xbf in each channel. Alpha is left out
    // of the comparison.
    EXPECT_EQ(marked & 0x00ffffffu, 0x00bfbfbfu);
    EXPECT_EQ(doc.GetCompositeRow(3, true)[6], 0xff404040u);
    // Read again after the marked row was made: the marking must not have been written into the
    // plain row.
    EXPECT_EQ(doc.GetCompositeRow(3, false)[5], plain);
}

// Whether the system page at p is mapped in this process.
bool PageMapped(const void* p)
{
    // mincore fails with an error when the range is not mapped, and that is all that counts here;
    // the residency byte is required by the call but ignored. The address must be aligned to a
    // system page.
    unsigned char resident = 0;
    return mincore(const_cast<void*>(p), 1, &resident) == 0;
}

// Each row cache holds its rows in one block of the page's size; a page
// that closes without unmapping its blocks keeps that memory for the rest
// of the session, a lot for every big page opened and closed.
TEST(CompositeRowBlocks, AClosedPageUnmapsTheBlocksOfItsRows)
{
    if (!kHugePagesInBuild)
        GTEST_SKIP() << "the blocks come from malloc here, and the leak checker sees them";
    for (const bool marked : { false, true }) {
        SCOPED_TRACE(marked ? "marked rows" : "plain rows");
        RectRenderer renderer;
        // Declared before the document, since the document keeps using the system until it is
        // destroyed.
        CMangaSystem system { &renderer, nullptr };
        // Held by pointer so that the test can close the document in the middle and look at the
        // memory afterwards.
        auto doc = std::make_unique<CMangaEngine>(nullptr, &system);
        doc->Reset(310, 170);
        doc->InsertLayer(0, TLayerKind::Bits32)->pixels32.SetPixel(7, 0, kRed);
        doc->GetActiveSelection()->mask.SetPixel(7, 0, 255);
        // Row 0 starts the block, which begins on a huge-page boundary.
        const uint32_t* first = doc->GetCompositeRow(0, marked);
        ASSERT_NE(first, nullptr);
        // Without this check the last expectation could pass merely because the probe never
        // reports a mapped page.
        ASSERT_TRUE(PageMapped(first));
        doc.reset();
        // The pointer is dangling by now. Only its address goes to the system call, and nothing
        // reads through it.
        EXPECT_FALSE(PageMapped(first));
    }
}

} // namespace
} // namespace kiln
