// A layer's operations on its selected objects, its predicates, its
// histograms and the reduction to the smallest depth.
#include "engine/CMangaLayer.h"

#include <vector>

#include "engine/CMangaVector.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

// A vector layer of `count` rectangles, the flags as listed selected.
void MakeObjects(CMangaLayer& layer, int32_t count, std::vector<int32_t> selected)
{
    // Turns the layer into a vector layer and appends the rectangles one by one. Callers pass a
    // layer without objects, so the indices run from 0 to count - 1. Selecting goes through
    // SelectVectors, which also makes the first listed object the current one.
    layer.kind = TLayerKind::Vector;
    for (int32_t i = 0; i < count; ++i)
        layer.vectors.InsertNew(i)->prop.kind = TMangaVectorKind::Rect;
    layer.SelectVectors(selected);
}

// Lists the selected indices in ascending order. It reads the flags, a list kept parallel to the
// objects, so a flag left over from a deleted object would show up as well.
std::vector<int32_t> Selected(const CMangaLayer& layer)
{
    std::vector<int32_t> out;
    for (int32_t i = 0; i < layer.vectors.flags.GetCount(); ++i) {
        if (*layer.vectors.flags.Get(i))
            out.push_back(i);
    }
    return out;
}

TEST(LayerObjects, InsertPositionFollowsSelectionOrCurrentObject)
{
    CMangaLayer layer;
    layer.kind = TLayerKind::Vector;
    EXPECT_EQ(layer.GetVectorInsertPos(), 0);
    MakeObjects(layer, 10, { 3, 7 });
    // With several objects selected the new one goes directly above the highest: 7 + 1 = 8.
    EXPECT_EQ(layer.GetVectorInsertPos(), 8);
    // The flag and the current index are set directly in their lists, so that object 3 is selected
    // while 5 is current. The result 5 + 1 = 6 shows which of the two counts.
    layer.vectors.flags.SetAt(7, false);
    layer.vectors.objects.SetCurrent(5);
    EXPECT_EQ(layer.GetVectorInsertPos(), 6) << "one selected: above the current object";
}

TEST(LayerObjects, SelectedKindIsCommonToAllSelectedObjects)
{
    CMangaLayer layer;
    // Scene3D is none of the kinds used below, so it reveals whether the call has written to the
    // variable.
    TMangaVectorKind kind = TMangaVectorKind::Scene3D;
    EXPECT_FALSE(layer.GetSelectedVectorKind(kind)) << "raster layer";
    MakeObjects(layer, 4, {});
    layer.vectors.ClearSelection();
    // Having nothing selected counts as success, yet the output is not written. Callers must give
    // the variable a value first.
    EXPECT_TRUE(layer.GetSelectedVectorKind(kind));
    EXPECT_EQ(kind, TMangaVectorKind::Scene3D) << "no selection leaves the byte alone";
    layer.vectors.objects.Get(2)->prop.kind = TMangaVectorKind::Text;
    layer.SelectVectors({ 0, 1 });
    EXPECT_TRUE(layer.GetSelectedVectorKind(kind));
    EXPECT_EQ(kind, TMangaVectorKind::Rect);
    // Object 1 is a rectangle and object 2 a text, so there is no common kind to report.
    layer.SelectVectors({ 1, 2 });
    EXPECT_FALSE(layer.GetSelectedVectorKind(kind));
}

TEST(LayerObjects, DeletingKeepsCurrentInLineAndSkipsStrangers)
{
    CMangaLayer layer;
    MakeObjects(layer, 5, { 1, 3 });
    // Kept only to compare addresses: the object is deleted below, and the pointer must not be
    // followed after that.
    CMangaVector* second = layer.vectors.objects.Get(1);
    CMangaVector stranger;
    // A pointer to an object that is not in this layer is ignored, and the count stays at 5.
    layer.DeleteVectors({ &stranger });
    EXPECT_EQ(layer.vectors.objects.GetCount(), 5);
    layer.DeleteSelectedVectors();
    ASSERT_EQ(layer.vectors.objects.GetCount(), 3);
    // Objects and flags have to shrink together, or later flags would belong to the wrong objects.
    EXPECT_EQ(layer.vectors.flags.GetCount(), 3);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_NE(layer.vectors.objects.Get(i), second);
    // The current object is selected once nothing else is.
    EXPECT_EQ(Selected(layer), std::vector<int32_t> { layer.vectors.objects.GetCurrentIndex() });

    // Index 99 is out of range and is skipped without spoiling the rest of the selection.
    layer.SelectVectors({ 0, 2, 99 });
    EXPECT_EQ(Selected(layer), (std::vector<int32_t> { 0, 2 }));
    // The first listed object became current and, being selected, stays so.
    EXPECT_EQ(layer.vectors.objects.GetCurrentIndex(), 0);
}

