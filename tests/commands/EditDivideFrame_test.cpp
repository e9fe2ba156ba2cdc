/*
 * Tests splitting a panel frame on a vector layer, either by one cut across or down through a
 * point, or into a grid of equal cells. The command finds the frame under the point, shrinks it to
 * the first part and inserts copies below it for the rest, and a single undo entry covers the
 * change. Requests with parts that are too small, bad counts or no frame at the point must leave
 * the frames and the undo list as they were.
 */
#include "commands/EditDivideFrame.h"
#include "support/ChangeText.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "commands/CommandPage.h"
#include "engine/CMangaVector.h"
#include "engine/TUndoData.h"

namespace kiln {
namespace {

// A vector page with a line object first and the panel frame after it, so
// the frame's index is not 0.
struct FramePage : CommandPage {
    FramePage(int32_t fx, int32_t fy, int32_t fw, int32_t fh, int32_t lineWidth = 2)
        : CommandPage(1600, 1200, TLayerKind::Vector)
    {
        doc.AddVectorObject(&Layer(), 0)->prop.kind = TMangaVectorKind::Line;
        frame = doc.AddVectorObject(&Layer(), 1);
        frame->SetFrameRect(fx, fy, fw, fh, lineWidth);
        // Clears whatever the setup above did to the flag, so the tests see what the command
        // itself does to it.
        doc.modified = false;
    }
    // Unit 1 takes the gutters as pixels and unit 0 as millimetres, as the cases below show.
    void Gutters(int32_t x, int32_t y, int32_t unit)
    {
        system.FrameMarginX = x;
        system.FrameMarginY = y;
        system.FrameMarginUnit = unit;
    }
    // The rectangles of the layer's frames in list order.
    std::vector<NRECT> Frames()
    {
        std::vector<NRECT> rects;
        const auto& objects = Layer().vectors.objects;
        for (int32_t i = 0; i < objects.GetCount(); ++i)
            if (objects.Get(i)->prop.kind == TMangaVectorKind::FRect)
                rects.push_back(objects.Get(i)->rect);
        return rects;
    }
    int32_t IndexOf(const CMangaVector* object)
    {
        const auto& objects = Layer().vectors.objects;
        for (int32_t i = 0; i < objects.GetCount(); ++i)
            if (objects.Get(i) == object)
                return i;
        return -1;
    }
    void Undo()
    {
        SilentUndoDisplay display;
        ExecuteUndoRedo(0, doc, undo, display);
    }

