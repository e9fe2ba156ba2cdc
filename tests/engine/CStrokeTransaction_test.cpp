#include "engine/CStrokeTransaction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaUndo.h"
#include "engine/EditRefresh.h"
#include "engine/TUndoData.h"
#include "engine/UndoRedo.h"
#include "image/CImageTile.h"

namespace kiln {
namespace {

constexpr int32_t kW = 67;
constexpr int32_t kH = 53;

class NoDisplay final : public IUndoDisplay {
public:
    void Layout(int32_t) override { }
    void Redraw() override { }
    void RedrawRect(int32_t, int32_t, int32_t, int32_t) override { }
    void CenterOnCanvas() override { }
};

struct PlaneCase {
    const char* name;
    TLayerKind kind;
    bool quickMask;
    TUndoKind record;
};

const PlaneCase kPlanes[] = {
    { "32-bit", TLayerKind::Bits32, false, TUndoKind::UndoPixels32 },
    { "8-bit", TLayerKind::Bits8, false, TUndoKind::UndoPixels8 },
    { "1-bit", TLayerKind::Bits1, false, TUndoKind::UndoPixels1 },
    { "quick mask", TLayerKind::Bits32, true, TUndoKind::UndoSelection },
};

// The plane's pixels, whatever its depth, as one list.
std::vector<uint32_t> Pixels(const TStrokePlane& p)
{
    std::vector<uint32_t> out;
    for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x)
            out.push_back(p.pixels32 ? p.pixels32->GetPixel(x, y)
                    : p.pixels8      ? p.pixels8->GetPixel(x, y)
                                     : p.pixels1->GetPixel(x, y));
    return out;
}

// The caller's dabs: the rectangle set to a value of the plane's depth.
bool Dab(const TStrokePlane& p, const NRECT& r, NRECT& changed)
{
    for (int32_t y = r.y; y < r.y + r.height; ++y)
        for (int32_t x = r.x; x < r.x + r.width; ++x) {
            if (p.pixels32)
                p.pixels32->SetPixel(x, y, 0xff10c080u + static_cast<uint32_t>(x));
            else if (p.pixels8)
                p.pixels8->SetPixel(x, y, static_cast<uint8_t>(200 - y));
            else
                p.pixels1->SetPixel(x, y, 1);
        }
    changed = r;
    return true;
}

class StrokeTransactionTest : public ::testing::Test {
protected:
    CMangaSystem system;
    CMangaEngine doc { nullptr, &system };
    CMangaUndo undo;
    NoDisplay display;

