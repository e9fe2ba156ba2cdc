// Releasing the pointer commits the tool, as a user meets it on a new page
// of the real main window: a dragged filled rectangle turns black, an
// ellipse selection gets its ants, a polygon clicked in and closed by a
// double-click and a gradation drag each add one undo step, and Edit > Undo
// gives the pixels back.
#include "app/document/TMDIChild.h"
#include "app/mainwindow/TMainForm.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaUndo.h"
#include "engine/TUndoData.h"
#include "platform_qt/CBitmapWindow.h"
#include "toolstate/TMangaToolMode.h"
#include "view/CMangaView.h"

#include "app/MenuDriver.h"
#include "app/MenuRoad.h"
#include "app/NewPageOfSize.h"

#include <QApplication>
#include <QImage>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace kiln {
namespace {

constexpr int kFillRectButton = 4;
constexpr int kFillPolygonButton = 6;
constexpr int kGradationButton = 13;
constexpr int kSelectEllipseButton = 17;

class ReleaseRoadTest : public test::MenuRoadSuite {
protected:
    // A failed assertion here keeps GoogleTest from running the test body, so the tests use window
    // and canvas without checking them again.
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        StartMainWindow({ "FormNew" });
        window = test::NewPageOfSize(*main, "600", "400");
        ASSERT_NE(window, nullptr);
        Pick("ViewZoom100Item", "ViewItem");
        canvas = window->Canvas;
    }
    // Turns a page point into a pixel of the canvas widget: the view's screen position plus the
    // offset at which the view is presented. Mouse events and pixel checks both go through it, so
    // a point that was clicked and the same point read back meet at one pixel.
    QPoint At(double x, double y) const
    {
        const DPoint p = window->view.DocToScreen(x, y);
        return QPoint(static_cast<int>(p.x) + window->view.presentX, static_cast<int>(p.y) + window->view.presentY);
    }
    // The clock moves 30 on with each event, so no two share a time. By Qt's convention a move
    // names no button of its own, and held is the state after the event: left for a press, none
    // for a release.
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons held)
    {
        ticks += 30;
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        test::SendMouse(canvas, type, at, button, held);
    }
    // A left-button drag between two page points in eight moves.
    void DragOnPage(double x0, double y0, double x1, double y1)
    {
        Mouse(QEvent::MouseMove, At(x0, y0), Qt::NoButton);
        Mouse(QEvent::MouseButtonPress, At(x0, y0), Qt::LeftButton);
        // Going from x = 100 to 230, the first move lands on 116.25 and the eighth on 230, so the
        // pointer is already at the end point when the button comes up.
        for (int i = 1; i <= 8; ++i)
            Mouse(QEvent::MouseMove, At(x0 + (x1 - x0) * i / 8, y0 + (y1 - y0) * i / 8), Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, At(x1, y1), Qt::NoButton);
        QApplication::processEvents();
    }
    void Click(double x, double y)
    {
        Mouse(QEvent::MouseMove, At(x, y), Qt::NoButton);
        Mouse(QEvent::MouseButtonPress, At(x, y), Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, At(x, y), Qt::NoButton);
    }
    // What the window shows after a tick of the ants.
    QImage Shown()
    {
        // The ants' timer handler is called by hand, so the picture does not depend on when the
        // real timer fires; the events that follow let the repaint happen before the grab.
        main->TimerAntTimer();
        QApplication::processEvents();
        return test::ShownCanvas(*window);
    }
    int GrayAt(const QImage& image, double x, double y) const { return qGray(image.pixel(At(x, y))); }
    void Shot(const QImage& image, const char* name)
    {
        if (const char* folder = std::getenv("PW_SCREENSHOT_DIR"))
            image.save(QString::fromLocal8Bit(folder) + "/" + name);
    }
    // The active layer's pixels on a coarse grid over the page.
    std::vector<uint32_t> LayerPixels() const
    {
        // Every seventh pixel both ways gives 86 x 58 = 4988 samples, cheap to compare and dense
        // enough for the large shapes drawn here; a mark thinner than 7 pixels could slip between
        // them.
        const CMangaLayer& layer = *window->engine->GetActiveLayer();
        std::vector<uint32_t> out;
        for (int32_t y = 0; y < 400; y += 7)
            for (int32_t x = 0; x < 600; x += 7)
                out.push_back(layer.kind == TLayerKind::Bits32 ? layer.pixels32.GetPixel(x, y)
                        : layer.kind == TLayerKind::Bits8      ? layer.pixels8.GetPixel(x, y)
                                                               : layer.pixels1.GetPixel(x, y));
        return out;
    }
    // Needs a step to look at, so the tests assert the count of steps first.
    const std::string& LastStep() const { return window->undo.PeekUndo()->caption; }

    TMDIChild* window = nullptr;
    QWidget* canvas = nullptr;
};

