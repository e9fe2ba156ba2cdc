// The twin of an undone whole-layer step keeps the very layer the undo
// replaced while it takes at most the moved-twin limit (pixels and levels),
// counts it in its size, and redo hands that layer back; a bigger one is
// packed and redo makes its layer anew, with the same pixels. The same for
// the merged layer of an undone merge down.
#include "engine/UndoRedo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaLayerPacked.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaUndo.h"
#include "engine/TUndoData.h"

namespace kiln {
namespace undo_kept_layers {
namespace {

struct NoDisplay final : IUndoDisplay {
    void Layout(int32_t) override { }
    void Redraw() override { }
    void RedrawRect(int32_t, int32_t, int32_t, int32_t) override { }
    void CenterOnCanvas() override { }
};

// 300 x 200: a 32-bit base with a dot, and above it a 32-bit layer at
// (5, -3) with a diagonal of colours, the upper one active.
struct KeptPage {
    CMangaSystem system;
    CMangaEngine doc { nullptr, &system };
    CMangaUndo undo;
    NoDisplay display;

    KeptPage()
    {
        doc.NewCanvas(300, 200, TLayerKind::Bits32);
        doc.GetLayer(0)->pixels32.SetPixel(250, 20, 0xFF0A0B0Cu);
        CMangaLayer& upper = *doc.AddLayer32(nullptr);
        upper.prop.ofsx = 5;
        upper.prop.ofsy = -3;
        for (int32_t i = 0; i < 150; ++i)
            upper.pixels32.SetPixel(i * 2, i, 0xC0102030u + uint32_t(i));
        for (int32_t i = 0; i < 2; ++i)
            doc.GetLayer(i)->UpdateAllCaches();
    }
    void Step(int mode) { ExecuteUndoRedo(mode, doc, undo, display); }
};

enum class Edit { Layer, Merge };

struct KeptRow {
    const char* name;
    Edit edit;
    // Every twin packed (a limit of 0), or the limit this many bytes above
    // those of the layer the undo replaces.
    bool packAll;
    int64_t over;
    bool kept;
};

class UndoKeptLayers : public ::testing::TestWithParam<KeptRow> { };

TEST_P(UndoKeptLayers, RedoHandsBackTheKeptLayerOrMakesItAnew)
{
    const KeptRow& row = GetParam();
    KeptPage page;
    CMangaEngine& doc = page.doc;
    // The layer the undo replaces, at its index after the edit, and a pixel
    // the edit changed there.
    int32_t index = 1;
    int32_t x = 31;
    int32_t y = 170;
    if (row.edit == Edit::Layer) {
        CMangaLayer& upper = *doc.GetLayer(1);
        page.undo.PushLayer(upper, 1, "Layer (Rotate)");
        upper.pixels32.SetPixel(31, 170, 0xFF405060u);
        upper.prop.alpha = 141;
        upper.UpdateAllCaches();
    } else {
        page.undo.PushLayerCombine(*doc.GetLayer(1), 1, *doc.GetLayer(0), 0, "Layer (Combine)");
        ASSERT_TRUE(doc.MergeDown(1));
        // Where the upper layer's (40, 20) landed.
        index = 0;
        x = 45;
        y = 17;
    }
    CMangaLayer* edited = doc.GetLayer(index);
    const uint32_t pixel = edited->pixels32.GetPixel(x, y);
    const uint32_t dot = edited->pixels32.GetPixel(250, 20);
    const uint8_t alpha = edited->prop.alpha;
    const int64_t bytes = edited->GetMemorySize();
    page.undo.SetMovedTwinLimit(row.packAll ? 0 : bytes + row.over);

    page.Step(0);
    ASSERT_EQ(doc.GetLayerCount(), 2) << row.name;
    EXPECT_NE(doc.GetLayer(index)->pixels32.GetPixel(x, y), pixel) << row.name << ": undone";
    const TUndoData* twin = page.undo.PeekRedo();
    ASSERT_NE(twin, nullptr);
    const bool kept = twin->layerSnapshot && twin->layerSnapshot->IsKept();
    EXPECT_EQ(kept, row.kept) << row.name;
    if (kept) {
        EXPECT_EQ(CMangaUndo::GetRecordSize(*twin), bytes) << row.name << ": the budget counts the kept layer";
    }

    page.Step(1);
    ASSERT_EQ(doc.GetLayerCount(), row.edit == Edit::Merge ? 1 : 2) << row.name;
    const CMangaLayer& redone = *doc.GetLayer(index);
    EXPECT_EQ(&redone == edited, row.kept) << row.name << ": the very layer handed back";
    EXPECT_EQ(redone.pixels32.GetPixel(x, y), pixel) << row.name;
    EXPECT_EQ(redone.pixels32.GetPixel(250, 20), dot) << row.name;
    EXPECT_EQ(redone.prop.alpha, alpha) << row.name;
    EXPECT_EQ(doc.GetActiveLayerIndex(), index) << row.name;

    // Undone again, the step is whole once more: the record is unchanged.
    page.Step(0);
    EXPECT_EQ(doc.GetLayerCount(), 2) << row.name;
    EXPECT_NE(doc.GetLayer(index)->pixels32.GetPixel(x, y), pixel) << row.name;
    EXPECT_EQ(doc.GetLayer(1)->prop.ofsx, 5) << row.name;
}

INSTANTIATE_TEST_SUITE_P(Table, UndoKeptLayers,
    ::testing::Values(KeptRow { "LayerAtLimit", Edit::Layer, false, 0, true },
        KeptRow { "LayerJustOverLimit", Edit::Layer, false, -1, false },
        KeptRow { "LayerEveryTwinPacked", Edit::Layer, true, 0, false },
        KeptRow { "MergeWithinLimit", Edit::Merge, false, 4096, true },
        KeptRow { "MergeJustOverLimit", Edit::Merge, false, -1, false }),
    [](const ::testing::TestParamInfo<KeptRow>& info) { return std::string(info.param.name); });

} // namespace
} // namespace undo_kept_layers
} // namespace kiln
