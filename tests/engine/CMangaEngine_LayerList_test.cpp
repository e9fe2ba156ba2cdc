/*
 * Checks the edits of a document's lists: layers, selections and vector objects, with the merging,
 * linking and font listing that work across layers. Tests build a page bottom-up, act on the
 * active layer or an index, then compare ids, groups, pixels or the selection. Adding and merging
 * must leave the right layer active, and a refused add must leave the counts as they were. Ids and
 * default names come from one counter that Reset starts again, which is why the expected ids begin
 * at 1 on each new page.
 */
#include "engine/CMangaEngine.h"

#include <cstdint>
#include <string>
#include <vector>

#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaVector.h"
#include "engine/IVectorObjectOps.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "image/TBltInfo32.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

class LayerListTest : public ::testing::Test {
protected:
    CMangaSystem system;
    CMangaEngine doc { nullptr, &system };

    // Layers of the kinds bottom-up, the top one active.
    void MakePage(std::initializer_list<TLayerKind> kinds)
    {
        // Empties the layer list and restarts the ids, so one test can build several pages in
        // turn.
        doc.Reset(300, 200);
        // An inserted layer becomes the active one, so the next goes on top of it and the list
        // order matches the argument order.
        for (TLayerKind kind : kinds)
            doc.InsertLayer(doc.GetActiveLayerIndex() + 1, kind);
    }
    // Index 0 is the bottom layer, so the ids read from the bottom up.
    std::vector<int32_t> Ids() const
    {
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < doc.GetLayerCount(); ++i)
            ids.push_back(doc.GetLayer(i)->id);
        return ids;
    }
    // A group of -1 means that the layer is linked to nothing.
    std::vector<int32_t> Groups() const
    {
        std::vector<int32_t> groups;
        for (int32_t i = 0; i < doc.GetLayerCount(); ++i)
            groups.push_back(doc.GetLayer(i)->group);
        return groups;
    }
};

TEST_F(LayerListTest, AddInsertsAboveTheActiveLayerWithTheNextIdAndName)
{
    doc.Reset(300, 200);
    int32_t index = -1;
    CMangaLayer* first = doc.AddLayer8(&index);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(first->prop.name, "图层1");
    EXPECT_EQ(first->kind, TLayerKind::Bits8);
    EXPECT_EQ(first->pixels8.Width(), 300);

    MakePage({ TLayerKind::Bits32, TLayerKind::Bits32, TLayerKind::Bits32, TLayerKind::Bits32 });
    // With layer 1 active the new layer lands at index 2 and takes id 5, giving 1, 2, 5, 3, 4. The
    // three adds after it stack at 3, 4 and 5, because each new layer becomes active.
    doc.SetActiveLayer(1);
    CMangaLayer* added = doc.AddLayer8(&index);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(Ids(), (std::vector<int32_t> { 1, 2, 5, 3, 4 }));
    EXPECT_EQ(doc.GetActiveLayer(), added);
    EXPECT_EQ(doc.layers.CountSelected(), 1);
    EXPECT_EQ(added->prop.name, "图层5");

    EXPECT_EQ(doc.AddLayer1(&index)->kind, TLayerKind::Bits1);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(doc.AddLayer32(&index)->kind, TLayerKind::Bits32);
    CMangaLayer* vector = doc.AddVectorLayer(&index);
    EXPECT_EQ(vector->kind, TLayerKind::Vector);
    // A vector layer records the page size in fields of its own instead of in a pixel image.
    EXPECT_EQ(vector->vectorWidth, 300);
    EXPECT_EQ(index, 5);
}

