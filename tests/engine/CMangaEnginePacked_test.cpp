#include "engine/CMangaEnginePacked.h"

#include <gtest/gtest.h>

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaSystem.h"

namespace kiln {
namespace {

class DocumentSnapshot : public ::testing::Test {
protected:
    // A 300 x 200 page: layers 32-bit (a red pixel), 8-bit (value 77) and
    // 1-bit (a set pixel), layer 1 active; three selections, each with its
    // own mask pixel and state, the second one active.
    void SetUp() override
    {
        ASSERT_TRUE(doc.NewCanvas(300, 200, TLayerKind::Bits32));
        doc.GetLayer(0)->pixels32.SetPixel(10, 10, 0xFFFF0000u);
        doc.InsertLayer(1, TLayerKind::Bits8)->pixels8.SetPixel(20, 20, 77);
        doc.InsertLayer(2, TLayerKind::Bits1)->pixels1.SetPixel(30, 30, 1);
        doc.SetActiveLayer(1);
        doc.SetDPI(350);
        doc.selections.objects.Get(0)->state = 3;
        for (int32_t i = 1; i < 3; ++i) {
            CMangaSelect* selection = doc.selections.InsertNew(i);
            selection->mask.Resize(300, 200);
            selection->state = static_cast<uint8_t>(i);
        }
        for (int32_t i = 0; i < 3; ++i)
            doc.selections.objects.Get(i)->mask.SetPixel(40 + i, 50, static_cast<uint8_t>(100 + i));
        doc.selections.SetActive(1);
    }

    CMangaSystem system;
    CMangaEngine doc { nullptr, &system };
};

TEST_F(DocumentSnapshot, ResizeUndoneGivesBackLayersEverySelectionAndWhatWasActive)
{
    CMangaEnginePacked snapshot;
    snapshot.Pack(doc);
    EXPECT_FALSE(snapshot.IsEmpty());

    ASSERT_TRUE(doc.NewCanvas(64, 64, TLayerKind::Vector));
    doc.SetDPI(72);
    snapshot.Unpack(doc);

    EXPECT_EQ(doc.width, 300);
    EXPECT_EQ(doc.height, 200);
    EXPECT_EQ(doc.GetDPI(), 350);
    ASSERT_EQ(doc.GetLayerCount(), 3);
    EXPECT_EQ(doc.GetActiveLayerIndex(), 1);
    EXPECT_EQ(doc.GetLayer(0)->kind, TLayerKind::Bits32);
    EXPECT_EQ(doc.GetLayer(0)->pixels32.GetPixel(10, 10), 0xFFFF0000u);
    EXPECT_EQ(doc.GetLayer(1)->pixels8.GetPixel(20, 20), 77);
    EXPECT_EQ(doc.GetLayer(2)->pixels1.GetPixel(30, 30), 1);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(doc.GetLayer(i)->owner, &doc);

    ASSERT_EQ(doc.selections.objects.GetCount(), 3);
    EXPECT_EQ(doc.selections.objects.GetCurrentIndex(), 1);
    const uint8_t states[] = { 3, 1, 2 };
    for (int32_t i = 0; i < 3; ++i) {
        const CMangaSelect& selection = *doc.selections.objects.Get(i);
        EXPECT_EQ(selection.state, states[i]) << i;
        EXPECT_EQ(selection.mask.Width(), 300) << i;
        EXPECT_EQ(selection.mask.GetPixel(40 + i, 50), 100 + i) << i;
        EXPECT_EQ(selection.mask.CountTiles(), 1) << i;
        EXPECT_GT(selection.mipmap.Level(1)->CountTiles(), 0) << i;
        // One mask pixel: its four edges, and a thumbnail drawn from the mask.
        EXPECT_EQ(selection.ants.edges.size(), 4u) << i;
        EXPECT_EQ(selection.thumbnail.width, 50) << i;
        EXPECT_EQ(selection.thumbnail.GetPixel(49, 32), 0) << i;
    }
}

TEST_F(DocumentSnapshot, SizeIsTheCopyPlusEveryLayerAndMask)
{
    CMangaEnginePacked snapshot;
    EXPECT_EQ(snapshot.GetSize(), 0);
    snapshot.Pack(doc);
    // Three layer packers and three mask packers of one small tile each,
    // 1,024 bytes apiece, beside the layout copy.
    EXPECT_GE(snapshot.GetSize(), 6 * 1024);
    snapshot.Free();
    EXPECT_TRUE(snapshot.IsEmpty());
    EXPECT_EQ(snapshot.GetSize(), 0);
    snapshot.Unpack(doc); // empty: nothing happens
    EXPECT_EQ(doc.GetLayerCount(), 3);
}

} // namespace
} // namespace kiln