TEST(LayerObjects, MovableAndPointPredicates)
{
    CMangaLayer layer;
    EXPECT_TRUE(layer.IsRaster());
    EXPECT_TRUE(layer.IsMovable());
    EXPECT_FALSE(layer.HasSelectedPointVector());
    layer.prop.locked = true;
    EXPECT_FALSE(layer.IsMovable());
    layer.prop.locked = false;

    // Only object 0 is selected; the loop below changes that object, and the other remains a plain
    // rectangle.
    MakeObjects(layer, 2, { 0 });
    EXPECT_FALSE(layer.IsRaster());
    CMangaVector& first = *layer.vectors.objects.Get(0);
    // The two answers are independent. A visible Comic object cannot be moved, and a hidden Poly
    // cannot either but still counts as a point object, so visibility matters for moving only.
    struct Case {
        TMangaVectorKind kind;
        bool visible, movable, point;
    };
    for (const Case& c :
        { Case { TMangaVectorKind::Rect, true, true, false }, Case { TMangaVectorKind::Comic, true, false, false },
            Case { TMangaVectorKind::Poly, false, false, true }, Case { TMangaVectorKind::Line, true, true, true } }) {
        first.prop.kind = c.kind;
        first.prop.visible = c.visible;
        EXPECT_EQ(layer.IsMovable(), c.movable) << int(c.kind);
        EXPECT_EQ(layer.HasSelectedPointVector(), c.point) << int(c.kind);
    }
    // The loop ended on a visible Line, which is a point object, so the lock alone turns the
    // answer to false.
    layer.prop.locked = true;
    EXPECT_FALSE(layer.HasSelectedPointVector());
}

TEST(LayerObjects, FirstTileCentreIsThatOfTheKindsFirstStoredTile)
{
    CMangaLayer layer;
    layer.pixels32.Resize(600, 400);
    layer.pixels8.Resize(600, 400);
    layer.pixels1.Resize(600, 400);
    EXPECT_EQ(layer.FirstTileCentre(), (IPOINT { 0, 0 })) << "no tile";
    // Rows first: tile (4, 1) comes before tile (1, 2).
    layer.pixels32.SetPixel(150, 300, 0x10203040);
    layer.pixels32.SetPixel(520, 200, 0x10203040);
    layer.pixels8.SetPixel(300, 10, 5);
    layer.pixels1.SetPixel(10, 390, 1);
    // The centre is the tile index * 128 + 64. Pixel (520, 200) is in tile (4, 1), giving 576 and
    // 192. Pixel (10, 390) is in tile (0, 3), giving 64 and 448; that is below the layer's height
    // of 400, so the centre is not clamped to the layer. A vector layer gives (0, 0) even though
    // tiles exist.
    struct Case {
        TLayerKind kind;
        IPOINT centre;
    } cases[] = { { TLayerKind::Bits32, { 576, 192 } }, { TLayerKind::Bits8, { 320, 64 } },
        { TLayerKind::Bits1, { 64, 448 } }, { TLayerKind::Vector, { 0, 0 } } };
    for (const Case& c : cases) {
        layer.kind = c.kind;
        EXPECT_EQ(layer.FirstTileCentre(), c.centre) << int(c.kind);
    }
}