TEST_F(LayerListTest, The257thAddFailsAndStillReportsItsPosition)
{
    doc.Reset(20, 20);
    for (int32_t i = 0; i < CMangaEngine::kMaxLayers; ++i)
        ASSERT_NE(doc.AddLayer32(nullptr), nullptr);
    doc.SetActiveLayer(10);
    // A second selected layer beside the active one. Even the add that fails brings the selection
    // back to the active layer alone.
    doc.layers.SetSelected(3, true);
    // Kept to show that a refused add or copy uses up no id.
    const int32_t counter = doc.layerIdCounter;
    int32_t index = -1;
    EXPECT_EQ(doc.AddLayer32(&index), nullptr);
    // The position is worked out before the limit stops the add: active layer 10 plus 1. A caller
    // must therefore test the returned pointer, not the index.
    EXPECT_EQ(index, 11);
    EXPECT_EQ(doc.GetLayerCount(), CMangaEngine::kMaxLayers);
    EXPECT_EQ(doc.layerIdCounter, counter);
    EXPECT_EQ(doc.layers.CountSelected(), 1);
    EXPECT_EQ(doc.GetActiveLayerIndex(), 10);
    EXPECT_EQ(doc.CopyLayer(&index), nullptr);
    EXPECT_EQ(doc.layerIdCounter, counter);
}

TEST_F(LayerListTest, CopyTakesANewIdAndNameButKeepsPixelsAndGroup)
{
    MakePage({ TLayerKind::Bits8, TLayerKind::Bits32 });
    doc.SetActiveLayer(0);
    CMangaLayer& source = *doc.GetLayer(0);
    // Name, opacity and group are set to unusual values, to tell what a copy takes over from what
    // it gets new.
    source.prop.name = "ink";
    source.prop.alpha = 100;
    source.group = 4;
    source.pixels8.SetPixel(7, 9, 200);
    int32_t index = -1;
    CMangaLayer* copy = doc.CopyLayer(&index);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(doc.GetActiveLayer(), copy);
    // Ids 1 and 2 are taken, so the copy gets 3, and its name follows that id rather than the
    // source's "ink".
    EXPECT_EQ(copy->id, 3);
    EXPECT_EQ(copy->prop.name, "图层3");
    EXPECT_EQ(copy->prop.alpha, 100);
    EXPECT_EQ(copy->group, 4);
    EXPECT_EQ(copy->kind, TLayerKind::Bits8);
    EXPECT_EQ(copy->pixels8.GetPixel(7, 9), 200);
    doc.SettleSnapshot();
    // The copy is now active, so the snapshot has to hold its pixels.
    EXPECT_EQ(doc.snapshot8.GetPixel(7, 9), 200);

    doc.Reset(20, 20);
    EXPECT_EQ(doc.CopyLayer(&index), nullptr);
    EXPECT_EQ(doc.GetLayerCount(), 0);
}

TEST_F(LayerListTest, DeleteRemovesInsideTheListOnly)
{
    MakePage({ TLayerKind::Bits32, TLayerKind::Bits8, TLayerKind::Bits1 });
    // One past the end and -1 are both ignored.
    doc.DeleteLayer(3);
    doc.DeleteLayer(-1);
    EXPECT_EQ(doc.GetLayerCount(), 3);
    doc.DeleteLayer(2);
    EXPECT_EQ(Ids(), (std::vector<int32_t> { 1, 2 }));
    // The deleted layer was the active one at the top, so the layer below becomes active and is
    // the only one selected.
    EXPECT_EQ(doc.GetActiveLayerIndex(), 1);
    EXPECT_EQ(doc.layers.CountSelected(), 1);
}

