/*
 * Checks a drag or transform of selected pixels from the lift to its end, reading the result back
 * from the layer itself. Each test opens a 64 x 48 canvas, paints if it needs ink, may write a
 * selection mask, then begins a preview on the view. Offsets gather in the view during the drag
 * and are read back, turned into an undo rectangle or committed. A drag ends either in the
 * fixture's release, which restores the layer and then commits, or in a cancel, which restores and
 * drops the floating pixels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaSystem.h"
#include "image/TFillInfo1.h"
#include "image/TFillInfo32.h"
#include "image/TFillInfo8.h"
#include "platform/KeyState.h"
#include "view/CEngineViewDocument.h"
#include "view/CMangaView.h"
#include "view/TViewPreviewState.h"

// Lifting selected pixels, the move drag with its axis lock and rounding,
// the commit the move command makes, the cancel, and the transform state.

namespace kiln {
namespace {

constexpr uint32_t kRed = 0xffff0000u;

class MovePreviewTest : public ::testing::Test {
protected:
    // Declaration order matters: the document is built from the system and the page from the
    // document, and members are destroyed in reverse, so neither outlives what it was built on.
    CMangaSystem system;
    CMangaEngine doc { nullptr, &system };
    CEngineViewDocument page { doc };
    CMangaView view;

    void Open(TLayerKind kind)
    {
        doc.NewCanvas(64, 48, kind);
        view.SetDocument(&page);
    }
    // The key state is not part of the fixture, so a Shift left down would lock an axis in the
    // next test.
    void TearDown() override { ClearKeyState(); }
    CMangaLayer& Layer() { return *doc.GetActiveLayer(); }
    CImageTile8& Mask() { return doc.GetActiveSelection()->mask; }
    // A block of opaque red (32-bit), 200 (8-bit) or set bits (1-bit).
    void Paint(int32_t x, int32_t y, int32_t w, int32_t h)
    {
        switch (Layer().kind) {
        case TLayerKind::Bits32: {
            TFillInfo32 fill;
            fill.color = kRed;
            Layer().pixels32.FillRect(fill, x, y, w, h);
            break;
        }
        case TLayerKind::Bits8: {
            TFillInfo8 fill;
            fill.value = 200;
            Layer().pixels8.FillRect(fill, x, y, w, h);
            break;
        }
        default: {
            TFillInfo1 fill;
            fill.value = 1;
            Layer().pixels1.FillRectOp(fill, x, y, w, h);
            break;
        }
        }
        Layer().UpdateAllCaches();
    }
    // The value is the strength of the selection: 255 takes a pixel whole, 128 about half of its
    // alpha.
    void Select(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t value)
    {
        TFillInfo8 fill;
        fill.value = value;
        Mask().FillRect(fill, x, y, w, h);
    }
    uint32_t Pixel(int32_t x, int32_t y) const
    {
        const CMangaLayer& l = *doc.GetActiveLayer();
        switch (l.kind) {
        case TLayerKind::Bits32: {
            // Erased pixels keep their colour bits; what shows is alpha.
            const uint32_t v = l.pixels32.GetPixel(x, y);
            return v >> 24 ? v : 0;
        }
        case TLayerKind::Bits8:
            return l.pixels8.GetPixel(x, y);
        default:
            return l.pixels1.GetPixel(x, y);
        }
    }
    // Reads through Pixel(), so colour bits under zero alpha play no part in a comparison.
    std::vector<uint32_t> Snapshot() const
    {
        std::vector<uint32_t> all;
        for (int32_t y = 0; y < 48; ++y)
            for (int32_t x = 0; x < 64; ++x)
                all.push_back(Pixel(x, y));
        return all;
    }
    // What the move command does at the release.
    void Release()
    {
        // The restore must come first. The commit cuts its pixels out of the layer again, and
        // would cut a partly selected pixel twice if the lift were still in place.
        view.RestoreLiftedPixels();
        view.CommitMove();
    }
};

TEST_F(MovePreviewTest, ShiftLocksTheSmallerAxisAtEveryRead)
{
    Open(TLayerKind::Bits32);
    struct Case {
        double x, y;
        bool shift;
        double readX, readY;
    };
    // Sizes are compared without their sign: in (-3, 10.4) x is the smaller and reads 0. Equal
    // sizes, as in (-5, 5), lock neither axis.
    const Case cases[] = {
        { 10.4, -3.0, true, 10.4, 0.0 },
        { -3.0, 10.4, true, 0.0, 10.4 },
        { -5.0, 5.0, true, -5.0, 5.0 },
        { 10.4, -3.0, false, 10.4, -3.0 },
    };
    for (const Case& c : cases) {
        view.BeginMovePreview(true);
        view.AddMoveOffset(c.x, c.y);
        // Shift goes down only after the offset was added, so the lock has to act on the read and
        // not on what is stored.
        SetKeyDown(VK_SHIFT, c.shift);
        EXPECT_EQ(view.GetMoveOffsetX(), c.readX) << c.x << ", " << c.y;
        EXPECT_EQ(view.GetMoveOffsetY(), c.readY) << c.x << ", " << c.y;
        // Ends this drag so that the next case starts from a zero offset.
        view.CommitMove();
    }
    // The stored offset keeps both parts; letting Shift go frees the axis.
    view.BeginMovePreview(true);
    view.AddMoveOffset(10.4, -3.0);
    SetKeyDown(VK_SHIFT, true);
    EXPECT_EQ(view.GetMoveOffsetY(), 0.0);
    SetKeyDown(VK_SHIFT, false);
    EXPECT_EQ(view.GetMoveOffsetY(), -3.0);
}

TEST_F(MovePreviewTest, CommitMovesByTheRoundedLockedOffset)
{
    struct Case {
        double x, y;
        bool shift;
        int32_t dx, dy;
    };
    // Halves round upwards, as floor(v + 0.5) does: -2.5 gives -2 and 2.5 gives 3. The lock comes
    // before the rounding, so -3 under Shift becomes 0.
    const Case cases[] = {
        { 10.4, -3.0, true, 10, 0 },
        { 0.4, -0.4, false, 0, 0 },
        { -2.5, 0.0, false, -2, 0 },
        { 2.5, 0.0, false, 3, 0 },
        { -5.0, 5.0, true, -5, 5 },
    };
    for (const Case& c : cases) {
        Open(TLayerKind::Bits32);
        Paint(20, 20, 4, 4);
        const std::vector<uint32_t> before = Snapshot();
        SetKeyDown(VK_SHIFT, c.shift);
        // No selection: the layer's content moves.
        view.BeginMovePreview(true);
        EXPECT_EQ(Pixel(21, 21), 0u) << "lifted out during the drag";
        view.AddMoveOffset(c.x, c.y);
        Release();
        EXPECT_FALSE(view.Preview().movePreview);
        EXPECT_EQ(view.Preview().float32.CountTiles(), 0);
        if (c.dx == 0 && c.dy == 0) {
            EXPECT_EQ(Snapshot(), before) << c.x;
            continue;
        }
        for (int32_t y = 16; y < 32; ++y) {
            for (int32_t x = 12; x < 32; ++x) {
                // Steps back to where a pixel came from: with dx 10, x 30 maps to 20 and is red,
                // while x 20 maps to 10 and must be empty.
                const bool inside = x - c.dx >= 20 && x - c.dx < 24 && y - c.dy >= 20 && y - c.dy < 24;
                ASSERT_EQ(Pixel(x, y), inside ? kRed : 0u) << c.x << ", " << c.y << " at " << x << ", " << y;
            }
        }
    }
}

TEST_F(MovePreviewTest, EveryDepthMovesItsSelection)
{
    for (TLayerKind kind : { TLayerKind::Bits32, TLayerKind::Bits8, TLayerKind::Bits1 }) {
        Open(kind);
        Paint(8, 8, 16, 16);
        // Read back rather than written out, since the painted value differs with the depth.
        const uint32_t ink = Pixel(8, 8);
        Select(8, 8, 8, 16, 255);
        view.BeginMovePreview(true);
        EXPECT_EQ(view.Preview().sourceRect, NRECT(8, 8, 8, 16));
        EXPECT_EQ(Pixel(10, 10), 0u);
        EXPECT_EQ(Pixel(20, 10), ink) << "unselected pixels stay";
        view.AddMoveOffset(30, 0);
        Release();
        EXPECT_EQ(Pixel(10, 10), 0u) << static_cast<int>(kind);
        EXPECT_EQ(Pixel(20, 10), ink) << static_cast<int>(kind);
        // The selected columns 8 to 15 land on 38 to 45, so 40 is inside and 46 is the first
        // column past them.
        EXPECT_EQ(Pixel(40, 10), ink) << static_cast<int>(kind);
        EXPECT_EQ(Pixel(46, 10), 0u) << static_cast<int>(kind);
    }
}

TEST_F(MovePreviewTest, CopyKeepsTheSourceAndItsUndoRectangleIsTheDestination)
{
    Open(TLayerKind::Bits32);
    Paint(10, 10, 6, 4);
    view.BeginMovePreview(false);
    EXPECT_EQ(Pixel(12, 12), kRed) << "a copy leaves the layer alone";
    view.AddMoveOffset(5.7, 3.2);
    // The rectangle truncates 5.7 to 5 while the commit rounds it to 6. The margin of 2 on each
    // side takes up that difference.
    EXPECT_EQ(view.GetMoveUndoRect(), NRECT(10 + 5 - 2, 10 + 3 - 2, 6 + 4, 4 + 4));
    Release();
    EXPECT_EQ(Pixel(10, 10), kRed);
    EXPECT_EQ(Pixel(16, 13), kRed);

    // A move covers the old and new place, in layer pixels.
    Open(TLayerKind::Bits32);
    Paint(10, 10, 6, 4);
    Layer().prop.ofsx = -4;
    view.BeginMovePreview(true);
    view.AddMoveOffset(-5.7, 3.2);
    // The source grows on both sides by the truncated size of the offset, whatever its sign, plus
    // the margin: x starts at 10 - 5 - 2 = 3 and the width is 6 + 10 + 4 = 20. The layer offset of
    // -4 does not enter.
    EXPECT_EQ(view.GetMoveUndoRect(), NRECT(10 - 5 - 2, 10 - 3 - 2, 6 + 10 + 4, 4 + 6 + 4));
}

TEST_F(MovePreviewTest, SoftSelectionLeavesTheUnselectedShareOfAlpha)
{
    Open(TLayerKind::Bits32);
    Paint(0, 0, 64, 48);
    Select(4, 4, 8, 8, 128);
    view.BeginMovePreview(true);
    // The floating image has its own origin: its pixel 0, 0 is the selection's corner at 4, 4. The
    // lift takes 128 of 255 and leaves 127.
    EXPECT_EQ(view.Preview().float32.GetPixel(0, 0) >> 24, 128u);
    EXPECT_EQ(Pixel(5, 5) >> 24, 127u);
    Mask().FreeTiles();
    // The selection moves with the pixels in the command; here the mask is
    // kept so the commit takes the same share again.
    Select(4, 4, 8, 8, 128);
    view.AddMoveOffset(30, 20);
    Release();
    // One cut from the restored 255 gives 127; a second cut of the lifted layer would leave about
    // 63.
    EXPECT_EQ(Pixel(5, 5) >> 24, 127u);
    // Pasted over opaque red: full alpha again.
    EXPECT_EQ(Pixel(35, 25), kRed);
}

TEST_F(MovePreviewTest, CancelRestoresTheLayerExactly)
{
    Open(TLayerKind::Bits32);
    Paint(3, 3, 20, 30);
    Layer().pixels32.SetPixel(5, 5, 0x00123456u);
    Select(0, 0, 10, 10, 200);
    const std::vector<uint32_t> before = Snapshot();
    view.BeginMovePreview(true);
    EXPECT_NE(Snapshot(), before);
    view.RestoreLiftedPixels();
    view.FreeFloating();
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(MovePreviewTest, EmptyLayerLiftsNothing)
{
    Open(TLayerKind::Bits8);
    view.BeginMovePreview(true);
    EXPECT_TRUE(view.Preview().sourceRect.IsNull());
    view.AddMoveOffset(4, 4);
    Release();
    // Neither the lift nor the commit may allocate a tile when there is nothing to move.
    EXPECT_EQ(Layer().pixels8.CountTiles(), 0);
}

TEST_F(MovePreviewTest, TransformSnapsToTheEvenGridAndKeepsItsAngleInOneTurn)
{
    Open(TLayerKind::Bits32);
    Paint(0, 0, 64, 48);
    Select(3, 5, 10, 10, 255);
    view.BeginTransformPreview();
    EXPECT_TRUE(view.Preview().transformPreview);
    // Edges go outwards to even numbers: 3 to 13 becomes 2 to 14, and 5 to 15 becomes 4 to 16, so
    // both sides measure 12.
    EXPECT_EQ(view.Preview().sourceRect, NRECT(2, 4, 12, 12));
    EXPECT_FALSE(view.IsTransformModified());

    constexpr double twoPi = 2 * std::numbers::pi;
    view.SetTransformAngle(-0.5);
    EXPECT_EQ(view.GetTransformAngle(), -0.5 + twoPi);
    view.SetTransformAngle(7.0);
    EXPECT_EQ(view.GetTransformAngle(), 7.0 - twoPi);
    // Back to zero, so that only the scale can make the transform count as modified below.
    view.SetTransformAngle(0);
    view.Preview().transformScaleY = 1.0000001;
    EXPECT_TRUE(view.IsTransformModified());

    view.RestoreLiftedPixels();
    view.EndTransformPreview();
    EXPECT_FALSE(view.Preview().transformPreview);
    EXPECT_EQ(Pixel(5, 5), kRed);
}

} // namespace
} // namespace kiln