    // A page whose plane holds a pattern before the stroke, with its
    // snapshot taken as a stroke's press does.
    void Start(const PlaneCase& c)
    {
        doc.NewCanvas(kW, kH, c.kind);
        CStrokeTransaction t(doc, c.quickMask);
        ASSERT_TRUE(t.HasPlane()) << c.name;
        NRECT ignored;
        Dab(t.Plane(), NRECT(40, 30, 9, 5), ignored);
        if (c.quickMask)
            doc.SnapshotActiveSelection();
        else
            doc.SnapshotActiveLayer();
    }
};

TEST_F(StrokeTransactionTest, AbandonRestoresExactlyTheTouchedArea)
{
    for (const PlaneCase& c : kPlanes) {
        Start(c);
        CStrokeTransaction t(doc, c.quickMask);
        const std::vector<uint32_t> before = Pixels(t.Plane());
        const NRECT dabs(13, 7, 31, 26);
        const TStrokeDrawn drawn = t.Draw([&](const TStrokePlane& p, NRECT& r) { return Dab(p, dabs, r); }, {});
        ASSERT_TRUE(drawn.drawn) << c.name;
        EXPECT_EQ(drawn.dabs, dabs) << c.name;
        const std::vector<uint32_t> painted = Pixels(t.Plane());
        ASSERT_NE(painted, before) << c.name;
        // Part of the area back: only that part shows the old pixels.
        const NRECT part(20, 10, 5, 6);
        t.Abandon(part);
        const std::vector<uint32_t> partly = Pixels(t.Plane());
        for (int32_t y = 0; y < kH; ++y)
            for (int32_t x = 0; x < kW; ++x) {
                const size_t i = static_cast<size_t>(y * kW + x);
                const bool inside = x >= part.x && x < part.x + part.width && y >= part.y && y < part.y + part.height;
                ASSERT_EQ(partly[i], inside ? before[i] : painted[i]) << c.name << " " << x << "," << y;
            }
        t.Abandon(dabs);
        EXPECT_EQ(Pixels(t.Plane()), before) << c.name;
        EXPECT_EQ(undo.GetCount(), 0) << c.name;
    }
}

TEST_F(StrokeTransactionTest, CommitRecordsTheAreaAndUndoRedoGiveThePixelsBack)
{
    for (const PlaneCase& c : kPlanes) {
        Start(c);
        CStrokeTransaction t(doc, c.quickMask);
        const std::vector<uint32_t> before = Pixels(t.Plane());
        const NRECT dabs(5, 19, 23, 11);
        t.Draw([&](const TStrokePlane& p, NRECT& r) { return Dab(p, dabs, r); }, {});
        const std::vector<uint32_t> after = Pixels(t.Plane());
        const int32_t count = undo.GetCount();
        doc.modified = false;
        ASSERT_TRUE(t.Commit(&undo, dabs, "Brush (Layer)", false)) << c.name;
        ASSERT_EQ(undo.GetCount(), count + 1) << c.name;
        const TUndoData* record = undo.PeekUndo();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->kind, c.record) << c.name;
        EXPECT_EQ(record->rect, dabs) << c.name;
        EXPECT_EQ(record->caption, "Brush (Layer)") << c.name;
        EXPECT_TRUE(doc.modified) << c.name;
        // The snapshot now holds the stroke, so the next stroke starts
        // from it.
        const TStrokePlane& p = t.Plane();
        for (int32_t y = dabs.y; y < dabs.y + dabs.height; ++y)
            for (int32_t x = dabs.x; x < dabs.x + dabs.width; ++x) {
                const uint32_t shot = p.snapshot32 ? p.snapshot32->GetPixel(x, y)
                    : p.snapshot8                  ? p.snapshot8->GetPixel(x, y)
                                                   : p.snapshot1->GetPixel(x, y);
                ASSERT_EQ(shot, after[static_cast<size_t>(y * kW + x)]) << c.name;
            }
        ExecuteUndoRedo(0, doc, undo, display);
        EXPECT_EQ(Pixels(CStrokeTransaction(doc, c.quickMask).Plane()), before) << c.name;
        ExecuteUndoRedo(1, doc, undo, display);
        EXPECT_EQ(Pixels(CStrokeTransaction(doc, c.quickMask).Plane()), after) << c.name;
    }
}

// A commit lets go of the stroke's scratch images; a stroke that goes on
// along the edge it drew (keepMasks) keeps its masks, not its image.
TEST_F(StrokeTransactionTest, CommitFreesTheScratchButTheMasksAStrokeGoesOnWith)
{
    for (const bool keepMasks : { false, true }) {
        Start(kPlanes[0]);
        CStrokeTransaction t(doc, false);
        const NRECT dabs(5, 19, 23, 11);
        t.Draw([&](const TStrokePlane& p, NRECT& r) { return Dab(p, dabs, r); }, {});
        doc.strokeImage.SetPixel(7, 21, 0x80ff0000u);
        doc.strokeMask.SetPixel(7, 21, 200);
        doc.canvasMask.SetPixel(7, 21, 90);
        ASSERT_TRUE(t.Commit(&undo, dabs, "Brush (Layer)", keepMasks));
        EXPECT_EQ(doc.strokeImage.CountTiles(), 0) << keepMasks;
        EXPECT_EQ(doc.strokeMask.GetPixel(7, 21), keepMasks ? 200 : 0) << keepMasks;
        EXPECT_EQ(doc.canvasMask.GetPixel(7, 21), keepMasks ? 90 : 0) << keepMasks;
    }
}

