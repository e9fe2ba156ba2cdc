// A layer's display caches as the edit code drives them: rectangle
// refreshes of the levels of each kind, thumbnails, the halftone preview,
// rasterising vector layers, and the memory count.
#include "engine/CMangaLayer.h"

#include <vector>

#include "engine/CMangaEngine.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaVector.h"
#include "engine/IVectorRenderer.h"
#include "engine/MemoryCount.h"
#include "engine/TVectorRenderParam.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

constexpr uint32_t kStale32 = 0xff123456u;
constexpr uint8_t kStale8 = 77;

// A layer of the kind and size with its levels sized, as the document
// makes it.
void Prepare(CMangaLayer& layer, TLayerKind kind, int32_t w, int32_t h)
{
    layer.kind = kind;
    layer.pixels32.Resize(w, h);
    layer.pixels8.Resize(w, h);
    layer.pixels1.Resize(w, h);
    layer.ResizeMipmap();
    layer.ResizeThumbnail();
    layer.ClearThumbnail();
}

TEST(LayerCaches, OneByOneEditRefreshesItsWholeBlockOnEveryLevelOfEachKind)
{
    for (TLayerKind kind : { TLayerKind::Bits32, TLayerKind::Bits8, TLayerKind::Bits1 }) {
        CMangaLayer layer;
        Prepare(layer, kind, 512, 512);
        // Stale pixels in the block of base (128, 256, 128, 128) on every
        // level at both of its corners, and one just right of it.
        for (int k = 1; k <= 7; ++k) {
            const int32_t s = 128 >> k, x = 128 >> k, y = 256 >> k;
            for (const auto& [px, py] : { std::pair { x, y }, { x + s - 1, y + s - 1 }, { x + s, y } }) {
                if (kind == TLayerKind::Bits32)
                    layer.mipmap32.Level(k)->SetPixel(px, py, kStale32);
                else if (kind == TLayerKind::Bits8)
                    layer.mipmap8.Level(k)->SetPixel(px, py, kStale8);
                else
                    layer.mipmap1.Level(k)->SetPixel(px, py, kStale8);
            }
        }
        layer.UpdateRect(200, 300, 1, 1);
        for (int k = 1; k <= 7; ++k) {
            const int32_t s = 128 >> k, x = 128 >> k, y = 256 >> k;
            const auto at = [&](int32_t px, int32_t py) -> uint32_t {
                if (kind == TLayerKind::Bits32)
                    return layer.mipmap32.Level(k)->GetPixel(px, py);
                if (kind == TLayerKind::Bits8)
                    return layer.mipmap8.Level(k)->GetPixel(px, py);
                return layer.mipmap1.Level(k)->GetPixel(px, py);
            };
            // The base is empty: the refreshed block is 0 over its absent tile.
            EXPECT_EQ(at(x, y), 0u) << "kind " << int(kind) << " level " << k;
            EXPECT_EQ(at(x + s - 1, y + s - 1), 0u) << "kind " << int(kind) << " level " << k;
            EXPECT_NE(at(x + s, y), 0u) << "outside the block: kind " << int(kind) << " level " << k;
        }
    }
}

TEST(LayerCaches, WhiteTileGivesAWhiteBlockAndBitsGiveCoverage)
{
    CMangaLayer layer;
    Prepare(layer, TLayerKind::Bits32, 256, 256);
    layer.pixels32.Fill(0xffffffffu);
    layer.UpdateRect(0, 0, 1, 1);
    for (int32_t y : { 0, 63 })
        for (int32_t x : { 0, 63 })
            EXPECT_EQ(layer.mipmap32.Level(1)->GetPixel(x, y), 0xffffffffu);

    CMangaLayer bits;
    Prepare(bits, TLayerKind::Bits1, 256, 256);
    // Three set pixels of the block at (0, 0), all four of the block at (2, 0).
    for (const auto& [x, y] : { std::pair { 0, 0 }, { 1, 0 }, { 0, 1 }, { 2, 0 }, { 3, 0 }, { 2, 1 }, { 3, 1 } })
        bits.pixels1.SetPixel(x, y, 1);
    bits.UpdateRect(0, 0, 4, 2);
    EXPECT_EQ(bits.mipmap1.Level(1)->GetPixel(0, 0), 192);
    EXPECT_EQ(bits.mipmap1.Level(1)->GetPixel(1, 0), 255);
}

TEST(LayerCaches, MipmapRectangleLeavesThumbnailAndVectorCacheAlone)
{
    CMangaLayer layer;
    Prepare(layer, TLayerKind::Bits8, 256, 256);
    layer.pixels8.Fill(255);
    layer.UpdateMipmapRect(0, 0, 256, 256);
    EXPECT_EQ(layer.mipmap8.Level(7)->GetPixel(0, 0), 255);
    EXPECT_EQ(layer.thumbnailMask.GetPixel(0, 0), 0);
    layer.UpdateRect(0, 0, 256, 256);
    EXPECT_EQ(layer.thumbnailMask.GetPixel(0, 0), 255);
}

