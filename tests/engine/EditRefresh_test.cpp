/*
 * Checks the helpers that bring a page's derived state up to date after its pixels were edited
 * directly. Each test edits or picks a selection mask or a layer, clears the changed flag or the
 * page's dirty rectangle and modified mark, calls one helper and reads what it updated. The
 * clearing has to precede the call, or marks left by the setup would satisfy the checks.
 */
#include "engine/EditRefresh.h"

#include <gtest/gtest.h>

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaSystem.h"

namespace kiln {
namespace {

// A 300 x 200 page whose active selection holds 255 at (40, 30) and 90 at
// (250, 150), neither yet in the selection snapshot.
struct SelectionPage {
    CMangaSystem system;
    CMangaEngine doc { nullptr, &system };
    CMangaSelect* selection = nullptr;

    SelectionPage()
    {
        doc.NewCanvas(300, 200, TLayerKind::Bits8);
        // Taken while the mask is still empty, so both pixels set below are missing from the
        // snapshot until a helper copies them.
        doc.SnapshotActiveSelection();
        selection = doc.GetActiveSelection();
        selection->ResizeThumbnail();
        selection->thumbnail.Fill(77);
        selection->mask.SetPixel(40, 30, 255);
        selection->mask.SetPixel(250, 150, 90);
        selection->SetChanged(false);
    }
};

TEST(EditRefreshSelection, RectRefreshCopiesOnlyItsRectangleIntoTheSnapshot)
{
    SelectionPage page;
    EditRefreshSelectionRect(page.doc, *page.selection, 0, 0, 100, 60);
    // (40, 30) lies inside the 100 x 60 rectangle and is copied; (250, 150) lies outside and keeps
    // the snapshot's old 0. The mipmap check reads the inside pixel at half scale, (20, 15) on
    // level 1.
    EXPECT_EQ(page.doc.selectionSnapshot.GetPixel(40, 30), 255);
    EXPECT_EQ(page.doc.selectionSnapshot.GetPixel(250, 150), 0);
    EXPECT_TRUE(page.selection->IsChanged());
    EXPECT_GT(page.selection->mipmap.Level(1)->GetPixel(20, 15), 0);
}

TEST(EditRefreshSelection, ReplacedClearedAndFilledTakeTheWholeSnapshot)
{
    // Each helper and the value its thumbnail takes (it started at 77; the
    // replaced form redraws it from the mask).
    struct Case {
        const char* name;
        void (*refresh)(CMangaEngine&, CMangaSelect&);
        int thumbnail; // -1: drawn from the mask
    };
    // The lambda captures nothing, so it converts to the plain function pointer and can pass the
    // rectangle that covers the whole page.
    const Case cases[] = {
        { "replaced", [](CMangaEngine& d, CMangaSelect& s) { EditRefreshSelectionReplaced(d, s, 0, 0, 300, 200); },
            -1 },
        { "cleared", EditRefreshSelectionCleared, 0 },
        { "filled", EditRefreshSelectionFilled, 255 },
    };
    for (const Case& c : cases) {
        SelectionPage page;
        c.refresh(page.doc, *page.selection);
        EXPECT_EQ(page.doc.selectionSnapshot.GetPixel(40, 30), 255) << c.name;
        EXPECT_EQ(page.doc.selectionSnapshot.GetPixel(250, 150), 90) << c.name;
        EXPECT_TRUE(page.selection->IsChanged()) << c.name;
        if (c.thumbnail >= 0) {
            const CImage8& t = page.selection->thumbnail;
            ASSERT_GT(t.width * t.height, 0) << c.name;
            EXPECT_EQ(t.Data()[0], c.thumbnail) << c.name;
            EXPECT_EQ(t.Data()[t.width * t.height - 1], c.thumbnail) << c.name;
        }
    }
}

TEST(EditRefreshLayer, ClearedLayerEmptiesCachesAndSnapshotAndDirtiesThePage)
{
    CMangaSystem system;
    CMangaEngine doc(nullptr, &system);
    doc.NewCanvas(300, 200, TLayerKind::Bits32);
    CMangaLayer& layer = *doc.GetActiveLayer();
    layer.pixels32.SetPixel(10, 20, 0xff203040);
    layer.UpdateAllCaches();
    doc.SnapshotActiveLayer();
    // Without tiles here, the count of 0 after the refresh would prove nothing.
    ASSERT_NE(layer.mipmap32.Level(1)->CountTiles(), 0);
    doc.dirtyRect.Clear();
    doc.modified = false;

    layer.pixels32.FreeTiles();
    EditRefreshClearedLayer(doc, layer);
    EXPECT_EQ(layer.mipmap32.Level(1)->CountTiles(), 0);
    EXPECT_EQ(doc.snapshot32.CountTiles(), 0);
    EXPECT_EQ(doc.dirtyRect, NRECT(0, 0, 300, 200));
    EXPECT_TRUE(doc.modified);
    EXPECT_TRUE(layer.IsChanged());
}

TEST(EditRefreshLayer, LayerRectangleIsMarkedDirtyAtItsCanvasPlace)
{
    CMangaSystem system;
    CMangaEngine doc(nullptr, &system);
    doc.NewCanvas(300, 200, TLayerKind::Bits8);
    CMangaLayer& layer = *doc.GetActiveLayer();
    // The rectangle passed below is in layer coordinates: x 0 plus this offset gives 100 on the
    // canvas, and the 10 x 10 size is unchanged.
    layer.prop.ofsx = 100;
    doc.dirtyRect.Clear();
    doc.modified = false;
    EditRefreshLayerRect(doc, layer, 0, 0, 10, 10);
    EXPECT_EQ(doc.dirtyRect, NRECT(100, 0, 10, 10));
    EXPECT_TRUE(doc.modified);
    EXPECT_TRUE(layer.IsChanged());
}

} // namespace
} // namespace kiln
