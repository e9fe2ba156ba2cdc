/*
 * Packs a layer into a CMangaLayerPacked, unpacks it into a second layer that already holds other
 * content, and checks what arrives. The target is made to differ in kind, size and pixels, so both
 * a value that Unpack does not write and old content that it does not drop show up. Raster layers,
 * a vector layer and a snapshot that is empty or freed are covered in turn.
 */
#include "engine/CMangaLayerPacked.h"

#include <gtest/gtest.h>

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"

namespace kiln {
namespace {

// The system is declared before the document that points to it, so it is built first and destroyed
// last.
class LayerSnapshot : public ::testing::Test {
protected:
    CMangaSystem system;
    CMangaEngine doc { nullptr, &system };
};

// A layer of each depth is packed, then changed in pixels, size, kind and
// properties, and comes back whole, with the levels of its kind rebuilt.
TEST_F(LayerSnapshot, EveryRasterKindComesBackWithPixelsPropertiesAndLevels)
{
    for (TLayerKind kind : { TLayerKind::Bits1, TLayerKind::Bits8, TLayerKind::Bits32 }) {
        SCOPED_TRACE(static_cast<int>(kind));
        ASSERT_TRUE(doc.NewCanvas(300, 200, kind));
        CMangaLayer& layer = *doc.GetActiveLayer();
        layer.prop.name = "ink";
        layer.prop.alpha = 80;
        layer.prop.ofsx = -7;
        // The row is written in all three depths, whatever the kind. The checks at the end of the
        // loop then expect 32-bit and 8-bit tiles only where they match the packed kind.
        for (int32_t x = 0; x < 300; ++x) {
            layer.pixels32.SetPixel(x, 150, 0xFF102030u);
            layer.pixels8.SetPixel(x, 150, 200);
            layer.pixels1.SetPixel(x, 150, 1);
        }
        CMangaLayerPacked snapshot;
        snapshot.Pack(layer, &doc);
        EXPECT_FALSE(snapshot.IsEmpty());
        EXPECT_GE(snapshot.GetSize(), 1024);

        CMangaLayer target;
        // The target never starts with the kind it should end with: Bits32 is unpacked over Bits8,
        // the other two over Bits32.
        target.kind = kind == TLayerKind::Bits32 ? TLayerKind::Bits8 : TLayerKind::Bits32;
        target.pixels32.Resize(640, 640);
        target.pixels32.SetPixel(5, 5, 0xFFFFFFFFu);
        target.pixels8.Resize(640, 640);
        target.pixels8.SetPixel(5, 5, 9);
        snapshot.Unpack(target, &doc);

        EXPECT_EQ(target.kind, kind);
        EXPECT_EQ(target.owner, &doc);
        EXPECT_EQ(target.prop.name, "ink");
        EXPECT_EQ(target.prop.alpha, 80);
        EXPECT_EQ(target.prop.ofsx, -7);
        EXPECT_EQ(target.GetWidth(), 300);
        EXPECT_EQ(target.GetHeight(), 200);
        switch (kind) {
        case TLayerKind::Bits1:
            EXPECT_EQ(target.pixels1.GetPixel(299, 150), 1);
            EXPECT_EQ(target.pixels1.GetPixel(5, 5), 0);
            // Tiles are 128 pixels a side, so x 0 to 299 at y 150 touches columns 0, 1 and 2 of
            // tile row 1. The stale pixel at (5, 5) lay in row 0, whose tile must not survive.
            EXPECT_EQ(target.pixels1.CountTiles(), 3);
            EXPECT_GT(target.mipmap1.Level(1)->CountTiles(), 0);
            break;
        case TLayerKind::Bits8:
            EXPECT_EQ(target.pixels8.GetPixel(299, 150), 200);
            EXPECT_EQ(target.pixels8.GetPixel(5, 5), 0);
            EXPECT_GT(target.mipmap8.Level(1)->CountTiles(), 0);
            break;
        default:
            EXPECT_EQ(target.pixels32.GetPixel(299, 150), 0xFF102030u);
            EXPECT_EQ(target.pixels32.GetPixel(5, 5), 0u);
            EXPECT_GT(target.mipmap32.Level(1)->CountTiles(), 0);
            break;
        }
        // Pixels of the depth the layer had after the edit are gone.
        if (kind != TLayerKind::Bits32) {
            EXPECT_EQ(target.pixels32.CountTiles(), 0);
        }
        if (kind != TLayerKind::Bits8) {
            EXPECT_EQ(target.pixels8.CountTiles(), 0);
        }
    }
}

TEST_F(LayerSnapshot, AVectorLayerKeepsItsSizeAndIsMeasuredByItsCopy)
{
    ASSERT_TRUE(doc.NewCanvas(300, 200, TLayerKind::Vector));
    CMangaLayer& layer = *doc.GetActiveLayer();
    CMangaLayerPacked snapshot;
    snapshot.Pack(layer, &doc);
    CMangaLayer target;
    target.pixels32.Resize(128, 128);
    target.pixels32.SetPixel(1, 1, 0xFF000000u);
    snapshot.Unpack(target, &doc);
    EXPECT_TRUE(target.IsVector());
    EXPECT_EQ(target.GetWidth(), 300);
    EXPECT_EQ(target.GetHeight(), 200);
    EXPECT_EQ(target.pixels32.CountTiles(), 0);
    // A vector snapshot reports the memory size of the layer it restores, not that of a packed
    // block.
    EXPECT_EQ(snapshot.GetSize(), target.GetMemorySize());
}

TEST_F(LayerSnapshot, AnEmptySnapshotRestoresNothingAndMeasuresZero)
{
    CMangaLayerPacked snapshot;
    EXPECT_TRUE(snapshot.IsEmpty());
    EXPECT_EQ(snapshot.GetSize(), 0);
    CMangaLayer target;
    target.prop.name = "kept";
    // Unpacking an empty snapshot must leave the target as it was, so callers need no IsEmpty
    // check first.
    snapshot.Unpack(target, &doc);
    EXPECT_EQ(target.prop.name, "kept");

    ASSERT_TRUE(doc.NewCanvas(300, 200, TLayerKind::Bits8));
    snapshot.Pack(*doc.GetActiveLayer(), &doc);
    snapshot.Free();
    EXPECT_TRUE(snapshot.IsEmpty());
    EXPECT_EQ(snapshot.GetSize(), 0);
}

} // namespace
} // namespace kiln
