// Document-wide questions and refreshes, and the small drag records of the
// input handler.
#include "engine/CMangaEngine.h"

#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaVector.h"
#include "engine/SquareConstrainDelta.h"
#include "engine/TDragPartInfo.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

// Each test gets a new settings object and page. MakeLayers fills the page from a string, so the
// letter at position i describes layer i, with position 0 at the bottom.
class DocumentQueries : public ::testing::Test {
protected:
    // Layers bottom to top; 'b' base, 'c' clipping, 'm' masking.
    void MakeLayers(const char* roles, TLayerKind kind = TLayerKind::Bits8)
    {
        // Reset drops all layers, so i is the next free index on a second call too. A failed
        // ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(doc.Reset(100, 100));
        for (int32_t i = 0; roles[i]; ++i) {
            CMangaLayer* layer = doc.InsertLayer(i, kind);
            layer->prop.clipping = roles[i] == 'c';
            layer->prop.masking = roles[i] == 'm';
        }
    }
    CMangaSystem system;
    // The page is given the address of system, so system is declared first and outlives it.
    CMangaEngine doc { nullptr, &system };
};

TEST_F(DocumentQueries, ClipMembersAreTheClippingAndMaskingLayersAboveABase)
{
    MakeLayers("bcmb");
    struct Case {
        bool clipVisible, maskVisible, answer;
    };
    // One visible member is enough, whether it clips or masks. The answer turns false only when
    // both are hidden.
    for (const Case& c : { Case { true, false, true }, Case { false, true, true }, Case { false, false, false } }) {
        doc.GetLayer(1)->prop.visible = c.clipVisible;
        doc.GetLayer(2)->prop.visible = c.maskVisible;
        EXPECT_EQ(doc.HasVisibleClipMembers(0), c.answer);
    }
    EXPECT_FALSE(doc.HasVisibleClipMembers(1)) << "not a base layer";
    EXPECT_FALSE(doc.HasVisibleClipMembers(3)) << "nothing above";
    // Index 4 equals the layer count. Both ends outside the list answer false instead of reaching
    // for a layer.
    EXPECT_FALSE(doc.HasVisibleClipMembers(4));
    EXPECT_FALSE(doc.HasVisibleClipMembers(-1));
}

TEST_F(DocumentQueries, ClippingNeedsANonClippingLayerBelow)
{
    // Layer 2 sits on another clipping layer, so the search has to pass over layer 1 to find the
    // base at 0.
    MakeLayers("bcc");
    EXPECT_FALSE(doc.CanClipLayer(0));
    EXPECT_TRUE(doc.CanClipLayer(2));
    EXPECT_FALSE(doc.CanClipLayer(3)) << "outside the list";
    EXPECT_FALSE(doc.CanClipLayer(-1));
    // Layer 1 has only a clipping layer beneath it and is refused, while layer 2 finds the masking
    // layer at 1.
    MakeLayers("cmc");
    EXPECT_TRUE(doc.CanClipLayer(2)) << "a masking layer counts";
    EXPECT_FALSE(doc.CanClipLayer(1));
    EXPECT_FALSE(doc.CanMaskLayer(0));
    EXPECT_TRUE(doc.CanMaskLayer(2));
    EXPECT_FALSE(doc.CanMaskLayer(3));
}