TEST(LayerHistogram, CountsChannelsOfVisiblePixelsAndEveryAllocatedValue)
{
    CMangaLayer layer;
    layer.pixels32.Resize(128, 128);
    layer.pixels32.SetPixel(3, 3, 0xff0a0ac8u); // red 10, green 10, blue 200
    layer.UpdateHistogram();
    // Each channel counts on its own in the one table: red and green both add to entry 10, blue to
    // entry 200.
    EXPECT_EQ(layer.valueHistogram[10], 2u);
    EXPECT_EQ(layer.valueHistogram[200], 1u);
    EXPECT_EQ(layer.valueHistogram[0], 0u) << "transparent pixels are not counted";

    CMangaLayer grey;
    grey.kind = TLayerKind::Bits8;
    grey.pixels8.Resize(300, 300);
    // Writing 1 and then 0 allocates a single tile that holds only zeros. Its 128 * 128 = 16384
    // values are counted, not the 90,000 of the whole layer, since tiles that were never allocated
    // add nothing.
    grey.pixels8.SetPixel(0, 0, 1);
    grey.pixels8.SetPixel(0, 0, 0);
    grey.MarkChanged();
    grey.UpdateHistogram();
    // UpdateHistogram clears the mark that MarkChanged has set.
    EXPECT_FALSE(grey.IsChanged());
    EXPECT_EQ(grey.valueHistogram[0], 16384u);
}

// A 32-bit 200 x 200 layer with the given pixels at (10 + i, 150).
CMangaLayer* Layer32(CMangaLayer& layer, std::initializer_list<uint32_t> pixels)
{
    // The given pixels fall in tile (0, 1) and the transparent one in tile (1, 0). The latter must
    // neither prevent a reduction by its colour nor leave a tile in the result.
    layer.pixels32.Resize(200, 200);
    int32_t x = 10;
    for (uint32_t p : pixels)
        layer.pixels32.SetPixel(x++, 150, p);
    layer.pixels32.SetPixel(190, 10, 0x00ff00ffu); // transparent: ignored
    return &layer;
}

TEST(LayerReduceDepth, TakesTheSmallestDepthThatKeepsThePicture)
{
    struct Case {
        std::initializer_list<uint32_t> pixels;
        bool reduced;
        TLayerKind kind;
        uint32_t colour;
        int32_t value; // of the first pixel in the new depth
    };
    // One colour at full alpha fits 1 bit. One colour with differing alpha needs 8 bits: the alpha
    // becomes the value, 0x40 in the third case, and the colour moves to prop.color with full
    // alpha. Two colours cannot be reduced. A layer without visible pixels becomes 1-bit and keeps
    // the colour it had.
    const Case cases[] = {
        { { 0xff000000u, 0xff000000u }, true, TLayerKind::Bits1, 0xff000000u, 1 },
        { { 0xff000000u, 0x80000000u }, true, TLayerKind::Bits8, 0xff000000u, 255 },
        { { 0x40336699u }, true, TLayerKind::Bits8, 0xff336699u, 0x40 },
        { { 0xff000000u, 0xffff0000u }, false, TLayerKind::Bits32, 0xff123456u, 0 },
        { {}, true, TLayerKind::Bits1, 0xff123456u, 0 },
    };
    for (const Case& c : cases) {
        CMangaLayer layer;
        layer.prop.color = 0xff123456u;
        Layer32(layer, c.pixels);
        EXPECT_EQ(layer.ReduceDepth(), c.reduced);
        EXPECT_EQ(layer.kind, c.kind);
        EXPECT_EQ(layer.prop.color, c.colour);
        if (!c.reduced) {
            EXPECT_EQ(layer.pixels32.GetPixel(11, 150), 0xffff0000u);
            continue;
        }
        EXPECT_EQ(layer.pixels32.CountTiles(), 0);
        if (c.kind == TLayerKind::Bits1) {
            EXPECT_EQ(layer.pixels1.Width(), 200);
            EXPECT_EQ(layer.pixels1.GetPixel(10, 150), c.value);
            EXPECT_EQ(layer.pixels1.CountTiles(), c.pixels.size() ? 1 : 0);
            EXPECT_EQ(layer.mipmap1.Level(1)->Width(), 100);
        } else {
            EXPECT_EQ(layer.pixels8.GetPixel(10, 150), c.value);
            // The first pixel at (10, 150) belongs to (5, 75) on the half-size level.
            EXPECT_GT(layer.mipmap8.Level(1)->GetPixel(5, 75), 0) << "levels rebuilt";
        }
    }

    CMangaLayer grey;
    grey.kind = TLayerKind::Bits8;
    grey.pixels8.Resize(100, 100);
    grey.pixels8.SetPixel(5, 5, 255);
    grey.pixels8.SetPixel(6, 5, 128);
    // The value 128 cannot be held in 1 bit. Once it is set to 0, only 0 and 255 remain and the
    // same layer can be reduced, keeping its own colour.
    EXPECT_FALSE(grey.ReduceDepth());
    EXPECT_EQ(grey.kind, TLayerKind::Bits8);
    grey.pixels8.SetPixel(6, 5, 0);
    grey.prop.color = 0xff0000ffu;
    EXPECT_TRUE(grey.ReduceDepth());
    EXPECT_EQ(grey.kind, TLayerKind::Bits1);
    EXPECT_EQ(grey.pixels1.GetPixel(5, 5), 1);
    EXPECT_EQ(grey.pixels8.CountTiles(), 0);
    EXPECT_EQ(grey.prop.color, 0xff0000ffu);
    EXPECT_FALSE(grey.ReduceDepth()) << "1-bit layers stay";
}