    // The original frame object, which belongs to the layer. Tests look it up by address to tell
    // it from its copies.
    CMangaVector* frame = nullptr;
};

TEST(EditDivideFrame, FindsTheFirstFrameHoldingThePoint)
{
    FramePage page(100, 100, 400, 600);
    // Starts at a value that is neither answer, so both 1 for a hit and -1 for a miss must have
    // been written by the call.
    int32_t index = 7;
    // The far edges are outside: x runs from 100 to 499 and y from 100 to 699, so row 699 hits
    // while x 500 and y 700 miss.
    EXPECT_TRUE(EditFindFrameAt(page.context, 100, 699, index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(EditFindFrameAt(page.context, 500, 300, index));
    EXPECT_EQ(index, -1);
    EXPECT_FALSE(EditFindFrameAt(page.context, 300, 700, index));
}

TEST(EditDivideFrame, CutsAcrossOrDownWithTheGutterBetween)
{
    struct Case {
        const char* what;
        int32_t x, y;
        bool horizontal;
        int32_t gutterX, gutterY;
        NRECT first, second;
    };
    // A cut across uses gutterY, a cut down gutterX. The gutter is split around the cut and an odd
    // pixel goes to the side before it. Gutter 5 at x 300 takes 3 before and 2 after: the first
    // part ends at 297, width 197, and the second starts at 302, width 198.
    const Case cases[] = {
        { "across at y 400", 250, 400, true, 2, 6, NRECT(100, 100, 400, 297), NRECT(100, 403, 400, 297) },
        { "down at x 300, odd gutter", 300, 250, false, 5, 6, NRECT(100, 100, 197, 600), NRECT(302, 100, 198, 600) },
        { "across with an odd gutter", 250, 400, true, 2, 7, NRECT(100, 100, 400, 296), NRECT(100, 403, 400, 297) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FramePage page(100, 100, 400, 600);
        page.Gutters(c.gutterX, c.gutterY, 1);
        // A coloured, half-clear frame: both parts keep its look.
        page.frame->prop.color = 0xff2050a0u;
        page.frame->prop.alpha = 96;
        EXPECT_EQ(ChangeText(EditDivideFrame(page.context, c.x, c.y, c.horizontal)), "pixels 0 whole objects 0 redraw");
        const std::vector<NRECT> frames = page.Frames();
        ASSERT_EQ(frames.size(), 2u);
        // The copy sits just below the frame, which keeps the first part.
        EXPECT_EQ(frames[0], c.second);
        EXPECT_EQ(frames[1], c.first);
        // Index 0 is the line object; the copy is at 1 and the original frame, pushed up by it, at
        // 2.
        for (const int32_t i : { 1, 2 }) {
            const CMangaVector& part = *page.Layer().vectors.objects.Get(i);
            EXPECT_EQ(part.prop.color, 0xff2050a0u) << i;
            EXPECT_EQ(part.prop.alpha, 96) << i;
            EXPECT_EQ(part.prop.lineWidth, 2) << i;
        }
        EXPECT_EQ(page.IndexOf(page.frame), 2);
        ASSERT_EQ(page.undo.GetCount(), 1);
        EXPECT_EQ(page.undo.PeekUndo()->caption, "Div Frame");
        EXPECT_TRUE(page.doc.modified);
        page.Undo();
        EXPECT_EQ(page.Frames(), std::vector<NRECT> { NRECT(100, 100, 400, 600) });
    }
}

TEST(EditDivideFrame, RefusesPartsUnderAPixelAndRecordsNothing)
{
    struct Case {
        const char* what;
        int32_t x, y;
        bool horizontal;
        int32_t gutterX, gutterY, unit;
    };
    // At y 103 half the gutter of 6 comes off above the cut, which leaves 103 - 3 - 100 = 0 rows
    // for the first part; on the top edge, y 100, it would be -3. INT32_MAX millimetres would pass
    // the int range once turned into pixels.
    const Case cases[] = {
        { "3 pixels below the top", 250, 103, true, 2, 6, 1 },
        { "3 pixels left of the right edge", 497, 300, false, 2, 6, 1 },
        { "outside every frame", 50, 300, true, 2, 6, 1 },
        { "a gutter of the whole int range in mm", 300, 400, true, 2, INT32_MAX, 0 },
        { "on the frame's top edge", 300, 100, true, 2, 6, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FramePage page(100, 100, 400, 600);
        page.Gutters(c.gutterX, c.gutterY, c.unit);
        EXPECT_EQ(ChangeText(EditDivideFrame(page.context, c.x, c.y, c.horizontal)), "");
        EXPECT_EQ(page.Frames().size(), 1u);
        EXPECT_EQ(page.undo.GetCount(), 0);
        EXPECT_FALSE(page.doc.modified);
    }
}

TEST(EditDivideFrame, MillimetreGutterIsHalvedBeforeItIsCut)
{
    // 3 mm at 600 dpi is 70.87 pixels: 35 either side of the cut.
    FramePage page(100, 100, 400, 600);
    page.Gutters(2, 3, 0);
    // The expected rectangles depend on 600 dpi. Rounding the gutter to 71 first would take 36
    // before the cut and leave 264 rows there, not 265.
    ASSERT_EQ(page.doc.GetDPI(), 600);
    EditDivideFrame(page.context, 250, 400, true);
    EXPECT_EQ(page.Frames(), (std::vector<NRECT> { NRECT(100, 435, 400, 265), NRECT(100, 100, 400, 265) }));
}

TEST(EditDivideFrame, GridFillsFromTheTopLeftAndLeavesTheRemainder)
{
    FramePage page(40, 60, 1000, 600);
    // Two rows and three columns with gaps of 10 pixels: a cell is (1000 - 20) / 3 = 326 wide,
    // rounded down, and (600 - 10) / 2 = 295 high. Columns start at 40, 376 and 712, rows at 60
    // and 365.
    EditDivideFrameGrid(page.context, 500, 300, 2, 3, 10, 10, 1);
    const std::vector<NRECT> frames = page.Frames();
    ASSERT_EQ(frames.size(), 6u);
    // The last cell made lies lowest; the frame, the first cell, highest.
    const std::vector<NRECT> expected = { NRECT(712, 365, 326, 295), NRECT(376, 365, 326, 295),
        NRECT(40, 365, 326, 295), NRECT(712, 60, 326, 295), NRECT(376, 60, 326, 295), NRECT(40, 60, 326, 295) };
    EXPECT_EQ(frames, expected);
    // The five copies take indices 1 to 5, above the line object, and lift the frame to 6.
    EXPECT_EQ(page.IndexOf(page.frame), 6);
    // Two pixels stay empty at the right, none at the bottom.
    EXPECT_EQ(40 + 1000 - (712 + 326), 2);
    EXPECT_EQ(60 + 600 - (365 + 295), 0);
    ASSERT_EQ(page.undo.GetCount(), 1);
    page.Undo();
    EXPECT_EQ(page.Frames(), std::vector<NRECT> { NRECT(40, 60, 1000, 600) });
}

TEST(EditDivideFrame, GridGapsInMillimetresAndRefusals)
{
    FramePage mm(40, 60, 1000, 600);
    // The gap of 70.87 pixels is cut to 70, which leaves (1000 - 70) / 2 = 465 for each column.
    // With one row the vertical gap of 5 mm has no effect.
    EditDivideFrameGrid(mm.context, 500, 300, 1, 2, 3, 5, 0);
    // 3 mm at 600 dpi: 70 pixels between the two columns.
    EXPECT_EQ(mm.Frames(), (std::vector<NRECT> { NRECT(40 + 465 + 70, 60, 465, 600), NRECT(40, 60, 465, 600) }));

    struct Case {
        const char* what;
        int32_t x, rows, columns, gapX, gapY;
    };
    // With 600 columns the 599 gaps leave 401 pixels, less than one for each cell. Two gaps of
    // INT32_MAX already pass the int range, so the sum must be refused and not wrap round to a
    // small number.
    const Case cases[] = {
        { "no rows", 500, 0, 3, 10, 10 },
        { "negative columns", 500, 2, -3, 10, 10 },
        { "cells under a pixel", 500, 1, 600, 1, 1 },
        { "gaps of the whole int range", 500, 3, 3, INT32_MAX, INT32_MAX },
        { "outside every frame", 1500, 2, 3, 10, 10 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FramePage page(40, 60, 1000, 600);
        EditDivideFrameGrid(page.context, c.x, 300, c.rows, c.columns, c.gapX, c.gapY, 1);
        EXPECT_EQ(page.Frames().size(), 1u);
        EXPECT_EQ(page.undo.GetCount(), 0);
    }
}

TEST(EditDivideFrame, AFullLayerRecordsTheCutAndChangesNothingElse)
{
    FramePage page(100, 100, 400, 600);
    page.Gutters(2, 6, 1);
    // New objects go in at index 0 and push the frame up to the last index. They do not count as
    // frames, so Frames still finds one.
    while (page.Layer().vectors.objects.GetCount() < CMangaLayer::kMaxVectors)
        page.doc.AddVectorObject(&page.Layer(), 0);
    // Selected beforehand, so the count of 0 below shows that the command clears the selection
    // even when the second part does not fit.
    page.Layer().vectors.SetActive(5);
    EditDivideFrame(page.context, 250, 400, true);
    EXPECT_EQ(page.undo.GetCount(), 1);
    EXPECT_EQ(page.Frames(), std::vector<NRECT> { NRECT(100, 100, 400, 600) });
    EXPECT_EQ(page.Layer().vectors.CountSelected(), 0);

    // A grid on a layer with room for two more cells makes those two.
    FramePage nearlyFull(40, 60, 1000, 600);
    while (nearlyFull.Layer().vectors.objects.GetCount() < CMangaLayer::kMaxVectors - 2)
        nearlyFull.doc.AddVectorObject(&nearlyFull.Layer(), 0);
    // The grid asks for 800 cells of 49 by 14 pixels, large enough to be accepted. The frame
    // becomes one cell and the two free places become two more, hence 3 frames.
    EditDivideFrameGrid(nearlyFull.context, 500, 300, 40, 20, 1, 1, 1);
    EXPECT_EQ(nearlyFull.Frames().size(), 3u);
    EXPECT_EQ(nearlyFull.Layer().vectors.objects.GetCount(), CMangaLayer::kMaxVectors);
}

} // namespace
} // namespace kiln