// An eraser stroke far wider than high that empties a tile at its right
// end lets the tile go, from the layer and from its snapshot: the layer's
// memory read-out drops with it.
TEST_F(StrokeTransactionTest, AWideStrokeThatEmptiesATileLetsItGo)
{
    doc.NewCanvas(400, 150, TLayerKind::Bits8);
    CMangaLayer& layer = *doc.GetActiveLayer();
    for (int32_t y = 10; y < 21; ++y)
        for (int32_t x = 300; x < 311; ++x)
            layer.pixels8.SetPixel(x, y, 200);
    doc.SnapshotActiveLayer();
    ASSERT_NE(layer.pixels8.FindTile(2, 0), nullptr);
    CStrokeTransaction t(doc, false);
    const NRECT stroke(4, 6, 390, 20);
    t.Draw(
        [&](const TStrokePlane& p, NRECT& r) {
            for (int32_t y = stroke.y; y < stroke.y + stroke.height; ++y)
                for (int32_t x = stroke.x; x < stroke.x + stroke.width; ++x)
                    p.pixels8->SetPixel(x, y, 0);
            r = stroke;
            return true;
        },
        {});
    ASSERT_TRUE(t.Commit(&undo, stroke, "Brush (Layer)", false));
    EXPECT_EQ(layer.pixels8.FindTile(2, 0), nullptr);
    EXPECT_EQ(doc.snapshot8.FindTile(2, 0), nullptr);
}

// A newly active layer's snapshot is owed whole (no copy of the layer is
// held); an edit made before the next stroke (a filter, an undo) must still
// be what that stroke takes back to, and the copy is made only then.
TEST_F(StrokeTransactionTest, AnEditBeforeTheFirstStrokeIsWhatTheStrokeTakesBackTo)
{
    for (const PlaneCase& c : kPlanes) {
        if (c.quickMask)
            continue;
        Start(c);
        doc.SetActiveLayer(0);
        EXPECT_EQ(doc.snapshot32.CountTiles() + doc.snapshot8.CountTiles() + doc.snapshot1.CountTiles(), 0) << c.name;
        // The edit goes straight into the layer, as a filter's does.
        NRECT edited;
        TStrokePlane plane;
        CMangaLayer& layer = *doc.GetActiveLayer();
        plane.pixels32 = c.kind == TLayerKind::Bits32 ? &layer.pixels32 : nullptr;
        plane.pixels8 = c.kind == TLayerKind::Bits8 ? &layer.pixels8 : nullptr;
        plane.pixels1 = c.kind == TLayerKind::Bits1 ? &layer.pixels1 : nullptr;
        Dab(plane, NRECT(3, 41, 11, 7), edited);
        doc.UpdateSnapshotRect(edited.x, edited.y, edited.width, edited.height);
        CStrokeTransaction t(doc, false);
        const std::vector<uint32_t> before = Pixels(t.Plane());
        const NRECT dabs(0, 38, 20, 15);
        t.Draw([&](const TStrokePlane& p, NRECT& r) { return Dab(p, dabs, r); }, {});
        ASSERT_NE(Pixels(t.Plane()), before) << c.name;
        t.Abandon(dabs);
        EXPECT_EQ(Pixels(t.Plane()), before) << c.name;
    }
}