// Every pixel keeps its place in the new depth, across tile edges: the
// top band of tiles is covered whole, the band below holds a few pixels
// on the tiles' first and last rows and columns, and everything else stays
// empty.
TEST(LayerReduceDepth, EveryPixelKeepsItsPlaceAcrossTiles)
{
    // Neither side is a multiple of 128: the last tile column is 44 pixels wide and the last row 4
    // high, so partly used tiles are covered too.
    constexpr int32_t w = 300, h = 260;
    const auto covered = [](int32_t x, int32_t y) {
        return y < 128 || (x == 127 && y == 128) || (x == 128 && y == 255) || (x == 255 && y == 200)
            || (x == 0 && y == 129);
    };
    struct Case {
        const char* what;
        bool from8;
        bool twoLevels;
        TLayerKind kind;
    };
    const Case cases[] = {
        { "32 to 1", false, true, TLayerKind::Bits1 },
        { "32 to 8", false, false, TLayerKind::Bits8 },
        { "8 to 1", true, true, TLayerKind::Bits1 },
    };
    // The alpha (or 8-bit value) of a covered pixel, partial unless the
    // case is of two levels; an 8-bit result holds it as it was.
    const auto alpha
        = [](const Case& c, int32_t x, int32_t y) { return c.twoLevels ? 255 : 1 + (x * 7 + y * 3) % 254; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMangaLayer layer;
        layer.kind = c.from8 ? TLayerKind::Bits8 : TLayerKind::Bits32;
        if (c.from8)
            layer.pixels8.Resize(w, h);
        else
            layer.pixels32.Resize(w, h);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                if (covered(x, y)) {
                    // For 32-bit input the value becomes the alpha over one common colour, without
                    // which no reduction would be possible: 86 gives 0x56336699.
                    const auto a = static_cast<uint32_t>(alpha(c, x, y));
                    if (c.from8)
                        layer.pixels8.SetPixel(x, y, static_cast<uint8_t>(a));
                    else
                        layer.pixels32.SetPixel(x, y, a << 24 | 0x336699u);
                }
        ASSERT_TRUE(layer.ReduceDepth());
        ASSERT_EQ(layer.kind, c.kind);
        int wrong = 0;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const int want = !covered(x, y) ? 0 : c.kind == TLayerKind::Bits1 ? 1 : alpha(c, x, y);
                const int got
                    = c.kind == TLayerKind::Bits1 ? layer.pixels1.GetPixel(x, y) : layer.pixels8.GetPixel(x, y);
                // Every mismatch is counted, but only the first five are reported, so that a
                // general failure does not print up to 78,000 lines.
                if (got != want && ++wrong <= 5)
                    ADD_FAILURE() << "at " << x << "," << y << ": " << got << " for " << want;
            }
        EXPECT_EQ(wrong, 0);
    }
}

} // namespace
} // namespace kiln