TEST_F(LayerListTest, CanMergeDownCases)
{
    // The defaults describe a layer that can be merged, so each case spells out just what departs
    // from them, in the order kind, mode, locked, clipping, visible.
    struct Layer {
        TLayerKind kind;
        TLayerBlendMode mode = TLayerBlendMode::Normal;
        bool locked = false;
        bool clipping = false;
        bool visible = true;
    };
    struct Case {
        const char* name;
        Layer lower, upper;
        bool can;
    };
    const TLayerKind k32 = TLayerKind::Bits32, k8 = TLayerKind::Bits8;
    // The lower layer comes first. Both must be of one kind, not vector, and unlocked, with a
    // normal blend mode above; a clipping layer passes only if it is 32-bit and visible.
    const Case cases[] = {
        { "two normal 32-bit", { k32 }, { k32 }, true },
        { "two vector", { TLayerKind::Vector }, { TLayerKind::Vector }, false },
        { "32 over 8", { k8 }, { k32 }, false },
        { "multiply over normal", { k32 }, { k32, TLayerBlendMode::Multiply }, false },
        { "lower locked", { k32, TLayerBlendMode::Normal, true }, { k32 }, false },
        { "upper locked", { k32 }, { k32, TLayerBlendMode::Normal, true }, false },
        { "8-bit clipping", { k8 }, { k8, TLayerBlendMode::Normal, false, true }, false },
        { "visible 32-bit clipping", { k32 }, { k32, TLayerBlendMode::Normal, false, true }, true },
        { "hidden 32-bit clipping", { k32 }, { k32, TLayerBlendMode::Normal, false, true, false }, false },
    };
    for (const Case& c : cases) {
        // Leaves the upper layer active, and CanMergeDown takes no index: it judges the active
        // layer against the one beneath.
        MakePage({ c.lower.kind, c.upper.kind });
        for (int32_t i = 0; i < 2; ++i) {
            const Layer& spec = i == 0 ? c.lower : c.upper;
            TMangaLayerProp& prop = doc.GetLayer(i)->prop;
            prop.mode = spec.mode;
            prop.locked = spec.locked;
            prop.clipping = spec.clipping;
            prop.visible = spec.visible;
        }
        EXPECT_EQ(doc.CanMergeDown(), c.can) << c.name;
    }
    // A single layer has nothing beneath it, and an empty page has no active layer.
    MakePage({ k32 });
    EXPECT_FALSE(doc.CanMergeDown());
    doc.Reset(10, 10);
    EXPECT_FALSE(doc.CanMergeDown());
}

TEST_F(LayerListTest, MergeOfBitsOrsAtTheOffsetDifferenceIgnoringOpacity)
{
    MakePage({ TLayerKind::Bits1, TLayerKind::Bits1 });
    CMangaLayer& lower = *doc.GetLayer(0);
    CMangaLayer& upper = *doc.GetLayer(1);
    lower.pixels1.SetPixel(10, 10, 1);
    upper.pixels1.SetPixel(10, 10, 1);
    upper.pixels1.SetPixel(3, 4, 1);
    // Opacity 0 would hide the ink in a blend, but bits are simply combined with OR.
    upper.prop.alpha = 0;
    // The offset difference of (5, 2) moves (10, 10) to (15, 12) and (3, 4) to (8, 6). The lower
    // layer's own bit at (10, 10) stays.
    upper.prop.ofsx = 5;
    upper.prop.ofsy = 2;
    doc.MergeDown(1);
    ASSERT_EQ(doc.GetLayerCount(), 1);
    // The lower layer object survives the merge and becomes active; the upper one leaves the list,
    // so its reference is not used again.
    EXPECT_EQ(doc.GetActiveLayer(), &lower);
    EXPECT_EQ(lower.pixels1.GetPixel(10, 10), 1);
    EXPECT_EQ(lower.pixels1.GetPixel(15, 12), 1);
    EXPECT_EQ(lower.pixels1.GetPixel(8, 6), 1);
    EXPECT_EQ(lower.pixels1.GetPixel(3, 4), 0);
    EXPECT_TRUE(doc.modified);
}

TEST_F(LayerListTest, MergeOf32And8BitsBlendsWithTheUpperOpacity)
{
    MakePage({ TLayerKind::Bits8, TLayerKind::Bits8 });
    doc.GetLayer(1)->pixels8.SetPixel(1, 1, 255);
    // Full ink at opacity 128 over an empty pixel gives 128.
    doc.GetLayer(1)->prop.alpha = 128;
    doc.MergeDown(1);
    EXPECT_EQ(doc.GetLayer(0)->pixels8.GetPixel(1, 1), 128);

    MakePage({ TLayerKind::Bits32, TLayerKind::Bits32, TLayerKind::Bits32 });
    doc.GetLayer(0)->pixels32.SetPixel(2, 2, 0xFF00FF00u);
    doc.GetLayer(1)->pixels32.SetPixel(2, 2, 0xFFFF0000u);
    doc.GetLayer(1)->pixels32.SetPixel(4, 4, 0xFFFF0000u);
    // Merges the middle layer while the top one is active. The result at index 0 becomes active
    // and the top layer stays, now at index 1.
    doc.MergeDown(1);
    EXPECT_EQ(doc.GetLayerCount(), 2);
    EXPECT_EQ(doc.GetActiveLayerIndex(), 0);
    EXPECT_EQ(doc.GetLayer(0)->pixels32.GetPixel(2, 2), 0xFFFF0000u);
    EXPECT_EQ(doc.GetLayer(0)->pixels32.GetPixel(4, 4), 0xFFFF0000u); // the alpha grows

    // A clipping layer leaves the alpha of its base as it was.
    MakePage({ TLayerKind::Bits32, TLayerKind::Bits32 });
    doc.GetLayer(0)->pixels32.SetPixel(2, 2, 0xFF00FF00u);
    doc.GetLayer(1)->pixels32.SetPixel(2, 2, 0xFFFF0000u);
    // The base is transparent here, so the clipped red must not show: only the alpha is compared,
    // as the colour of a clear pixel does not matter.
    doc.GetLayer(1)->pixels32.SetPixel(4, 4, 0xFFFF0000u);
    doc.GetLayer(1)->prop.clipping = true;
    doc.MergeDown(1);
    EXPECT_EQ(doc.GetLayer(0)->pixels32.GetPixel(2, 2), 0xFFFF0000u);
    EXPECT_EQ(doc.GetLayer(0)->pixels32.GetPixel(4, 4) >> 24, 0u);
}