TEST_F(DocumentQueries, ExportDepthIsColourOnlyWhenAVisibleLayerNeedsIt)
{
    MakeLayers("bb");
    // The 32-bit layer is hidden and white does not count as a colour, so the depth stays 8 until
    // layer 0 turns red.
    doc.InsertLayer(2, TLayerKind::Bits32)->prop.visible = false;
    doc.GetLayer(1)->prop.color = 0xffffffffu;
    EXPECT_EQ(doc.GetExportDepth(), 8);
    EXPECT_FALSE(doc.HasColoredMonoLayer());
    doc.GetLayer(0)->prop.color = 0xffff0000u;
    EXPECT_EQ(doc.GetExportDepth(), 32);
    EXPECT_TRUE(doc.HasColoredMonoLayer());
    doc.GetLayer(0)->prop.visible = false;
    EXPECT_EQ(doc.GetExportDepth(), 8);
    EXPECT_TRUE(doc.HasColoredMonoLayer()) << "hidden layers count here";

    CMangaLayer* vectors = doc.InsertLayer(3, TLayerKind::Vector);
    CMangaVector* object = vectors->vectors.InsertNew(0);
    // An image object needs 32 bits by its kind, a rectangle only through its colour. A hidden
    // object asks for nothing.
    object->prop.kind = TMangaVectorKind::Image;
    object->prop.visible = false;
    EXPECT_EQ(doc.GetExportDepth(), 8);
    object->prop.visible = true;
    EXPECT_EQ(doc.GetExportDepth(), 32);
    object->prop.kind = TMangaVectorKind::Rect;
    EXPECT_EQ(doc.GetExportDepth(), 8);
    object->prop.color = 0xff00ff00u;
    EXPECT_EQ(doc.GetExportDepth(), 32);

    // Two marked objects show that clearing goes through the whole list, not just its first entry.
    vectors->vectors.InsertNew(1)->cutMark = true;
    object->cutMark = true;
    doc.ClearCutMarks();
    EXPECT_FALSE(object->cutMark);
    EXPECT_FALSE(vectors->vectors.objects.Get(1)->cutMark);
}

TEST_F(DocumentQueries, RefreshHalftonesRebuildsEveryScreenedPreview)
{
    MakeLayers("bb");
    EXPECT_FALSE(doc.HasHalftoneLayer());
    CMangaLayer& layer = *doc.GetLayer(1);
    layer.prop.halftoneType = 1;
    EXPECT_TRUE(doc.HasHalftoneLayer());
    // The pixel is written straight into the grey values, so the 1-bit preview knows nothing of it
    // until the refresh.
    layer.pixels8.SetPixel(3, 3, 255);
    doc.RefreshHalftones();
    EXPECT_TRUE(layer.halftone.IsBuilt());
    EXPECT_EQ(layer.pixels1.GetPixel(3, 3), 1);
    EXPECT_EQ(doc.GetLayer(0)->pixels1.CountTiles(), 0) << "no screen, no preview";
}

TEST(SquareConstrainDelta, BothTakeTheLargerMagnitudeWithTheirOwnSign)
{
    struct Case {
        double a, b, wantA, wantB;
    };
    // For 3, -5 the larger magnitude is 5, giving 5 and -5. The 0 beside -7 has no sign of its own
    // and becomes -7 too. EXPECT_EQ holds -0.0 and 0 equal, so the sign of a zero is not tested.
    for (const Case& c : { Case { 3, -5, 5, -5 }, Case { -7, 0, -7, -7 }, Case { 0, 0, -0.0, 0 }, Case { 4, 2, 4, 4 },
             Case { -2, 2, -2, 2 } }) {
        double a = c.a, b = c.b;
        SquareConstrainDelta(a, b);
        EXPECT_EQ(a, c.wantA) << c.a << ", " << c.b;
        EXPECT_EQ(b, c.wantB) << c.a << ", " << c.b;
    }
}

TEST(TDragPartInfo, ResetEndsTheDragAndKeepsTheHitData)
{
    TDragPartInfo info;
    EXPECT_EQ(info.index, -1);
    EXPECT_FALSE(info.IsDragging());
    // Each flag is set alone through a member pointer, so any one of the three must count as a
    // drag and Reset must clear each of them.
    for (bool TDragPartInfo::*part : { &TDragPartInfo::part0, &TDragPartInfo::part1, &TDragPartInfo::part2 }) {
        info.*part = true;
        info.index = 4;
        info.hit[0] = 9;
        EXPECT_TRUE(info.IsDragging());
        info.Reset();
        EXPECT_FALSE(info.IsDragging());
        EXPECT_EQ(info.index, -1);
        EXPECT_EQ(info.hit[0], 9);
    }
}

} // namespace
} // namespace kiln
