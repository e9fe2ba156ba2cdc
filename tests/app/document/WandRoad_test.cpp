// The magic wand as a user meets it: on a new page a closed ring drawn
// with the pen, the wand chosen, a click inside the ring; the marching ants
// run along the ring's inner edge, and Edit > Undo takes them away. Then
// the page cropped to what the wand selected.
#include "app/document/TMDIChild.h"
#include "app/mainwindow/TMainForm.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaUndo.h"
#include "engine/TUndoData.h"
#include "platform_qt/CBitmapWindow.h"
#include "toolstate/TMangaToolMode.h"
#include "view/CMangaView.h"

#include "app/MenuRoad.h"
#include "app/NewPageOfSize.h"

#include <QApplication>
#include <QImage>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace kiln {
namespace {

constexpr double kCx = 300, kCy = 200, kRadius = 100;

class WandRoadTest : public test::MenuRoadSuite {
protected:
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        StartMainWindow({ "FormNew" });
    }
    // File > New with a page of the size (600 x 400 pixels), at 100 %.
    TMDIChild* NewPage(const char* width = "600", const char* height = "400")
    {
        test::NewPageOfSize(*main, width, height);
        Pick("ViewZoom100Item", "ViewItem");
        return ActiveDocumentWindow(*main);
    }
    void Press(QWidget* canvas, QPoint at)
    {
        Send(canvas,
            QMouseEvent(QEvent::MouseButtonPress, at, canvas->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {}));
    }
    void Release(QWidget* canvas, QPoint at)
    {
        ticks += 30;
        Send(canvas,
            QMouseEvent(QEvent::MouseButtonRelease, at, canvas->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {}));
        QApplication::processEvents();
    }
    // A closed circle of the current brush round the page point (kCx, kCy).
    void Ring(TMDIChild& window)
    {
        QWidget* canvas = window.Canvas;
        const auto point = [&](int i) {
            const double a = 2 * std::numbers::pi * i / 48;
            return OnWindow(window, kCx + kRadius * std::cos(a), kCy + kRadius * std::sin(a));
        };
        Press(canvas, point(0));
        for (int i = 1; i <= 50; ++i) {
            ticks += 30;
            Send(canvas,
                QMouseEvent(
                    QEvent::MouseMove, point(i), canvas->mapToGlobal(point(i)), Qt::NoButton, Qt::LeftButton, {}));
        }
        Release(canvas, point(50));
    }
};

TEST_F(WandRoadTest, WandInsideARingSelectsItsInsideAndUndoRemovesIt)
{
    TMDIChild* window = NewPage();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->engine->width, 600);
    Ring(*window);
    ASSERT_EQ(window->undo.GetCount(), 1) << "the ring is drawn";

    const QImage ringOnly = Shown(*window);
    ASSERT_TRUE(services.toolMode.SelectToolButton(20));
    ASSERT_TRUE(services.toolMode.IsSelectWand());
    const QPoint centre = OnWindow(*window, kCx, kCy);
    Press(window->Canvas, centre);
    Release(window->Canvas, centre);

    ASSERT_EQ(window->undo.GetCount(), 2);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Select (Auto)");
    const CMangaSelect& s = *window->engine->GetActiveSelection();
    EXPECT_EQ(s.mask.GetPixel(300, 200), 255);
    EXPECT_EQ(s.mask.GetPixel(300 + 100, 200), 0) << "the ring itself is not white";
    EXPECT_EQ(s.mask.GetPixel(10, 10), 0) << "outside the ring";
    const NRECT used = s.mask.GetUsedRect();
    EXPECT_GT(used.width, 150);
    EXPECT_LT(used.width, 200);
    EXPECT_EQ(used.x + used.width / 2, 300);
    const QImage selected = Shown(*window);
    SaveScreenshot(selected, "wand-ring");
    // The ants show where the picture changed along the region's top edge.
    const auto changedOnTopEdge = [&](const QImage& image) {
        int n = 0;
        for (int32_t x = used.x; x < used.x + used.width; ++x) {
            const QPoint p = OnWindow(*window, x + 0.5, used.y + 0.5);
            n += image.pixel(p) != ringOnly.pixel(p);
        }
        return n;
    };
    EXPECT_GT(changedOnTopEdge(selected), used.width / 4);

    Pick("EditUndoItem", "EditItem");
    EXPECT_FALSE(window->engine->GetActiveSelection()->mask.HasAnyTile());
    EXPECT_EQ(changedOnTopEdge(Shown(*window)), 0) << "no ants left";
}

// Edit > "裁剪(&K)" after the wand: the page shrinks to the ring's inner box
// and the status bar tells its size; Edit > Undo gives the page back.
TEST_F(WandRoadTest, CropToTheWandSelectionAndUndo)
{
    TMDIChild* window = NewPage("800", "600");
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(Enabled("EditSelectCutItem", "EditItem")) << "nothing selected yet";
    Ring(*window);
    ASSERT_TRUE(services.toolMode.SelectToolButton(20));
    const QPoint centre = OnWindow(*window, kCx, kCy);
    Press(window->Canvas, centre);
    Release(window->Canvas, centre);
    const NRECT inside = window->engine->GetActiveSelection()->mask.GetUsedRect();
    ASSERT_GT(inside.width, 150);
    ASSERT_LT(inside.width, 200);

    ASSERT_TRUE(Enabled("EditSelectCutItem", "EditItem"));
    Pick("EditSelectCutItem", "EditItem");
    EXPECT_EQ(window->engine->width, inside.width);
    EXPECT_EQ(window->engine->height, inside.height);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Trimming");
    EXPECT_EQ(window->StatusPanelText(1).toStdString(),
        std::to_string(inside.width) + " * " + std::to_string(inside.height) + " pixel");
    // The ring's inside is white page; the ring itself lies outside it.
    EXPECT_EQ(window->engine->PickLayerColor(inside.width / 2, inside.height / 2), 0xffffffffu);
    if (const char* folder = std::getenv("PW_SCREENSHOT_DIR"))
        main->grab().save(QString::fromLocal8Bit(folder) + "/crop-ring.png");

    Pick("EditUndoItem", "EditItem");
    EXPECT_EQ(window->engine->width, 800);
    EXPECT_EQ(window->engine->height, 600);
    EXPECT_EQ(window->StatusPanelText(1).toStdString(), "800 * 600 pixel");
}

} // namespace
} // namespace kiln
