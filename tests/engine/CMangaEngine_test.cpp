/*
 * Covers how a page is made, reset, filled from images and copied, and how its layer list,
 * snapshots, previews, side pages and memory counts behave. Tests write pixels straight into a
 * layer, and nothing derived from them follows until a call brings it up to date. The stroke
 * snapshot works in two steps: activating a layer or calling SnapshotActiveLayer only makes it
 * due, and SettleSnapshot does the copying. Histograms of imported images are likewise counted on
 * demand.
 */
#include "engine/CMangaEngine.h"

#include <memory>
#include <type_traits>

#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaSystem.h"
#include "engine/MemoryCount.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/COverlayImage.h"
#include "support/ImageCompare.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

// A page with the application's settings, as a document window holds it.
class CMangaEngineTest : public ::testing::Test {
protected:
    CMangaSystem system;
    // Holds the address of system, which is declared before it and so is destroyed after it.
    CMangaEngine doc { nullptr, &system };

    // A page of n layers of the kind, the top one active.
    void MakeLayers(int32_t n, TLayerKind kind = TLayerKind::Bits32)
    {
        // NewCanvas already makes the first layer, so the loop below adds n - 1 more. Each goes
        // directly above the active layer and becomes active itself.
        doc.NewCanvas(300, 200, kind);
        for (int32_t i = 1; i < n; ++i)
            doc.InsertLayer(doc.GetActiveLayerIndex() + 1, kind);
    }
    // Needs an active layer: GetActiveLayer gives null on a page without one.
    std::string ActiveName() const { return doc.GetActiveLayer()->prop.name; }
};

TEST_F(CMangaEngineTest, NewDocumentIsAnEmptyUntitledPage)
{
    EXPECT_EQ(doc.width, 10);
    EXPECT_EQ(doc.height, 10);
    EXPECT_EQ(doc.GetDPI(), 600);
    EXPECT_EQ(doc.GetFilePath(), "Untitled");
    EXPECT_FALSE(doc.modified);
    EXPECT_EQ(doc.GetLayerCount(), 0);
    // A page fresh from its constructor has no selection either. Reset is what adds one.
    EXPECT_EQ(doc.selections.objects.GetCount(), 0);
    EXPECT_EQ(doc.GetActiveLayer(), nullptr);
    EXPECT_EQ(doc.reducedScale, 0.25);
}

TEST(ClampCanvasSize, HoldsEachSideTo1Through32760)
{
    struct Case {
        int32_t w, h, wantW, wantH;
    };
    // The sides are clamped independently. The lowest int is written as a subtraction because
    // 2147483648 does not fit an int literal.
    for (const Case& c : { Case { 0, 40000, 1, 32760 }, Case { -5, 32760, 1, 32760 }, Case { 1, 1, 1, 1 },
             Case { 32761, -2147483647 - 1, 32760, 1 } }) {
        int32_t w = c.w, h = c.h;
        ClampCanvasSize(w, h);
        EXPECT_EQ(w, c.wantW) << c.w;
        EXPECT_EQ(h, c.wantH) << c.h;
    }
}

TEST_F(CMangaEngineTest, SetDpiReplacesNonPositiveValuesBy600)
{
    // Zero and negative values fall back to 600, the value a new page starts with.
    for (const auto& [value, want] : { std::pair { 0, 600 }, { -72, 600 }, { 350, 350 } }) {
        doc.SetDPI(value);
        EXPECT_EQ(doc.GetDPI(), want) << value;
    }
}