// An 8-bit layer moved right only: its ink lands in the lower layer shifted
// in x alone, and the lower layer's reduced copy shows it there too.
TEST_F(LayerListTest, MergeOfAnEightBitLayerMovedRightKeepsItsRowsAndMipmap)
{
    MakePage({ TLayerKind::Bits8, TLayerKind::Bits8 });
    CMangaLayer& lower = *doc.GetLayer(0);
    CMangaLayer& upper = *doc.GetLayer(1);
    // Fills the reduced copies while the lower layer is still empty, so the checks on the
    // half-size level pass only if it is renewed after the merge.
    lower.UpdateAllCaches();
    for (int32_t y = 10; y < 14; ++y)
        for (int32_t x = 10; x < 16; ++x)
            upper.pixels8.SetPixel(x, y, 255);
    // Exactly one tile width, with no vertical move: columns 10 to 15 become 138 to 143 and rows
    // 10 to 13 stay.
    upper.prop.ofsx = 128;
    doc.MergeDown(1);
    ASSERT_EQ(doc.GetLayerCount(), 1);
    EXPECT_EQ(lower.pixels8.GetPixel(138, 10), 255);
    EXPECT_EQ(lower.pixels8.GetPixel(143, 13), 255);
    EXPECT_EQ(lower.pixels8.GetPixel(138, 9), 0);
    EXPECT_EQ(lower.pixels8.GetPixel(10, 10), 0);
    // Would hold ink if the horizontal offset were applied to the rows as well.
    EXPECT_EQ(lower.pixels8.GetPixel(138, 138), 0);
    const auto* half = lower.mipmap8.Level(1);
    ASSERT_NE(half, nullptr);
    // Coordinates halve at level 1: (138, 10) becomes (69, 5), and (143, 13) becomes (71, 6).
    EXPECT_EQ(half->GetPixel(69, 5), 255);
    EXPECT_EQ(half->GetPixel(71, 6), 255);
    // The place where the ink would be without the offset.
    EXPECT_EQ(half->GetPixel(5, 5), 0);
}

// Every tile position of a 32-bit image: absent, or its whole tile's bytes.
std::vector<std::vector<uint32_t>> TileGrid(const CImageTile32& image)
{
    std::vector<std::vector<uint32_t>> grid;
    for (int32_t r = 0; r < image.TilesDown(); ++r) {
        for (int32_t c = 0; c < image.TilesAcross(); ++c) {
            // FindTile returns null for an absent tile, while GetTile creates it. Using GetTile
            // here would make the very tiles whose absence is being compared.
            const CImage32* tile = image.FindTile(c, r);
            // Added before the test, so an absent tile keeps its place as an empty vector and
            // differs from a tile of 16384 zeros.
            grid.emplace_back();
            if (tile)
                grid.back().assign(tile->Data(), tile->Data() + 128 * 128);
        }
    }
    return grid;
}

