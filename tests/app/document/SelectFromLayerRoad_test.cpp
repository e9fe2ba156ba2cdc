// Select > "从图层建立选区(&L)", "将图层添加到现有选区(&M)" and "矩形化(&R)"
// as a user meets them on a new page: a pen stroke becomes the selection,
// the marching ants run round it, and the rectangle item turns them into
// the stroke's bounding rectangle.
#include "app/document/DocSelect.h"
#include "app/document/TMDIChild.h"
#include "app/mainwindow/TMainForm.h"

#include "commands/EditSelect.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaUndo.h"
#include "engine/TUndoData.h"
#include "platform_qt/CBitmapWindow.h"
#include "view/CMangaView.h"

#include "app/MenuRoad.h"
#include "app/NewPageOfSize.h"

#include <QApplication>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace kiln {
namespace {

// Runs the from-layer and to-rectangle commands of the Select menu in a real main window and
// checks the mask, the undo stack and the canvas picture. Each test opens a page, gives it a pen
// stroke or writes the mask by hand, runs a command, and then compares the mask of the whole page
// with a formula. The selection keeps a state number beside its mask, so a test that writes the
// mask itself sets the state too. Bounds that a command is expected to produce are measured before
// it runs, because it changes the mask they come from.
class SelectFromLayerRoadTest : public test::MenuRoadSuite {
protected:
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        StartMainWindow({ "FormNew" });
    }
    // File > New with a page of 600 x 400 pixels, at 100 %.
    TMDIChild* NewPage()
    {
        test::NewPageOfSize(*main, "600", "400");
        Pick("ViewZoom100Item", "ViewItem");
        return ActiveDocumentWindow(*main);
    }
    // A slanted pen stroke across the page's middle.
    void Stroke(TMDIChild& window) { Drag(window, OnWindow(window, 180, 150), QPoint(20, 8)); }
    // The reference stays in use across menu commands and undo in the tests below, which relies on
    // those changing the page's selection object in place. It needs an open page.
    static CMangaSelect& Selection(TMDIChild& window) { return *window.engine->GetActiveSelection(); }
    // Pixels of the page whose mask value is not want(x, y).
    template <class Want> static int32_t Mismatches(TMDIChild& window, Want want)
    {
        const CImageTile8& mask = Selection(window).mask;
        int32_t wrong = 0;
        // The whole page is walked, not just the expected area, so a pixel selected by mistake far
        // away counts as well.
        for (int32_t y = 0; y < window.engine->height; ++y)
            for (int32_t x = 0; x < window.engine->width; ++x)
                wrong += mask.GetPixel(x, y) != want(x, y);
        return wrong;
    }
    static uint8_t Alpha(TMDIChild& window, int32_t x, int32_t y)
    {
        // Alpha is the top byte of the 32-bit pixel: 0x80000000 gives 128, 0xFF000000 gives 255.
        return static_cast<uint8_t>(window.engine->GetActiveLayer()->pixels32.GetPixel(x, y) >> 24);
    }
    // Pixels along the rectangle's outline that differ between two pictures.
    static int ChangedAlong(const QImage& a, const QImage& b, const TMDIChild& window, const NRECT& r)
    {
        int n = 0;
        // Only the top and bottom rows are walked, so a rectangle 240 wide can give at most 480.
        // The right and bottom ends are exclusive, hence the - 1 for the last row.
        for (int32_t x = r.x; x < r.x + r.width; ++x)
            for (const int32_t y : { r.y, r.y + r.height - 1 }) {
                // The half pixel aims at the pixel's centre, so that rounding on its edge cannot
                // pick a neighbour.
                const QPoint p = OnWindow(window, x + 0.5, y + 0.5);
                n += a.pixel(p) != b.pixel(p);
            }
        return n;
    }
};

TEST_F(SelectFromLayerRoadTest, AStrokeBecomesTheSelectionAndThenItsBoundingRectangle)
{
    TMDIChild* window = NewPage();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->engine->GetActiveLayer()->kind, TLayerKind::Bits32);
    Stroke(*window);
    ASSERT_EQ(window->undo.GetCount(), 1) << "the stroke is drawn";
    // Taken while nothing is selected; both later pictures are compared with this one.
    const QImage strokeOnly = Shown(*window);
    EXPECT_FALSE(Enabled("SelectRectItem", "SelectItem")) << "nothing selected yet";

    Pick("SelectConvertItem", "SelectItem");
    ASSERT_EQ(window->undo.GetCount(), 2);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Select Pixels");
    EXPECT_EQ(Selection(*window).state, 2);
    // The mask takes the layer's alpha value for value, so a half-transparent edge pixel of alpha
    // 128 has to be selected at 128, not rounded to 0 or 255.
    EXPECT_EQ(Mismatches(*window, [&](int32_t x, int32_t y) { return Alpha(*window, x, y); }), 0);
    const NRECT bounds = ExactUsedRect(Selection(*window).mask);
    // The drag repeats its (20, 8) offset twelve times, from (180, 150) to (420, 246). That spans
    // 240 by 96 pixels, a little above both limits.
    ASSERT_GT(bounds.width, 200);
    ASSERT_GT(bounds.height, 90);
    const QImage ants = Shown(*window);
    SaveScreenshot(ants, "select-from-layer");
    EXPECT_NE(ants, strokeOnly) << "ants round the stroke";

    Pick("SelectRectItem", "SelectItem");
    EXPECT_EQ(window->undo.GetCount(), 3);
    EXPECT_EQ(Selection(*window).state, 1);
    EXPECT_EQ(Mismatches(*window,
                  [&](int32_t x, int32_t y) {
                      const bool in = x >= bounds.x && x < bounds.x + bounds.width && y >= bounds.y
                          && y < bounds.y + bounds.height;
                      return in ? 255 : 0;
                  }),
        0);
    const QImage box = Shown(*window);
    SaveScreenshot(box, "select-to-rect");
    // Compared with the picture without ants, since the earlier ants may touch the same outline.
    // An ant in the colour already there counts as unchanged, so a quarter of the walked pixels is
    // enough: over 120 of 480 at a width of 240.
    EXPECT_GT(ChangedAlong(box, strokeOnly, *window, bounds), bounds.width / 2) << "ants along the rectangle";
    EXPECT_FALSE(Enabled("SelectRectItem", "SelectItem")) << "already a rectangle";
}