TEST_F(CMangaEngineTest, NewCanvasMakesOneActiveLayerNamedByItsId)
{
    ASSERT_TRUE(doc.NewCanvas(800, 600, TLayerKind::Bits8));
    ASSERT_EQ(doc.GetLayerCount(), 1);
    const CMangaLayer& layer = *doc.GetActiveLayer();
    EXPECT_EQ(doc.GetActiveLayerIndex(), 0);
    // The layer list keeps a selected flag for each layer beside the layer itself, and the active
    // layer's flag must be set.
    EXPECT_TRUE(*doc.layers.flags.Get(0));
    EXPECT_EQ(layer.kind, TLayerKind::Bits8);
    // Ids count up from 1 and also supply the number at the end of the layer's name.
    EXPECT_EQ(layer.id, 1);
    EXPECT_EQ(layer.prop.name, "图层1");
    EXPECT_EQ(layer.owner, &doc);
    EXPECT_EQ(layer.pixels8.Width(), 800);
    EXPECT_EQ(layer.pixels8.Height(), 600);
    EXPECT_EQ(layer.vectorWidth, 800);
    EXPECT_EQ(doc.layerIdCounter, 1);
    ASSERT_EQ(doc.selections.objects.GetCount(), 1);
    const CMangaSelect& selection = *doc.GetActiveSelection();
    EXPECT_EQ(selection.mask.Width(), 800);
    EXPECT_EQ(selection.mask.Height(), 600);
    EXPECT_EQ(selection.owner, &doc);
    EXPECT_EQ(selection.thumbnail.width, 50);
    // 600 * 50 / 800 is 37.5, cut to 37.
    EXPECT_EQ(selection.thumbnail.height, 37);
    // The thumbnail fits the 50-pixel box of the settings.
    EXPECT_EQ(layer.thumbnailMask.width, 50);
    EXPECT_EQ(layer.thumbnailMask.height, 37);
    EXPECT_EQ(doc.compositeRows.Height(), 600);

    // A second canvas on a used page starts over: one layer, one selection, and the id counter
    // back at 1 instead of going on to 2.
    doc.NewCanvas(800, 600, TLayerKind::Bits8);
    EXPECT_EQ(doc.GetLayerCount(), 1);
    EXPECT_EQ(ActiveName(), "图层1");
    EXPECT_EQ(doc.layerIdCounter, 1);
    EXPECT_EQ(doc.selections.objects.GetCount(), 1);
}

TEST_F(CMangaEngineTest, ResetLeavesNoLayerAndOneSelection)
{
    // Three layers and a spare counter of 7 give Reset something to clear.
    MakeLayers(3);
    doc.spareCounter = 7;
    doc.Reset(40, 30);
    EXPECT_EQ(doc.GetLayerCount(), 0);
    EXPECT_EQ(doc.selections.objects.GetCount(), 1);
    EXPECT_EQ(doc.layerIdCounter, 0);
    EXPECT_EQ(doc.spareCounter, 0);
    // The reduced image is a quarter of the page: 40 / 4 = 10, and 30 / 4 = 7.5 is cut to 7.
    EXPECT_EQ(doc.reducedImage.width, 10);
    EXPECT_EQ(doc.reducedImage.height, 7);
    EXPECT_EQ(doc.strokeImage.Width(), 40);
    EXPECT_EQ(doc.selectionSnapshot.Height(), 30);
}

TEST_F(CMangaEngineTest, SetActiveLayerClampsTheIndex)
{
    doc.SetActiveLayer(0); // an empty list: nothing happens
    EXPECT_EQ(doc.GetActiveLayer(), nullptr);

    MakeLayers(3);
    // An index below the list goes to the bottom layer, one above it to the top layer. -3 gives 0,
    // and 999 gives 2 on three layers.
    for (const auto& [index, want] : { std::pair { -3, 0 }, { 999, 2 }, { 1, 1 } }) {
        doc.SetActiveLayer(index);
        EXPECT_EQ(doc.GetActiveLayerIndex(), want) << index;
        // Activating a layer has to clear the flag of the one left behind.
        EXPECT_EQ(doc.layers.CountSelected(), 1);
        EXPECT_TRUE(*doc.layers.flags.Get(want));
    }
}

TEST_F(CMangaEngineTest, OnlyTheSnapshotOfTheActiveKindHoldsTiles)
{
    doc.NewCanvas(300, 200, TLayerKind::Bits8);
    doc.GetActiveLayer()->pixels8.SetPixel(5, 5, 200);
    // The layer is active already. Activating it again still makes a new snapshot due, which is
    // how the pixel written above gets into it.
    doc.SetActiveLayer(0);
    // A newly active layer's snapshot is taken when a stroke first reads it.
    EXPECT_EQ(doc.snapshot8.CountTiles(), 0);
    doc.SettleSnapshot();
    EXPECT_EQ(doc.snapshot8.CountTiles(), 1);

    CMangaLayer& layer32 = *doc.InsertLayer(1, TLayerKind::Bits32);
    // Tiles are 128 pixels wide and high, so 250, 150 lies in tile 1, 1 and the next pixel in tile
    // 0, 0. The snapshot must therefore hold two tiles.
    layer32.pixels32.SetPixel(250, 150, 0xff102030);
    layer32.pixels32.SetPixel(1, 1, 0x80ffffff);
    doc.SetActiveLayer(1);
    doc.SettleSnapshot();
    // Settling for a 32-bit layer also empties the snapshot left from the 8-bit one, so just one
    // depth uses memory.
    EXPECT_EQ(doc.snapshot8.CountTiles(), 0);
    EXPECT_EQ(doc.snapshot1.CountTiles(), 0);
    EXPECT_EQ(doc.snapshot32.CountTiles(), 2);
    EXPECT_TRUE(test::SamePixels(doc.snapshot32, layer32.pixels32));
}