// Each pixel a colour and an alpha of its own, transparent ones included.
void FillTileWithNoise(CImageTile32& image, int32_t column, int32_t row, uint32_t seed)
{
    // Creates the tile if it is absent, then fills the whole of it, including any part beyond the
    // image's edge.
    uint32_t* p = image.GetTile(column, row)->Data();
    for (int32_t i = 0; i < 128 * 128; ++i) {
        // Unsigned arithmetic wraps at 32 bits, so a given seed yields the same noise on each run.
        seed = seed * 1664525u + 1013904223u;
        p[i] = seed;
    }
}

// A 32-bit merge blends the upper layer's tiles straight into the lower
// layer's: pixels and tiles come out as the row blit of the upper layer at
// the offset difference leaves them, under each merge op, at partial
// opacity and offsets on and off the tile grid. The upper layer holds an
// allocated tile of zeros, which makes no tile where the lower had none.
TEST_F(LayerListTest, MergeOfNoisyThirtyTwoBitLayersLeavesWhatTheRowBlitLeaves)
{
    // The flags set up the upper layer, while op is the blit operation they should lead to; it is
    // used only for the expected image.
    struct Case {
        const char* name;
        bool clipping, masking;
        int32_t maskingType;
        BltOp op;
        int32_t dx, dy;
        uint8_t alpha;
        // The upper tile of zeros lands alone on the absent lower tile (2, 0).
        bool zerosAlone = false;
    };
    // Offset (37, -21) puts upper tile (0, 0) at columns 37 to 164, across two lower tiles, and
    // cuts its first 21 rows off at the top. Offset (128, 0) matches tiles one to one.
    const Case cases[] = {
        { "normal off the grid", false, false, 0, BltOp::NormalAlpha, 37, -21, 150 },
        { "normal a tile right", false, false, 0, BltOp::NormalAlpha, 128, 0, 200, true },
        { "clipping", true, false, 0, BltOp::Normal, -45, 60, 90 },
        { "masking", false, true, 0, BltOp::Erase, 3, 128, 255 },
        { "inverse masking", false, true, 1, BltOp::EraseInverse, 128, 5, 120 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakePage({ TLayerKind::Bits32, TLayerKind::Bits32 });
        CMangaLayer& lower = *doc.GetLayer(0);
        CMangaLayer& upper = *doc.GetLayer(1);
        // The lower layer is moved too, so using the upper layer's own offset instead of the
        // difference would shift the result.
        lower.prop.ofsx = 5;
        lower.prop.ofsy = -3;
        upper.prop.ofsx = 5 + c.dx;
        upper.prop.ofsy = -3 + c.dy;
        upper.prop.alpha = c.alpha;
        upper.prop.clipping = c.clipping;
        upper.prop.masking = c.masking;
        upper.prop.maskingType = c.maskingType;
        // Only two lower tiles exist, so the upper ink falls both on existing tiles and on places
        // where one must be made.
        FillTileWithNoise(lower.pixels32, 0, 0, 1);
        FillTileWithNoise(lower.pixels32, 1, 1, 2);
        FillTileWithNoise(upper.pixels32, 0, 0, 3);
        FillTileWithNoise(upper.pixels32, 0, 1, 4);
        FillTileWithNoise(upper.pixels32, 1, 1, 5);
        // Called only for its effect of allocating a tile of zeros.
        upper.pixels32.GetTile(1, 0);
        CImageTile32 expected;
        // Has to be taken before MergeDown, which changes the lower layer's pixels.
        expected.Assign(lower.pixels32);
        TBltInfo32 info;
        info.op = c.op;
        info.opacity = c.alpha;
        // Draws the whole upper image at the offset difference; the source rectangle starts at (0,
        // 0).
        expected.Blt(info, c.dx, c.dy, upper.pixels32, 0, 0, upper.pixels32.Width(), upper.pixels32.Height());

        doc.MergeDown(1);
        ASSERT_EQ(doc.GetLayerCount(), 1);
        EXPECT_EQ(TileGrid(lower.pixels32), TileGrid(expected));
        if (c.zerosAlone) {
            // With a shift of 128, upper tile (1, 0) lands on (2, 0) and nothing else does. Its
            // zeros must not create a tile there.
            EXPECT_EQ(lower.pixels32.FindTile(2, 0), nullptr);
        }
    }
}

TEST_F(LayerListTest, MergeIgnoresTheBottomAndIndicesOutsideTheList)
{
    MakePage({ TLayerKind::Bits8, TLayerKind::Bits8 });
    // The bottom layer has nothing to merge into; 2 is one past the end.
    for (int32_t index : { 0, 2, -1 }) {
        doc.MergeDown(index);
        EXPECT_EQ(doc.GetLayerCount(), 2) << index;
    }
    doc.Reset(10, 10);
    doc.MergeDown(0);
    EXPECT_EQ(doc.GetLayerCount(), 0);
}

TEST_F(LayerListTest, SelectionsAppendUpToSixteen)
{
    doc.Reset(50, 40);
    int32_t index = -1;
    CMangaSelect* added = doc.AddSelection(&index);
    ASSERT_NE(added, nullptr);
    // The first added selection gets index 1, as a reset document already holds one.
    EXPECT_EQ(index, 1);
    EXPECT_EQ(doc.GetActiveSelection(), added);
    EXPECT_EQ(added->owner, &doc);
    EXPECT_EQ(added->mask.Width(), 50);
    EXPECT_EQ(doc.selections.CountSelected(), 1);
    while (doc.selections.objects.GetCount() < CMangaEngine::kMaxSelections)
        doc.AddSelection(nullptr);
    index = -1;
    EXPECT_EQ(doc.AddSelection(&index), nullptr);
    // Unlike a refused layer add, a refused selection leaves the caller's index untouched.
    EXPECT_EQ(index, -1);
}

TEST_F(LayerListTest, VectorObjectsGoOnlyIntoVectorLayersWithRoom)
{
    MakePage({ TLayerKind::Bits32, TLayerKind::Vector });
    // A pixel layer and a null layer are both turned down with null.
    EXPECT_EQ(doc.AddVectorObject(doc.GetLayer(0), 0), nullptr);
    EXPECT_EQ(doc.AddVectorObject(nullptr, 0), nullptr);
    CMangaLayer& layer = *doc.GetLayer(1);
    CMangaVector* first = doc.AddVectorObject(&layer, 0);
    // Inserting at 0 pushes the first object to index 1.
    CMangaVector* front = doc.AddVectorObject(&layer, 0);
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->owner, &doc);
    EXPECT_EQ(layer.vectors.objects.Get(0), front);
    EXPECT_EQ(layer.vectors.objects.Get(1), first);
    // The layer index comes first, then the object's index in that layer; either one out of range
    // gives null.
    EXPECT_EQ(doc.GetVector(1, 1), first);
    EXPECT_EQ(doc.GetVector(7, 0), nullptr);
    EXPECT_EQ(doc.GetVector(1, 2), nullptr);
    EXPECT_EQ(doc.GetActiveVectors(), &layer.vectors);
    doc.SetActiveLayer(0);
    EXPECT_EQ(doc.GetActiveVectors(), nullptr);

    // The assertion also ends the loop: if an add failed early, the count would stop growing and
    // the loop would not finish.
    while (layer.vectors.objects.GetCount() < CMangaLayer::kMaxVectors)
        ASSERT_NE(doc.AddVectorObject(&layer, 0), nullptr);
    // Two more objects are selected. The refused add still reduces the selection to the current
    // object, whose flag sits at the same index in a parallel list.
    layer.vectors.SetSelected(5, true);
    layer.vectors.SetSelected(9, true);
    EXPECT_EQ(doc.AddVectorObject(&layer, 3), nullptr);
    EXPECT_EQ(layer.vectors.CountSelected(), 1);
    EXPECT_TRUE(*layer.vectors.flags.Get(layer.vectors.objects.GetCurrentIndex()));

    doc.Reset(10, 10);
    EXPECT_EQ(doc.GetActiveVectors(), nullptr);
}

