#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "image/TFillInfo32.h"
#include "image/TFillInfo8.h"
#include "view/CEngineViewDocument.h"
#include "view/CMangaView.h"

// The whole page at a scale from the layers' levels: white ground, the
// clipping-group rule, the level choice, and the thumbnail built on it.

namespace kiln {
namespace {

constexpr uint32_t kWhite = 0xffffffffu;
constexpr uint32_t kRed = 0xffff0000u;
constexpr uint32_t kBlue = 0xff0000ffu;

int Channel(uint32_t v, int shift)
{
    return static_cast<int>((v >> shift) & 255);
}

class RenderDocumentTest : public ::testing::Test {
protected:
    CMangaSystem system;
    CMangaEngine doc { nullptr, &system };
    CEngineViewDocument page { doc };
    CMangaView view;
    CImage32 out;

    void SetUp() override
    {
        doc.Reset(64, 32);
        view.SetDocument(&page);
    }
    CMangaLayer& Add(TLayerKind kind)
    {
        CMangaLayer& layer = *doc.InsertLayer(doc.GetLayerCount(), kind);
        return layer;
    }
    void Fill32(CMangaLayer& layer, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour)
    {
        TFillInfo32 fill;
        fill.color = colour;
        layer.pixels32.FillRect(fill, x, y, w, h);
        layer.UpdateAllCaches();
    }
    void Render(double scale)
    {
        out.Resize(static_cast<int32_t>(64 * scale), static_cast<int32_t>(32 * scale));
        view.RenderDocument(out, scale);
    }
};

TEST_F(RenderDocumentTest, NoLayersGiveWhite)
{
    out.Resize(16, 8);
    out.Fill(0);
    view.RenderDocument(out, 0.25);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 16; ++x)
            ASSERT_EQ(out.GetPixel(x, y), kWhite);
}

TEST_F(RenderDocumentTest, ClippingLayerIsCombinedWithItsBaseThenBlendedByTheBase)
{
    CMangaLayer& base = Add(TLayerKind::Bits32);
    Fill32(base, 0, 0, 32, 32, kRed);
    base.prop.alpha = 128;
    CMangaLayer& clip = Add(TLayerKind::Bits32);
    clip.prop.clipping = true;
    Fill32(clip, 0, 0, 64, 32, kBlue);
    Render(1.0);
    // Blue where the base has pixels, at the base's opacity; nothing of the
    // clipping layer beyond the base. The topmost clipping layer flushed it.
    const uint32_t left = out.GetPixel(10, 10);
    EXPECT_LE(std::abs(Channel(left, 16) - 127), 1);
    EXPECT_EQ(Channel(left, 0), 255);
    EXPECT_EQ(out.GetPixel(40, 10), kWhite);

    // A base layer above flushes the group before drawing itself.
    CMangaLayer& top = Add(TLayerKind::Bits32);
    Fill32(top, 60, 0, 4, 32, kRed);
    Render(1.0);
    EXPECT_EQ(out.GetPixel(10, 10), left);
    EXPECT_EQ(out.GetPixel(62, 10), kRed);

    // A hidden base shows nothing of its group.
    base.prop.visible = false;
    Render(1.0);
    EXPECT_EQ(out.GetPixel(10, 10), kWhite);
    EXPECT_EQ(out.GetPixel(40, 10), kWhite);
}

TEST_F(RenderDocumentTest, MaskingLayerErasesFromTheGroup)
{
    CMangaLayer& base = Add(TLayerKind::Bits32);
    Fill32(base, 0, 0, 64, 32, kRed);
    CMangaLayer& mask = Add(TLayerKind::Bits8);
    mask.prop.masking = true;
    TFillInfo8 fill;
    fill.value = 255;
    mask.pixels8.FillRect(fill, 0, 0, 16, 32);
    mask.UpdateAllCaches();
    Render(1.0);
    EXPECT_EQ(out.GetPixel(4, 4), kWhite);
    EXPECT_EQ(out.GetPixel(20, 4), kRed);
    mask.prop.maskingType = 1;
    Render(1.0);
    EXPECT_EQ(out.GetPixel(4, 4), kRed);
    EXPECT_EQ(out.GetPixel(20, 4), kWhite);
}

TEST_F(RenderDocumentTest, HalfScaleDrawsLevelOneAndThreeQuartersScalesLevelZero)
{
    // A one-pixel checkerboard: level 1 averages it to grey, sampling level
    // 0 finds only black and white.
    CMangaLayer& layer = Add(TLayerKind::Bits32);
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 64; ++x)
            layer.pixels32.SetPixel(x, y, (x + y) % 2 ? 0xff000000u : kWhite);
    layer.UpdateAllCaches();
    Render(0.5);
    const int grey = Channel(out.GetPixel(5, 5), 0);
    EXPECT_GT(grey, 100);
    EXPECT_LT(grey, 155);
    Render(0.75);
    for (int32_t x = 0; x < out.width; ++x) {
        const int v = Channel(out.GetPixel(x, 5), 0);
        ASSERT_TRUE(v == 0 || v == 255) << x;
    }
}

TEST_F(RenderDocumentTest, LayerPositionIsTheFlooredScaledOffset)
{
    CMangaLayer& layer = Add(TLayerKind::Bits32);
    Fill32(layer, 0, 0, 64, 32, kRed);
    layer.prop.ofsx = -3;
    Render(0.5);
    // floor(-1.5) = -2: the level's 32 columns end at x = 29.
    EXPECT_EQ(out.GetPixel(29, 4), kRed);
    EXPECT_EQ(out.GetPixel(30, 4), kWhite);
}

TEST(RenderDocumentThumbnailTest, RendersAtTheSmallestFittingScaleAndBoxFilters)
{
    CMangaSystem system;
    CMangaEngine doc(nullptr, &system);
    doc.NewCanvas(2480, 3508, TLayerKind::Bits32);
    CMangaLayer& layer = *doc.GetActiveLayer();
    TFillInfo32 fill;
    fill.color = kBlue;
    layer.pixels32.FillRect(fill, 0, 0, 800, 3508);
    layer.pixels32.FillRect(fill, 1000, 1000, 3, 3);
    layer.UpdateAllCaches();
    doc.SetPreviewSize(60, 80);
    const double previewScale = doc.reducedScale;

    CImage32 thumb(100, 141);
    RenderDocumentThumbnail(doc, thumb);

    // The same as rendering at 1/16 (155 x 219) and box-filtering that.
    CEngineViewDocument page(doc);
    CMangaView view;
    view.SetDocument(&page);
    CImage32 render(155, 219), expected(100, 141);
    view.RenderDocument(render, 1.0 / 16);
    expected.StretchFrom(render, 1, nullptr);
    for (int32_t y = 0; y < 141; ++y)
        for (int32_t x = 0; x < 100; ++x)
            ASSERT_EQ(thumb.GetPixel(x, y), expected.GetPixel(x, y)) << x << ", " << y;
    EXPECT_EQ(thumb.GetPixel(5, 70), kBlue);
    EXPECT_EQ(thumb.GetPixel(90, 70), kWhite);

    // The document's own preview keeps its size and is drawn again.
    EXPECT_EQ(doc.previewImage.width, 60);
    EXPECT_EQ(doc.previewImage.height, 80);
    EXPECT_EQ(doc.reducedScale, previewScale);
    EXPECT_EQ(doc.previewImage.GetPixel(2, 40), kBlue);
    EXPECT_EQ(doc.previewImage.GetPixel(55, 40), kWhite);
}

} // namespace
} // namespace kiln