TEST_F(CMangaEngineTest, UpdateSnapshotRectCopiesThePartOrTheWhole)
{
    doc.NewCanvas(300, 200, TLayerKind::Bits32);
    // Settles the snapshot while the layer is still blank. If it were still due, a later full copy
    // could hide what the rectangle update does.
    doc.SettleSnapshot();
    CMangaLayer& layer = *doc.GetActiveLayer();
    // Each pixel gets its own value, since y stays below 256 and does not run into x << 8. A copy
    // shifted by even one pixel is noticed.
    for (int32_t y = 0; y < 200; ++y)
        for (int32_t x = 0; x < 300; ++x)
            layer.pixels32.SetPixel(x, y, 0xff000000u | static_cast<uint32_t>(x << 8 | y));
    // Across a tile's corner, wider than high, off the origin: only the
    // rectangle's own pixels are copied.
    const NRECT part(117, 101, 29, 13);
    // The rectangle covers x 117 to 145 and y 101 to 113, so the tile edge at x = 128 runs through
    // it.
    doc.UpdateSnapshotRect(part.x, part.y, part.width, part.height);
    // The scan goes some way beyond the rectangle on each side. Pixels there must still read 0, as
    // in the blank snapshot.
    for (int32_t y = 90; y < 125; ++y)
        for (int32_t x = 105; x < 160; ++x)
            ASSERT_EQ(doc.snapshot32.GetPixel(x, y), part.Contains(x, y) ? layer.pixels32.GetPixel(x, y) : 0u)
                << x << ", " << y;
    doc.UpdateSnapshotRect(0, 0, 300, 200);
    EXPECT_TRUE(test::SamePixels(doc.snapshot32, layer.pixels32));

    CMangaSelect& selection = *doc.GetActiveSelection();
    selection.mask.SetPixel(3, 4, 255);
    // The selection has a snapshot of its own with its own update call. 3, 4 lies inside the 8 x 8
    // part.
    doc.UpdateSelectionSnapshotRect(0, 0, 8, 8);
    EXPECT_EQ(doc.selectionSnapshot.GetPixel(3, 4), 255);
}

// Mend: a page without layers (a reader's Reset, the last layer deleted)
// must not reach for one.
TEST_F(CMangaEngineTest, SnapshotWithoutLayerOnlyEmptiesTheSnapshots)
{
    doc.NewCanvas(300, 200, TLayerKind::Bits32);
    doc.GetActiveLayer()->pixels32.SetPixel(1, 1, 0xff000000);
    doc.SnapshotActiveLayer();
    doc.SettleSnapshot();
    // The snapshot has to hold a tile first, or finding it empty at the end would prove nothing.
    ASSERT_EQ(doc.snapshot32.CountTiles(), 1);
    doc.layers.RemoveAt(0);
    ASSERT_EQ(doc.GetActiveLayer(), nullptr);
    doc.SnapshotActiveLayer();
    doc.UpdateSnapshotRect(0, 0, 300, 200);
    EXPECT_EQ(doc.snapshot32.CountTiles(), 0);
    // Only the tiles go. The snapshot keeps the page's size.
    EXPECT_EQ(doc.snapshot32.Width(), 300);
}