TEST_F(LayerListTest, LinkingNeverLeavesAGroupOfOne)
{
    MakePage({ TLayerKind::Bits32, TLayerKind::Bits32, TLayerKind::Bits32, TLayerKind::Bits32 });
    doc.SetActiveLayer(1);
    // Neither layer has a group, so both get the first number, 0. Layer 0 then joins the active
    // layer's group.
    doc.ToggleLayerLink(3);
    EXPECT_EQ(Groups(), (std::vector<int32_t> { -1, 0, -1, 0 }));
    doc.ToggleLayerLink(0);
    EXPECT_EQ(Groups(), (std::vector<int32_t> { 0, 0, -1, 0 }));
    doc.ToggleLayerLink(1); // the active layer itself
    doc.ToggleLayerLink(9);
    EXPECT_EQ(Groups(), (std::vector<int32_t> { 0, 0, -1, 0 }));
    // Toggling a layer that shares the active layer's group takes it out; layers 0 and 1 remain
    // linked.
    doc.ToggleLayerLink(3);
    EXPECT_EQ(Groups(), (std::vector<int32_t> { 0, 0, -1, -1 }));
    // This leaves layer 1 alone in its group, so its number is cleared as well.
    doc.ToggleLayerLink(0);
    EXPECT_EQ(Groups(), (std::vector<int32_t> { -1, -1, -1, -1 }));

    // A new group takes one more than the highest number in use.
    doc.GetLayer(2)->group = 6;
    doc.GetLayer(3)->group = 6;
    // Layer 1 is still active and ungrouped. The highest number is 6, so the new pair gets 7.
    doc.ToggleLayerLink(0);
    EXPECT_EQ(Groups(), (std::vector<int32_t> { 7, 7, 6, 6 }));
    // Moving the last partner of a group into another dissolves the first.
    doc.SetActiveLayer(2);
    // Leaves layer 0 as the last member of group 7, so joining the active layer's group 6 leaves
    // no layer with 7.
    doc.GetLayer(1)->group = -1;
    doc.ToggleLayerLink(0);
    EXPECT_EQ(Groups(), (std::vector<int32_t> { 6, -1, 6, 6 }));
}