TEST(LayerCaches, TallLayerGetsAFittedThumbnailDrawnFromItsQuarterLevel)
{
    CMangaSystem system;
    CMangaEngine doc(nullptr, &system);
    doc.NewCanvas(1000, 1500, TLayerKind::Bits32);
    CMangaLayer& layer = *doc.GetActiveLayer();
    layer.ResizeThumbnail();
    ASSERT_EQ(layer.thumbnail.width, 33);
    ASSERT_EQ(layer.thumbnail.height, 50);
    ASSERT_EQ(layer.mipmap32.Level(2)->Width(), 250);
    // Only level 2 holds red; the base is empty. A thumbnail drawn from the
    // base would stay transparent.
    layer.mipmap32.Level(2)->Fill(0xffff0000u);
    layer.UpdateThumbnail();
    EXPECT_EQ(layer.thumbnail.GetPixel(16, 25), 0xffff0000u);

    // A rectangle redraws only the part of the thumbnail it maps onto.
    layer.ClearThumbnail();
    layer.UpdateThumbnailRect(0, 0, 128, 128);
    EXPECT_EQ(layer.thumbnail.GetPixel(0, 0), 0xffff0000u);
    EXPECT_EQ(layer.thumbnail.GetPixel(32, 49), 0u);
}

TEST(LayerCaches, SmallLayersDrawTheirThumbnailFromTheBaseForEachKind)
{
    CMangaLayer layer8;
    Prepare(layer8, TLayerKind::Bits8, 100, 50);
    layer8.pixels8.Fill(128);
    layer8.UpdateAllCaches();
    EXPECT_EQ(layer8.thumbnailMask.width, 50);
    EXPECT_EQ(layer8.thumbnailMask.GetPixel(10, 10), 128);

    CMangaLayer layer1;
    Prepare(layer1, TLayerKind::Bits1, 100, 50);
    for (int32_t y = 0; y < 50; ++y)
        for (int32_t x = 0; x < 100; x += 2)
            layer1.pixels1.SetPixel(x, y, 1);
    layer1.UpdateAllCaches();
    // Every second column: each thumbnail pixel covers two, one of them set.
    EXPECT_NEAR(layer1.thumbnailMask.GetPixel(10, 10), 128, 1);

    layer1.ClearAllCaches();
    EXPECT_EQ(layer1.thumbnailMask.GetPixel(10, 10), 0);
    EXPECT_EQ(layer1.mipmap1.Level(1)->CountTiles(), 0);
}

class HalftonePreview : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc.NewCanvas(300, 300, TLayerKind::Bits8);
        layer = doc.GetActiveLayer();
        layer->pixels8.SetPixel(10, 10, 255);
        layer->pixels8.SetPixel(200, 10, 255);
    }
    CMangaSystem system;
    CMangaEngine doc { nullptr, &system };
    CMangaLayer* layer = nullptr;
};

TEST_F(HalftonePreview, NoScreenLeavesThePreviewEmpty)
{
    layer->SetHalftone(0, 3, false);
    EXPECT_EQ(layer->prop.halftoneLine, 5);
    layer->UpdateHalftoneRect(0, 0, 300, 300);
    layer->RebuildHalftonePreview();
    EXPECT_EQ(layer->pixels1.CountTiles(), 0);
}

TEST_F(HalftonePreview, ScreensTheValuesAndDropsTilesWhoseSourceWasDeleted)
{
    layer->SetHalftone(1, 60, true);
    layer->RebuildHalftonePreview();
    EXPECT_EQ(layer->pixels1.GetPixel(10, 10), 1);
    EXPECT_EQ(layer->pixels1.GetPixel(200, 10), 1);
    EXPECT_EQ(layer->mipmap1.Level(1)->GetPixel(5, 5), 64) << "one set pixel of its 2 x 2 block";

    layer->pixels8.FreeTile(1, 0);
    layer->UpdateRect(200, 10, 1, 1);
    EXPECT_EQ(layer->pixels1.FindTile(1, 0), nullptr);
    EXPECT_NE(layer->pixels1.FindTile(0, 0), nullptr) << "outside the updated rectangle";
    EXPECT_EQ(layer->mipmap1.Level(1)->GetPixel(100, 5), 0);
}

// An edit far wider than high is screened across its whole width, its
// reduced levels too.
TEST_F(HalftonePreview, AWideEditIsScreenedAcrossItsWidth)
{
    layer->SetHalftone(1, 60, true);
    for (int32_t y = 40; y < 56; ++y)
        for (int32_t x = 20; x < 260; ++x)
            layer->pixels8.SetPixel(x, y, 255);
    layer->UpdateRect(20, 40, 240, 16);
    for (int32_t x : { 21, 140, 259 })
        EXPECT_EQ(layer->pixels1.GetPixel(x, 47), 1) << x;
    EXPECT_EQ(layer->mipmap1.Level(1)->GetPixel(128, 24), 255);
}