TEST_F(CMangaEngineTest, RemovingALayerKeepsTheActiveOneOrTakesItsNeighbour)
{
    MakeLayers(4); // ids 1..4 bottom to top
    doc.SetActiveLayer(2);
    CMangaLayer* active = doc.GetActiveLayer();
    // The layers above move down one place, so the active index drops from 2 to 1 while the same
    // layer object stays active.
    doc.layers.RemoveAt(0); // below the active layer
    EXPECT_EQ(doc.GetActiveLayer(), active);
    EXPECT_EQ(doc.GetActiveLayerIndex(), 1);

    // Ids 2, 3 and 4 are left and 3 is removed. Its index now belongs to 4, and the pointer in
    // active must not be used from here on.
    doc.layers.RemoveAt(1); // the active layer: the one above takes over
    EXPECT_EQ(doc.GetActiveLayer()->id, 4);
    EXPECT_EQ(doc.GetActiveLayerIndex(), 1);

    // Nothing lies above the removed layer this time, so the index has to step down to 0, where id
    // 2 is.
    doc.layers.RemoveAt(1); // the top layer: the one below takes over
    EXPECT_EQ(doc.GetActiveLayer()->id, 2);
    EXPECT_EQ(doc.layers.CountSelected(), 1);
}

TEST_F(CMangaEngineTest, InsertLayerRefusesThe257th)
{
    MakeLayers(CMangaEngine::kMaxLayers);
    EXPECT_EQ(doc.GetLayerCount(), 256);
    // A full list gives null, so callers must check the result. The refused call uses up no id and
    // leaves the active layer selected.
    EXPECT_EQ(doc.InsertLayer(0, TLayerKind::Bits8), nullptr);
    EXPECT_EQ(doc.GetLayerCount(), 256);
    EXPECT_EQ(doc.layerIdCounter, 256);
    EXPECT_EQ(doc.layers.CountSelected(), 1);
}

TEST_F(CMangaEngineTest, LeavingAChangedLayerRecountsItsHistogram)
{
    MakeLayers(2, TLayerKind::Bits8);
    CMangaLayer& top = *doc.GetActiveLayer();
    top.pixels8.SetPixel(0, 0, 9);
    // Marks the active layer as changed along with the page. Writing the pixel directly does not
    // count its value.
    doc.SetModified();
    EXPECT_TRUE(doc.modified);
    EXPECT_TRUE(top.IsChanged());
    // Leaving the layer is what triggers the recount, after which it no longer counts as changed.
    doc.SetActiveLayer(0);
    EXPECT_FALSE(top.IsChanged());
    EXPECT_EQ(top.valueHistogram[9], 1u);
}

TEST_F(CMangaEngineTest, PreviewSizePicksThePowerOfTwoScaleThatReachesTheWidth)
{
    struct Case {
        int32_t canvasW, canvasH;
        double scale;
        int32_t reducedW, reducedH;
    };
    // The scale is halved while the reduced width still reaches 200, but not below 1/32. 4000 / 16
    // = 250 is enough and 4000 / 32 = 125 is not. 32760 / 64 would still be 511, yet the scale
    // stops at 1/32 with 1023. A page of 100 is too narrow already and keeps scale 1.
    for (const Case& c : { Case { 4000, 3000, 1.0 / 16, 250, 187 }, Case { 100, 100, 1.0, 100, 100 },
             Case { 32760, 32760, 1.0 / 32, 1023, 1023 } }) {
        doc.Reset(c.canvasW, c.canvasH);
        doc.SetPreviewSize(200, 150);
        EXPECT_EQ(doc.reducedScale, c.scale) << c.canvasW;
        EXPECT_EQ(doc.reducedImage.width, c.reducedW) << c.canvasW;
        EXPECT_EQ(doc.reducedImage.height, c.reducedH) << c.canvasW;
        // The preview image takes the requested width itself, whatever the reduced size is.
        EXPECT_EQ(doc.previewImage.width, 200);
    }
}

TEST_F(CMangaEngineTest, PreviewSizeResizesVectorCaches)
{
    doc.NewCanvas(4000, 3000, TLayerKind::Vector);
    // The layer exists before the preview size is set, so its cache has to be resized afterwards.
    // It follows the reduced image, 250 x 187, and not the 200 x 150 asked for.
    doc.SetPreviewSize(200, 150);
    EXPECT_EQ(doc.GetActiveLayer()->vectorCache.width, 250);
    EXPECT_EQ(doc.GetActiveLayer()->vectorCache.height, 187);
}