// Names the font of each text object by its name.
class FontsByName : public IVectorObjectOps {
public:
    // Collecting fonts needs only FontName, so the other operations are empty.
    void Scale(CMangaVector&, double, double, bool) override { }
    void Move(CMangaVector&, double, double) override { }
    void ResetIcon(CMangaVector&) override { }
    void UpdateIcon(CMangaVector&) override { }
    std::string FontName(const CMangaVector& object) override { return object.prop.name; }
};

TEST_F(LayerListTest, UsedFontsAreListedOnceInOrderOfFirstUse)
{
    MakePage({ TLayerKind::Vector, TLayerKind::Bits32, TLayerKind::Vector });
    // The rectangle has a name too, which must not be listed because it is not text. "Serif"
    // occurs in two layers to test that repeats are skipped across layers.
    const struct {
        int32_t layer;
        TMangaVectorKind kind;
        const char* font;
    } objects[] = { { 0, TMangaVectorKind::Text, "Serif" }, { 0, TMangaVectorKind::Rect, "Rect" },
        { 0, TMangaVectorKind::Text, "Mincho" }, { 2, TMangaVectorKind::Text, "Serif" },
        { 2, TMangaVectorKind::Text, "Gothic" } };
    for (const auto& o : objects) {
        CMangaLayer* layer = doc.GetLayer(o.layer);
        // Inserting at the current count appends, so the objects keep the table's order.
        CMangaVector* object = doc.AddVectorObject(layer, layer->vectors.objects.GetCount());
        object->prop.kind = o.kind;
        object->prop.name = o.font;
    }
    // Starts with an entry to show that the call adds to the list and does not clear it.
    std::vector<std::string> fonts { "Gothic" };
    doc.CollectUsedFonts(fonts);
    EXPECT_EQ(fonts, (std::vector<std::string> { "Gothic" })) << "no fonts without the vector operations";

    FontsByName ops;
    CMangaSystem withOps { nullptr, &ops };
    doc.system = &withOps; // the same page under settings that carry the operations
    doc.CollectUsedFonts(fonts);
    // "Gothic" keeps its first place and is not repeated, although a text object in the top layer
    // uses it; "Serif" and "Mincho" follow in the order they are met from the bottom layer up.
    EXPECT_EQ(fonts, (std::vector<std::string> { "Gothic", "Serif", "Mincho" }));
}

} // namespace
} // namespace kiln