TEST_F(ReleaseRoadTest, ARectangleFillsBlackAndAnEllipseSelectionGetsAnts)
{
    ASSERT_TRUE(services.toolMode.SelectToolButton(kFillRectButton));
    DragOnPage(100, 80, 230, 170);
    ASSERT_EQ(window->undo.GetCount(), 1);
    EXPECT_EQ(LastStep(), "Fill (Rect)");
    const QImage filled = Shown();
    // The dark points lie just inside two opposite corners of the box, the light ones 10 pixels
    // past its right edge (230) and its bottom edge (170).
    EXPECT_LT(GrayAt(filled, 110, 90), 64);
    EXPECT_LT(GrayAt(filled, 225, 165), 64);
    EXPECT_GT(GrayAt(filled, 240, 90), 192) << "right of the box";
    EXPECT_GT(GrayAt(filled, 110, 180), 192) << "below the box";

    ASSERT_TRUE(services.toolMode.SelectToolButton(kSelectEllipseButton));
    DragOnPage(300, 100, 460, 220);
    ASSERT_EQ(window->undo.GetCount(), 2);
    EXPECT_EQ(LastStep(), "Select (Ellipse)");
    const CMangaSelect& selection = *window->engine->GetActiveSelection();
    EXPECT_EQ(selection.mask.GetPixel(380, 160), 255);
    // The ellipse has its centre at (380, 160) and half axes of 80 and 60. For (303, 103) the
    // squared distances come to about 0.93 + 0.90 = 1.83, more than 1 and so outside, though the
    // point is within the dragged box.
    EXPECT_EQ(selection.mask.GetPixel(303, 103), 0) << "the box's corner lies outside the ellipse";
    const QImage ants = Shown();
    Shot(ants, "release-rect-and-ellipse.png");
    // The ants run along the ellipse's top and left, not through its middle.
    int changed = 0;
    // The top of the ellipse touches y = 100 at x = 380 and has dropped to about 101.9 by x = 360,
    // so the outline leaves this row towards both ends. That is why only more than 10 of the 40
    // columns have to differ from the picture taken before the selection.
    for (int x = 360; x < 400; ++x)
        changed += ants.pixel(At(x, 100.5)) != filled.pixel(At(x, 100.5));
    EXPECT_GT(changed, 10);
    EXPECT_EQ(ants.pixel(At(380, 160)), filled.pixel(At(380, 160)));

    // Undo runs backwards: the first takes away the selection, leaving its mask without tiles, the
    // second the rectangle.
    Pick("EditUndoItem", "EditItem");
    EXPECT_FALSE(window->engine->GetActiveSelection()->mask.HasAnyTile());
    Pick("EditUndoItem", "EditItem");
    EXPECT_GT(GrayAt(Shown(), 110, 90), 192) << "the rectangle is gone";
}

TEST_F(ReleaseRoadTest, APolygonClosedByADoubleClickAndAGradationAreOneStepEach)
{
    const std::vector<uint32_t> blank = LayerPixels();
    ASSERT_TRUE(services.toolMode.SelectToolButton(kFillPolygonButton));
    Click(100, 80);
    Click(260, 90);
    // This click sets the third corner and is also the first half of the double-click below, which
    // is why both use the same point.
    Click(170, 230);
    ASSERT_EQ(window->undo.GetCount(), 0) << "the polygon waits for its double-click";
    // The second click of a double-click.
    Mouse(QEvent::MouseButtonDblClick, At(170, 230), Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, At(170, 230), Qt::NoButton);
    QApplication::processEvents();
    ASSERT_EQ(window->undo.GetCount(), 1);
    EXPECT_EQ(LastStep(), "Fill (Polygon)");
    const QImage polygon = Shown();
    // At y = 120 the triangle spans from about x = 119 to 241, so 175 is well inside; at y = 200
    // its left side is at x = 156, which leaves 110 outside.
    EXPECT_LT(GrayAt(polygon, 175, 120), 64) << "inside the triangle";
    EXPECT_GT(GrayAt(polygon, 110, 200), 192) << "outside it";

    ASSERT_TRUE(services.toolMode.SelectToolButton(kGradationButton));
    // The drag stays on y = 50 while the check below reads (450, 300), so a change there shows
    // that the gradation reaches far beyond the dragged line.
    DragOnPage(320, 50, 560, 50);
    ASSERT_EQ(window->undo.GetCount(), 2);
    EXPECT_EQ(LastStep(), "Gradation");
    const QImage graded = Shown();
    Shot(graded, "release-polygon-and-gradation.png");
    EXPECT_NE(graded.pixel(At(450, 300)), polygon.pixel(At(450, 300))) << "the gradation covers the page";

    Pick("EditUndoItem", "EditItem");
    EXPECT_EQ(Shown().pixel(At(450, 300)), polygon.pixel(At(450, 300)));
    Pick("EditUndoItem", "EditItem");
    EXPECT_GT(GrayAt(Shown(), 175, 120), 192) << "the triangle is gone";
    // Compares the layer's own pixels with the samples taken at the start, so the undo is checked
    // in the page's data and not just in the picture on screen.
    EXPECT_EQ(LayerPixels(), blank);
}

} // namespace
} // namespace kiln