TEST_F(StrokeTransactionTest, PicksThePlaneAndTheSelectionThatLimitsIt)
{
    doc.NewCanvas(kW, kH, TLayerKind::Bits32);
    CMangaLayer& layer = *doc.GetActiveLayer();
    layer.prop.ofsx = 7;
    layer.prop.ofsy = -3;
    layer.prop.protectAlpha = true;
    CStrokeTransaction onLayer(doc, false);
    EXPECT_EQ(onLayer.Plane().pixels32, &layer.pixels32);
    EXPECT_EQ(onLayer.Plane().snapshot32, &doc.snapshot32);
    EXPECT_EQ(onLayer.Plane().strokeImage, &doc.strokeImage);
    EXPECT_EQ(onLayer.Plane().offsetX, 7);
    EXPECT_EQ(onLayer.Plane().offsetY, -3);
    EXPECT_TRUE(onLayer.Plane().protectAlpha);
    // An empty selection limits nothing; one with pixels limits a layer
    // stroke, never a stroke on the mask itself.
    EXPECT_EQ(onLayer.Plane().clip, nullptr);
    CMangaSelect& selection = *doc.GetActiveSelection();
    selection.mask.SetPixel(3, 4, 255);
    EXPECT_EQ(CStrokeTransaction(doc, false).Plane().clip, &selection.mask);
    const CStrokeTransaction onMask(doc, true);
    EXPECT_EQ(onMask.Plane().pixels8, &selection.mask);
    EXPECT_EQ(onMask.Plane().snapshot8, &doc.selectionSnapshot);
    EXPECT_EQ(onMask.Plane().clip, nullptr);
    EXPECT_EQ(onMask.Plane().offsetX, 0);
    EXPECT_FALSE(onMask.Plane().protectAlpha);
    // A vector layer has no plane: nothing is drawn or recorded.
    doc.InsertLayer(1, TLayerKind::Vector);
    doc.SetActiveLayer(1);
    CStrokeTransaction onVector(doc, false);
    EXPECT_FALSE(onVector.HasPlane());
    bool called = false;
    EXPECT_FALSE(onVector.Draw([&](const TStrokePlane&, NRECT&) { return called = true; }, {}).drawn);
    EXPECT_FALSE(called);
    EXPECT_FALSE(onVector.Commit(&undo, NRECT(0, 0, 4, 4), "Brush", false));
    EXPECT_EQ(undo.GetCount(), 0);
}

// A view at a reduced level gets the changed rectangle's levels; a screened
// 8-bit layer's refresh grows to the 128 grid for the direct display.
TEST_F(StrokeTransactionTest, DrawRefreshesLevelsAndHalftone)
{
    doc.NewCanvas(300, 260, TLayerKind::Bits32);
    CMangaLayer& layer = *doc.GetActiveLayer();
    const NRECT dabs(150, 131, 6, 4);
    const TStrokeDrawn plain
        = CStrokeTransaction(doc, false).Draw([&](const TStrokePlane& p, NRECT& r) { return Dab(p, dabs, r); }, {});
    EXPECT_EQ(plain.refreshed, dabs);
    ASSERT_NE(layer.mipmap32.Level(1), nullptr);
    EXPECT_EQ(layer.mipmap32.Level(1)->GetPixel(76, 66), 0u) << "levels left alone";
    CStrokeTransaction(doc, false)
        .Draw([&](const TStrokePlane& p, NRECT& r) { return Dab(p, dabs, r); }, { .levels = true });
    EXPECT_NE(layer.mipmap32.Level(1)->GetPixel(76, 66), 0u);

    doc.NewCanvas(300, 260, TLayerKind::Bits8);
    doc.GetActiveLayer()->SetHalftone(1, 60, true);
    const NRECT grey(150, 131, 23, 17);
    const TStrokeDrawn grown = CStrokeTransaction(doc, false)
                                   .Draw([&](const TStrokePlane& p, NRECT& r) { return Dab(p, grey, r); },
                                       { .levels = true, .halftoneGrid = true });
    EXPECT_EQ(grown.dabs, grey);
    EXPECT_EQ(grown.refreshed, NRECT(128, 128, 128, 128));
    int dots = 0;
    for (int32_t y = grey.y; y < grey.y + grey.height; ++y)
        for (int32_t x = grey.x; x < grey.x + grey.width; ++x)
            dots += doc.GetActiveLayer()->pixels1.GetPixel(x, y) != 0;
    EXPECT_GT(dots, 0) << "the dots follow the greys";
}