TEST_F(CMangaEngineTest, DirtyRectangleGrowsFromNull)
{
    doc.Reset(300, 200);
    doc.SetAllDirty();
    EXPECT_EQ(doc.dirtyRect, NRECT(0, 0, 300, 200));
    // After Clear the first rectangle is taken as it is. Joining it with an empty one at 0, 0
    // would stretch it to the origin.
    doc.dirtyRect.Clear();
    doc.AddDirtyRect(10, 20, 5, 5);
    doc.AddDirtyRect(100, 20, 5, 10);
    // The union runs from x 10 to 105 and y 20 to 30 with the ends excluded, hence 95 x 10.
    EXPECT_EQ(doc.dirtyRect, NRECT(10, 20, 95, 10));
}

TEST_F(CMangaEngineTest, SidePagesStopAtEight)
{
    CImage32 image(4, 3);
    image.Fill(0xff000000);
    for (int32_t i = 0; i < CMangaEngine::kMaxSidePages; ++i)
        ASSERT_NE(doc.AddSidePageImage(image), nullptr) << i;
    // The limit of eight holds for empty side pages as well as for those made from an image.
    EXPECT_EQ(doc.AddSidePage(), nullptr);
    EXPECT_EQ(doc.GetSidePageImageCount(), 8);
    EXPECT_EQ(doc.GetSidePageImage(7)->Image().Width(), 4);
    // An index equal to the count, or a negative one, gives null.
    EXPECT_EQ(doc.GetSidePageImage(8), nullptr);
    EXPECT_EQ(doc.GetSidePageImage(-1), nullptr);
    doc.ClearSidePages();
    EXPECT_EQ(doc.GetSidePageImageCount(), 0);
    EXPECT_EQ(doc.GetSidePageImage(0), nullptr);
}

TEST_F(CMangaEngineTest, ClearOverlayEmptiesBothCompositeCaches)
{
    doc.Reset(300, 200);
    // FillRow creates the row and returns it for writing, while Row gives null for a row that is
    // not there. 299 is the last column.
    doc.compositeRows.FillRow(5)[299] = 0xff102030;
    ASSERT_NE(doc.compositeRows.Row(5), nullptr);
    doc.compositeTiles.SetPixel(1, 1, 0xffffffff);
    doc.ClearOverlay();
    EXPECT_EQ(doc.compositeRows.Row(5), nullptr);
    EXPECT_EQ(doc.compositeTiles.CountTiles(), 0);
}

TEST_F(CMangaEngineTest, NewFromImageCopiesTheSource)
{
    CImageTile32 tiles;
    tiles.Resize(300, 140);
    tiles.SetPixel(299, 139, 0xff123456);
    doc.NewFromImage32(tiles);
    const CMangaLayer& layer = *doc.GetActiveLayer();
    EXPECT_EQ(doc.width, 300);
    EXPECT_EQ(doc.height, 140);
    EXPECT_TRUE(test::SamePixels(layer.pixels32, tiles));
    // The snapshot is due after an import as after any activation, so it is settled before it is
    // compared.
    doc.SettleSnapshot();
    EXPECT_TRUE(test::SamePixels(doc.snapshot32, tiles));
    EXPECT_TRUE(layer.IsHistogramOwed()) << "counted when first read";
    layer.SettleHistogram();
    EXPECT_EQ(layer.valueHistogram[0x12], 1u);
    // Unlike the histogram, the reduced levels are ready without being asked for. At half size the
    // one pixel still takes one tile.
    EXPECT_EQ(layer.mipmap32.Level(1)->CountTiles(), 1) << "levels built";
}

// Makes a page from an image wider than high, marked near two opposite
// corners, and checks that the page has the image's size and a layer of its
// depth holding it; the taking ways leave the source empty.
template <class Tile, class Make>
void ExpectPageFromImage(CMangaEngine& doc, TLayerKind kind, Tile CMangaLayer::*pixels, typename Tile::Pixel a,
    typename Tile::Pixel b, bool takes, Make make)
{
    SCOPED_TRACE(testing::Message() << "depth " << static_cast<int>(kind));
    // A taking call empties source, so kept holds the same pixels to compare with afterwards.
    Tile source, kept;
    for (Tile* t : { &source, &kept }) {
        t->Resize(300, 140);
        // Marks near opposite corners of an image wider than high reveal swapped sides, a mirrored
        // copy or a lost edge tile.
        t->SetPixel(299, 139, a);
        t->SetPixel(7, 3, b);
    }
    // make receives source by reference and may empty it. A false result ends this helper at once,
    // before the layer is read.
    ASSERT_TRUE(make(doc, source));
    EXPECT_EQ(doc.width, 300);
    EXPECT_EQ(doc.height, 140);
    const CMangaLayer& layer = *doc.GetActiveLayer();
    EXPECT_EQ(layer.kind, kind);
    EXPECT_TRUE(test::SamePixels(layer.*pixels, kept));
    // Width 0 shows that the pixels were taken over. A copying call must leave the source at 300.
    EXPECT_EQ(source.Width(), takes ? 0 : 300);
}

