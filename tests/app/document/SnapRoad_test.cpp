// Shapes snap to the guide chosen in the document window's shape menu, as
// a user meets it: the press and the move points of the rectangle,
// ellipse, polygon, selection box, gradation and ruler land on the grid
// line or ruler tick nearest to them, at the page's own resolution, and
// what the rectangle fills and the selection box selects runs between
// them. With no guide (or the grid hidden) the point is the pointer's
// whole pixel.
#include "app/document/TMDIChild.h"
#include "app/mainwindow/TMainForm.h"

#include "commands/EditSelect.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaUndo.h"
#include "input/CMangaEvent.h"
#include "toolstate/TMangaToolMode.h"
#include "view/CMangaView.h"

#include "app/MenuRoad.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>
#include <string>

namespace kiln {
namespace {

constexpr int kFillRectButton = 4;
constexpr int kFillEllipseButton = 5;
constexpr int kFillPolygonButton = 6;
constexpr int kGradationButton = 13;
constexpr int kSelectRectButton = 16;
constexpr int kRulerButton = 25;

struct Pt {
    int32_t x, y;
};

// The pointer goes down at kPress and is dragged to kMove (page pixels).
constexpr Pt kPress { 119, 42 };
constexpr Pt kMove { 423, 280 };

// One guide and where it puts both points on a 600 dpi and a 350 dpi page.
// The expected points are worked out by hand from the rounding rule: the
// nearest multiple of the step at 1/1000 pixel, then to a whole pixel
// (1 cm at 600 dpi is 236.220 pixels, at 350 dpi 137.795; the grid is 70 x
// 45 pixels or 0.6 x 0.4 cm).
struct GuideCase {
    const char* what;
    int guideItem; // ItemShapeNone .. ItemShapeRuler2
    uint8_t unit;
    bool shown;
    Pt press[2];
    Pt move[2];
};
const GuideCase kGuides[] = {
    { "grid in pixels", 1, 0, true, { { 140, 45 }, { 140, 45 } }, { { 420, 270 }, { 420, 270 } } },
    { "grid in centimetres", 1, 1, true, { { 142, 0 }, { 83, 55 } }, { { 425, 283 }, { 413, 276 } } },
    { "ruler, centimetres", 2, 0, true, { { 236, 0 }, { 138, 0 } }, { { 472, 236 }, { 413, 276 } } },
    { "ruler, millimetres", 3, 0, true, { { 118, 47 }, { 124, 41 } }, { { 425, 283 }, { 427, 276 } } },
    { "no guide", 0, 0, true, { kPress, kPress }, { kMove, kMove } },
    { "grid hidden", 1, 0, false, { kPress, kPress }, { kMove, kMove } },
};

class SnapRoadTest : public test::MenuRoadSuite {
protected:
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        StartMainWindow({ "FormNew" });
    }
    // File > New: 600 x 400 pixels at dpi, one 32-bit layer; shown at 100 %.
    TMDIChild* NewPage(int dpi)
    {
        QTimer::singleShot(0, [this, dpi] {
            auto* form = qobject_cast<TFormNew*>(main->FindForm("FormNew"));
            ASSERT_NE(form, nullptr);
            form->ComboBoxDpi->setEditText(QString::number(dpi));
            for (const auto& [edit, text] : { std::pair { "EditWidth", "600" }, { "EditHeight", "400" } }) {
                auto* line = form->findChild<QLineEdit*>(QString::fromLatin1(edit));
                ASSERT_NE(line, nullptr);
                line->clear();
                QTest::keyClicks(line, QString::fromLatin1(text));
            }
            form->findChild<QComboBox*>(QStringLiteral("ComboBoxLayer"))->setCurrentIndex(2);
            QTest::mouseClick(form->BitBtnOk, Qt::LeftButton);
        });
        main->FileNewItemClick();
        QApplication::processEvents();
        TMDIChild* window = ActiveDocumentWindow(*main);
        if (window)
            Pick("ViewZoom100Item", "ViewItem");
        return window;
    }
    void Mouse(TMDIChild& window, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        ticks += 30;
        QWidget* canvas = window.Canvas;
        Send(canvas, QMouseEvent(type, at, canvas->mapToGlobal(at), button, held, {}));
    }
    // Down at a, moved to b in four steps, the button still held.
    void PressAndMove(TMDIChild& window, Pt a, Pt b)
    {
        Mouse(window, QEvent::MouseMove, OnWindow(window, a.x, a.y), Qt::NoButton, Qt::NoButton);
        Mouse(window, QEvent::MouseButtonPress, OnWindow(window, a.x, a.y), Qt::LeftButton, Qt::LeftButton);
        for (int i = 1; i <= 4; ++i)
            Mouse(window, QEvent::MouseMove, OnWindow(window, a.x + (b.x - a.x) * i / 4, a.y + (b.y - a.y) * i / 4),
                Qt::NoButton, Qt::LeftButton);
    }
    void Release(TMDIChild& window, Pt at)
    {
        Mouse(window, QEvent::MouseButtonRelease, OnWindow(window, at.x, at.y), Qt::LeftButton, Qt::NoButton);
        QApplication::processEvents();
    }
    void Click(TMDIChild& window, Pt at)
    {
        Mouse(window, QEvent::MouseMove, OnWindow(window, at.x, at.y), Qt::NoButton, Qt::NoButton);
        Mouse(window, QEvent::MouseButtonPress, OnWindow(window, at.x, at.y), Qt::LeftButton, Qt::LeftButton);
        Release(window, at);
    }
    // Whatever the last drag committed is taken back, so that each case
    // starts from the blank page.
    void UndoAll(TMDIChild& window)
    {
        for (int guard = 0; window.undo.CanUndo() && guard < 4; ++guard)
            Pick("EditUndoItem", "EditItem");
        EXPECT_FALSE(window.undo.CanUndo());
    }
};

// The bounding box of the layer's drawn pixels.
NRECT DrawnBox(const CMangaLayer& layer)
{
    return layer.pixels32.GetNonZeroBounds();
}

TEST_F(SnapRoadTest, ShapesSnapToTheChosenGuideAtThePagesResolution)
{
    const int dpis[] = { 600, 350 };
    for (int d = 0; d < 2; ++d) {
        SCOPED_TRACE(std::to_string(dpis[d]) + " dpi");
        TMDIChild* window = NewPage(dpis[d]);
        ASSERT_NE(window, nullptr);
        CMangaEngine& page = *window->engine;
        ASSERT_EQ(page.GetDPI(), dpis[d]);
        ASSERT_EQ(page.width, 600);
        ASSERT_EQ(page.height, 400);
        // Both rulers count from the page's corner, which lies inside the
        // window, away from its corner and at unequal distances.
        const DPoint origin = window->view.DocToScreen(0, 0);
        ASSERT_NE(origin.x, 0.0);
        ASSERT_NE(origin.y, 0.0);
        ASSERT_NE(origin.x, origin.y);
        CMangaLayer& layer = *page.GetActiveLayer();
        CMangaEvent& input = window->input;

        for (const GuideCase& g : kGuides) {
            SCOPED_TRACE(g.what);
            TMangaGrid& grid = page.system->grid;
            grid.GridUnit = g.unit;
            grid.GridShow = g.shown;
            grid.GridPixelX = 70;
            grid.GridPixelY = 45;
            grid.GridCmX = 0.6;
            grid.GridCmY = 0.4;
            window->guideItems[static_cast<size_t>(g.guideItem)]->trigger();
            const Pt p = g.press[d], m = g.move[d];
            const auto expectSnapped = [&] {
                EXPECT_EQ(input.pressDoc.x, kPress.x) << "the pointer's own point";
                EXPECT_EQ(input.pressDoc.y, kPress.y);
                EXPECT_EQ(input.pressSnapDoc.x, p.x);
                EXPECT_EQ(input.pressSnapDoc.y, p.y);
                EXPECT_EQ(input.cursorSnapDoc.x, m.x);
                EXPECT_EQ(input.cursorSnapDoc.y, m.y);
                const DPoint screen = window->view.DocToScreen(m.x, m.y);
                EXPECT_EQ(input.cursorSnapScreen.x, screen.x);
                EXPECT_EQ(input.cursorSnapScreen.y, screen.y);
            };

            struct ToolCase {
                const char* what;
                int button;
            };
            const ToolCase drags[] = { { "rectangle", kFillRectButton }, { "ellipse", kFillEllipseButton },
                { "selection box", kSelectRectButton }, { "gradation", kGradationButton }, { "ruler", kRulerButton } };
            for (const ToolCase& t : drags) {
                SCOPED_TRACE(t.what);
                ASSERT_TRUE(services.toolMode.SelectToolButton(t.button));
                PressAndMove(*window, kPress, kMove);
                expectSnapped();
                Release(*window, kMove);
                if (t.button == kFillRectButton) {
                    EXPECT_EQ(DrawnBox(layer), NRECT(p.x, p.y, m.x - p.x, m.y - p.y));
                } else if (t.button == kFillEllipseButton) {
                    const NRECT box = DrawnBox(layer);
                    EXPECT_GE(box.x, p.x);
                    EXPECT_LE(box.x, p.x + 1);
                    EXPECT_GE(box.y, p.y);
                    EXPECT_LE(box.y, p.y + 1);
                    EXPECT_LE(box.x + box.width, m.x);
                    EXPECT_GE(box.x + box.width, m.x - 1);
                    EXPECT_LE(box.y + box.height, m.y);
                    EXPECT_GE(box.y + box.height, m.y - 1);
                } else if (t.button == kSelectRectButton) {
                    EXPECT_EQ(ExactUsedRect(page.GetActiveSelection()->mask), NRECT(p.x, p.y, m.x - p.x, m.y - p.y));
                }
                UndoAll(*window);
            }

            // The polygon takes each click's point, then closes at a
            // double-click.
            ASSERT_TRUE(services.toolMode.SelectToolButton(kFillPolygonButton));
            Click(*window, kPress);
            Mouse(*window, QEvent::MouseMove, OnWindow(*window, kMove.x, kMove.y), Qt::NoButton, Qt::NoButton);
            expectSnapped();
            Click(*window, kMove);
            ASSERT_EQ(input.clickPoints.size(), 2u);
            EXPECT_EQ(input.clickPoints[0].x, p.x);
            EXPECT_EQ(input.clickPoints[0].y, p.y);
            EXPECT_EQ(input.clickPoints[1].x, m.x);
            EXPECT_EQ(input.clickPoints[1].y, m.y);
            Mouse(*window, QEvent::MouseButtonDblClick, OnWindow(*window, kMove.x, kMove.y), Qt::LeftButton,
                Qt::LeftButton);
            Release(*window, kMove);
            EXPECT_TRUE(input.clickPoints.empty());
            UndoAll(*window);
        }
        window->close();
        QApplication::processEvents();
    }
}

} // namespace
} // namespace kiln