TEST_F(HalftonePreview, ACopyScreensItsOwnValues)
{
    layer->SetHalftone(1, 60, true);
    CMangaLayer copy;
    copy.CopyFrom(*layer, &doc);
    EXPECT_EQ(copy.pixels1.GetPixel(10, 10), 1);
    EXPECT_EQ(copy.pixels1.GetPixel(200, 10), 1);
    EXPECT_EQ(copy.pixels1.GetPixel(100, 10), 0);
}

TEST(HalftonePreviewShape, ResetKeepsTheDotsOfAWideLayerPastItsHeight)
{
    CMangaSystem system;
    CMangaEngine doc { nullptr, &system };
    doc.NewCanvas(300, 140, TLayerKind::Bits8);
    CMangaLayer& layer = *doc.GetActiveLayer();
    layer.pixels8.SetPixel(250, 10, 255);
    layer.pixels8.SetPixel(20, 130, 255);
    layer.SetHalftone(1, 60, true);
    layer.RebuildHalftonePreview();
    EXPECT_EQ(layer.pixels1.Width(), 300);
    EXPECT_EQ(layer.pixels1.Height(), 140);
    EXPECT_EQ(layer.pixels1.GetPixel(250, 10), 1);
    EXPECT_EQ(layer.pixels1.GetPixel(20, 130), 1);
}

TEST(LayerCaches, MemoryCountsTilesAndLevelTilesOfEveryDepth)
{
    CMangaLayer layer;
    Prepare(layer, TLayerKind::Bits32, 256, 256);
    layer.pixels32.Fill(0xff000000u);
    layer.pixels8.SetPixel(0, 0, 1);
    layer.pixels1.SetPixel(0, 0, 1);
    layer.UpdateAllCaches();
    // Four base tiles and one tile on each of the seven levels, plus the
    // view's 1 x 1 vector image.
    EXPECT_EQ(layer.GetMemorySize(), 11 * kTileBytes32 + kTileBytes8 + kTileBytes1 + 4);
}

TEST(LayerCaches, AnyUnknownBlendModeDrawsAsNormal)
{
    CMangaLayer layer;
    layer.prop.mode = static_cast<TLayerBlendMode>(7);
    EXPECT_EQ(layer.GetBlendOp(), BltOp::Normal);
    EXPECT_EQ(layer.GetBlendOpAlpha(), BltOp::NormalAlpha);
}

// Draws a black pixel at the band's (0, 0) and a transparent but non-zero
// one at (200, 0), with rightEnd a blue one 7 pixels in from its right end
// on its second row, and records each band's offset.
class BandRenderer : public IVectorRenderer {
public:
    std::vector<double> offsets;
    void Render(CMangaVector&, CImage32& target, const TVectorRenderParam& param) override
    {
        offsets.push_back(param.offsetY);
        EXPECT_EQ(param.scaleX, 1.0);
        EXPECT_TRUE(param.outputMode);
        target.SetPixel(0, 0, 0xff000000u);
        target.SetPixel(200, 0, 0x00ffffffu);
        if (rightEnd)
            target.SetPixel(target.width - 7, 1, 0xff204060u);
    }
    bool rightEnd = false;
};

TEST(LayerCaches, RasterisingGoesInBandsAndFreesTransparentTiles)
{
    BandRenderer renderer;
    CMangaSystem system { &renderer, nullptr };
    CMangaEngine doc(nullptr, &system);
    doc.NewCanvas(300, 512, TLayerKind::Vector);
    CMangaLayer& layer = *doc.GetActiveLayer();
    for (bool visible : { true, false })
        doc.AddVectorObject(&layer, layer.vectors.objects.GetCount())->prop.visible = visible;
    CImageTile32 target;
    target.Resize(300, 512);
    EXPECT_TRUE(layer.RasterizeVectorsTo(target, nullptr));

    EXPECT_EQ(renderer.offsets, (std::vector<double> { 0.0, -256.0, -512.0 }));
    EXPECT_EQ(target.GetPixel(0, 0), 0xff000000u);
    EXPECT_EQ(target.GetPixel(0, 256), 0xff000000u);
    EXPECT_EQ(target.FindTile(1, 0), nullptr) << "only transparent pixels: freed";
    EXPECT_EQ(target.CountTiles(), 2);

    CMangaLayer raster;
    EXPECT_FALSE(raster.RasterizeVectorsTo(target, nullptr));
}

TEST(LayerCaches, RasterisingAPageWiderThanHighReachesItsRightEdge)
{
    BandRenderer renderer;
    renderer.rightEnd = true;
    CMangaSystem system { &renderer, nullptr };
    CMangaEngine doc(nullptr, &system);
    doc.NewCanvas(600, 300, TLayerKind::Vector);
    CMangaLayer& layer = *doc.GetActiveLayer();
    doc.AddVectorObject(&layer, 0);
    CImageTile32 target;
    target.Resize(600, 300);
    ASSERT_TRUE(layer.RasterizeVectorsTo(target, nullptr));
    EXPECT_EQ(target.GetPixel(593, 1), 0xff204060u);
    EXPECT_EQ(target.GetPixel(593, 257), 0xff204060u);
}

} // namespace
} // namespace kiln