TEST_F(CMangaEngineTest, EveryPageFromAnImageTakesItsSizeDepthAndPixels)
{
    using E = CMangaEngine;
    // All six imports go into the same page, so each must fully replace the size, depth and layer
    // of the one before.
    for (const bool takes : { false, true }) {
        SCOPED_TRACE(takes ? "taken" : "copied");
        ExpectPageFromImage(doc, TLayerKind::Bits32, &CMangaLayer::pixels32, 0xff123456u, 0x80402010u, takes,
            [takes](E& d, CImageTile32& s) { return takes ? d.NewTakingImage32(s) : d.NewFromImage32(s); });
        ExpectPageFromImage(doc, TLayerKind::Bits8, &CMangaLayer::pixels8, uint8_t { 77 }, uint8_t { 200 }, takes,
            [takes](E& d, CImageTile8& s) { return takes ? d.NewTakingImage8(s) : d.NewFromImage8(s); });
        // A set 1-bit pixel can only be 1, so both marks have the same value.
        ExpectPageFromImage(doc, TLayerKind::Bits1, &CMangaLayer::pixels1, uint8_t { 1 }, uint8_t { 1 }, takes,
            [takes](E& d, CImageTile1& s) { return takes ? d.NewTakingImage1(s) : d.NewFromImage1(s); });
    }
}

TEST_F(CMangaEngineTest, NewFromOneBitImageBuildsItsLevelsAndThumbnail)
{
    // Zoomed out the view draws from the levels, and the layer list shows
    // the thumbnail: both must hold the imported dots at once.
    CImageTile1 bits;
    bits.Resize(300, 140);
    bits.Fill(1);
    doc.NewFromImage1(bits);
    const CMangaLayer& layer = *doc.GetActiveLayer();
    EXPECT_EQ(layer.kind, TLayerKind::Bits1);
    EXPECT_TRUE(test::SamePixels(layer.pixels1, bits));
    // Level 1 is half the size, 150 x 70, making 149, 69 its last pixel. The levels of a 1-bit
    // layer hold grey coverage, so a block full of dots reads 255.
    EXPECT_EQ(layer.mipmap1.Level(1)->GetPixel(149, 69), 255);
    ASSERT_GT(layer.thumbnailMask.width, layer.thumbnailMask.height);
    // The far corner is checked because a thumbnail filled only in part would show there first.
    EXPECT_EQ(layer.thumbnailMask.GetPixel(layer.thumbnailMask.width - 1, layer.thumbnailMask.height - 1), 255);
}

TEST_F(CMangaEngineTest, NewFromBitmapMakesTilesOnlyWhereSomethingIsSet)
{
    // 300 columns span three tiles. The only set pixel, at x 200, lies in the middle one, so the
    // two blank tiles must not be created.
    CImage8 grey(300, 10);
    grey.Fill(0);
    grey.SetPixel(200, 3, 77);
    doc.NewFromBitmap8(grey);
    EXPECT_EQ(doc.GetActiveLayer()->kind, TLayerKind::Bits8);
    EXPECT_TRUE(test::SamePixels(doc.GetActiveLayer()->pixels8, grey));
    EXPECT_EQ(doc.GetActiveLayer()->pixels8.CountTiles(), 1);

    // Rows of a 1-bit image end in padding bits; they stay out of the tile.
    CImage1 bits;
    // 130 columns reach two pixels into the second tile. Column 129 is pixel 1 of that tile and
    // must be set, while pixel 2 is already past the image and must stay 0.
    bits.Resize(130, 2);
    bits.Fill(1);
    doc.NewFromBitmap1(bits);
    const CImageTile1& tiles = doc.GetActiveLayer()->pixels1;
    EXPECT_TRUE(test::SamePixels(tiles, bits));
    EXPECT_EQ(tiles.FindTile(1, 0)->GetPixel(1, 0), 1);
    EXPECT_EQ(tiles.FindTile(1, 0)->GetPixel(2, 0), 0);

    CImage32 colour(3, 2);
    colour.Fill(0xff00ff00);
    doc.NewFromBitmap32(colour);
    EXPECT_TRUE(test::SamePixels(doc.GetActiveLayer()->pixels32, colour));
}