// A snapshot owed whole and copied in part by a stroke's areas: an edit of
// the layer afterwards (here over a copied tile and one not yet copied)
// leaves the copied tile owed again, so the snapshot copied whole later is
// the layer after the edit, tile for tile.
TEST(StrokeTransactionByArea, AnEditAfterPartOfTheSnapshotWasCopiedIsCopiedAgain)
{
    CMangaSystem system;
    CMangaEngine doc { nullptr, &system };
    doc.NewCanvas(300, 200, TLayerKind::Bits8);
    CMangaLayer& layer = *doc.GetActiveLayer();
    for (int32_t y = 0; y < 200; ++y)
        for (int32_t x = 0; x < 300; ++x)
            layer.pixels8.SetPixel(x, y, 40);
    doc.SnapshotActiveLayer();
    {
        CStrokeTransaction t(doc, false, CStrokeTransaction::TSettle::ByArea);
        EXPECT_EQ(doc.snapshot8.CountTiles(), 0);
        ASSERT_TRUE(t.Plane().prepareBase);
        t.Plane().prepareBase(NRECT(10, 140, 5, 5));
        EXPECT_EQ(doc.snapshot8.CountTiles(), 1);
        EXPECT_EQ(doc.snapshot8.GetPixel(12, 142), 40);
    }
    layer.pixels8.SetPixel(12, 142, 200);
    EditRefreshLayerRect(doc, layer, 5, 135, 20, 20);
    layer.pixels8.SetPixel(250, 20, 90);
    EditRefreshLayerRect(doc, layer, 245, 15, 20, 20);

    CStrokeTransaction whole(doc, false);
    EXPECT_EQ(doc.snapshot8.CountTiles(), layer.pixels8.CountTiles());
    EXPECT_EQ(doc.snapshot8.GetPixel(12, 142), 200);
    EXPECT_EQ(doc.snapshot8.GetPixel(250, 20), 90);
    EXPECT_EQ(doc.snapshot8.GetPixel(160, 100), 40);
    EXPECT_FALSE(whole.Plane().prepareBase);
}

// A stroke redrawn whole (straightened, guided, corrected) takes back the
// drawn area grown by a margin, which may reach a tile the stroke's dabs
// never touched and whose pixels the snapshot, owed whole, has not copied
// yet: the rewind copies those first, so the layer there keeps its pixels.
TEST(StrokeTransactionByArea, ARewindPastTheDabsKeepsTheLayerWhereTheSnapshotWasOwed)
{
    CMangaSystem system;
    CMangaEngine doc { nullptr, &system };
    doc.NewCanvas(300, 200, TLayerKind::Bits32);
    CMangaLayer& layer = *doc.GetActiveLayer();
    layer.prop.ofsx = 37;
    layer.prop.ofsy = -12;
    for (int32_t y = 0; y < 200; ++y)
        for (int32_t x = 0; x < 300; ++x)
            layer.pixels32.SetPixel(x, y, 0x80301808u + static_cast<uint32_t>(x % 7));
    doc.SnapshotActiveLayer();
    // The dabs stay in the first tile column; the margin reaches the next.
    const NRECT dabs(101, 60, 26, 19);
    const auto paint = [&](const TStrokePlane& p, NRECT& r) {
        p.prepareBase(dabs);
        return Dab(p, dabs, r);
    };
    std::vector<uint32_t> single;
    for (int32_t y = 0; y < 200; ++y)
        for (int32_t x = 0; x < 300; ++x) {
            const bool inside = x >= dabs.x && x < dabs.x + dabs.width && y >= dabs.y && y < dabs.y + dabs.height;
            single.push_back(inside ? 0xff10c080u + static_cast<uint32_t>(x) : layer.pixels32.GetPixel(x, y));
        }

    CStrokeTransaction t(doc, false, CStrokeTransaction::TSettle::ByArea);
    ASSERT_TRUE(t.Plane().prepareBase);
    ASSERT_TRUE(t.Draw(paint, {}).drawn);
    NRECT area = dabs;
    area.Inflate(8, 8);
    t.Rewind(area);
    ASSERT_TRUE(t.Draw(paint, {}).drawn);
    for (int32_t y = 0; y < 200; ++y)
        for (int32_t x = 0; x < 300; ++x)
            ASSERT_EQ(layer.pixels32.GetPixel(x, y), single[static_cast<size_t>(y * 300 + x)]) << x << "," << y;
}

} // namespace
} // namespace kiln