TEST_F(SelectFromLayerRoadTest, TheRectangleOfASoftEllipseAndItsUndo)
{
    TMDIChild* window = NewPage();
    ASSERT_NE(window, nullptr);
    CMangaSelect& s = Selection(*window);
    const auto ellipse = [](int32_t x, int32_t y) {
        // d is 0 in the centre and 1 on the ellipse. The factor 600 holds the mask at 255 up to d
        // = 0.575 and then lets it fall to 0: d = 0.8 gives 120.
        const double d = std::hypot((x - 250.5) / 70.0, (y - 170.0) / 40.0);
        return static_cast<uint8_t>(std::clamp((1.0 - d) * 600.0, 0.0, 255.0));
    };
    for (int32_t y = 0; y < 400; ++y)
        for (int32_t x = 0; x < 600; ++x)
            s.mask.SetPixel(x, y, ellipse(x, y));
    // No command made this mask, so its state is set by hand; undo has to bring back this same 2.
    s.state = 2;
    const NRECT bounds = ExactUsedRect(s.mask);

    Pick("SelectRectItem", "SelectItem");
    EXPECT_EQ(s.state, 1);
    EXPECT_EQ(s.mask.GetUsedRect(), bounds);
    // The ellipse leaves the corners of its bounding box at 0, so 255 here shows that the box was
    // filled.
    EXPECT_EQ(s.mask.GetPixel(bounds.x, bounds.y), 255) << "the corner, outside the ellipse";
    EXPECT_FALSE(Enabled("SelectRectItem", "SelectItem"));

    Pick("EditUndoItem", "EditItem");
    EXPECT_EQ(s.state, 2);
    // Compares the soft edge values too, so an undo that restored only the outline would fail.
    EXPECT_EQ(Mismatches(*window, ellipse), 0);
}

TEST_F(SelectFromLayerRoadTest, AddingTheLayerKeepsTheRectangle)
{
    TMDIChild* window = NewPage();
    ASSERT_NE(window, nullptr);
    Stroke(*window);
    CMangaSelect& s = Selection(*window);
    // Covers x 20 to 109 and y 300 to 359, below and left of the stroke, so the two areas do not
    // overlap.
    const NRECT rect(20, 300, 90, 60);
    for (int32_t y = rect.y; y < rect.y + rect.height; ++y)
        for (int32_t x = rect.x; x < rect.x + rect.width; ++x)
            s.mask.SetPixel(x, y, 255);
    s.state = 1;
    const int32_t steps = window->undo.GetCount();

    Pick("SelectConvertAddItem", "SelectItem");
    EXPECT_EQ(window->undo.GetCount(), steps + 1);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Select Pixels");
    EXPECT_EQ(Mismatches(*window,
                  [&](int32_t x, int32_t y) {
                      const bool in = x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
                      return in ? uint8_t(255) : Alpha(*window, x, y);
                  }),
        0);
}

TEST_F(SelectFromLayerRoadTest, NothingHappensWithoutALayerAWindowOrWhileBusy)
{
    // There is no document window yet; both calls just have to return.
    DocSelectToRect(*main);
    DocSelectFromLayer(*main, 0, false);

    TMDIChild* window = NewPage();
    ASSERT_NE(window, nullptr);
    Stroke(*window);
    const int32_t steps = window->undo.GetCount();
    // Index -1 stands for no layer: no undo step may appear and the mask must stay without tiles.
    DocSelectFromLayer(*main, -1, false);
    EXPECT_EQ(window->undo.GetCount(), steps);
    EXPECT_FALSE(Selection(*window).mask.HasAnyTile());

    // The commands are called directly, not through the menu, so it is their own check of the busy
    // flag that has to stop them.
    window->engine->system->busy = true;
    DocSelectFromLayer(*main, 0, false);
    EditSelectAll(window->input);
    DocSelectToRect(*main);
    EXPECT_EQ(window->undo.GetCount(), steps);
    // Cleared first, so that the disabled items below are down to the vector layer and not to the
    // flag.
    window->engine->system->busy = false;

    // A vector layer active: the two from-layer items stay disabled.
    int32_t index = 0;
    ASSERT_NE(window->engine->AddVectorLayer(&index), nullptr);
    window->engine->SetActiveLayer(index);
    EXPECT_FALSE(Enabled("SelectConvertItem", "SelectItem"));
    EXPECT_FALSE(Enabled("SelectConvertAddItem", "SelectItem"));
}

} // namespace
} // namespace kiln