TEST_F(CMangaEngineTest, CopyLayoutMakesEmptyLayersAndSelectionsLikeTheSource)
{
    MakeLayers(3);
    doc.SetDPI(350);
    doc.SetFilePath("/tmp/page.mdp");
    CMangaEngine copy(nullptr, &system);
    copy.CopyLayout(doc);
    EXPECT_EQ(copy.GetLayerCount(), 3);
    EXPECT_EQ(copy.selections.objects.GetCount(), 1);
    EXPECT_EQ(copy.width, 300);
    EXPECT_EQ(copy.GetDPI(), 350);
    EXPECT_EQ(copy.GetFilePath(), "/tmp/page.mdp");
    // The id counter is copied too, so layers added to the copy go on from 3 and do not repeat an
    // id.
    EXPECT_EQ(copy.layerIdCounter, 3);
    // The layers belong to the copy, not to the page they were modelled on.
    EXPECT_EQ(copy.GetLayer(1)->owner, &copy);
    EXPECT_EQ(copy.GetLayer(1)->pixels32.Width(), 0) << "contents come from the packer";
    // The serial tells pages apart, so it is not part of the copied layout.
    EXPECT_NE(copy.GetSerial(), doc.GetSerial());
}

// Mend: counts in 64 bits. One full 32760 x 32760 32-bit layer is 65536
// tiles of 64 KiB, 4 GiB, which a 32-bit count wraps to 0.
TEST_F(CMangaEngineTest, MemoryCountsAreSixtyFourBit)
{
    // These three checks run at compile time, and decltype does not evaluate the calls inside it.
    // At 128 pixels a tile, 32760 needs 256 tiles a side, giving the 256 * 256 in the last one.
    static_assert(std::is_same_v<decltype(doc.GetMemoryUsage()), int64_t>);
    static_assert(std::is_same_v<decltype(std::declval<CMangaLayer>().GetMemorySize()), int64_t>);
    static_assert(TileMemory(256 * 256, kTileBytes32) == int64_t { 4 } << 30);

    doc.Reset(300, 200);
    // The empty page is the base that later counts are compared with. 75 x 50 is the page at a
    // quarter size, with 4 bytes a pixel.
    const int64_t empty = doc.GetMemoryUsage();
    // Two preview images (1 x 1 and 75 x 50) and no tiles.
    EXPECT_EQ(empty, 4 + 75 * 4 * 50);
    doc.NewCanvas(300, 200, TLayerKind::Bits32);
    CMangaLayer& layer = *doc.GetActiveLayer();
    layer.pixels32.SetPixel(0, 0, 0xff000000);
    // Column 200 lies in the second tile, so the layer holds two tiles of 128 * 128 * 4 = 65536
    // bytes.
    layer.pixels32.SetPixel(200, 0, 0xff000000);
    layer.UpdateAllCaches();
    // This only makes the snapshot due. The count below therefore has no snapshot tiles yet, and
    // they appear after SettleSnapshot.
    doc.SnapshotActiveLayer();
    // Two layer tiles, one tile in each of levels 1 to 3 (below them the
    // lone pixels have faded to nothing), the 1 x 1 view cache; the page
    // adds the two snapshot tiles once a stroke has taken the snapshot.
    EXPECT_EQ(layer.GetMemorySize(), 2 * 65536 + 3 * 65536 + 4);
    EXPECT_EQ(doc.GetMemoryUsage(), empty + layer.GetMemorySize());
    doc.SettleSnapshot();
    EXPECT_EQ(doc.GetMemoryUsage(), empty + layer.GetMemorySize() + 2 * 65536);
}

TEST(EngineBusy, IsTheFlagOfTheSettingsEveryPageShares)
{
    CMangaSystem system;
    EXPECT_FALSE(IsEngineBusy(&system));
    system.busy = true;
    EXPECT_TRUE(IsEngineBusy(&system));
    // Null settings count as not busy, so callers without settings need no check of their own.
    EXPECT_FALSE(IsEngineBusy(nullptr));
}

} // namespace
} // namespace kiln
