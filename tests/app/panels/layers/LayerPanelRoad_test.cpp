// The layer panel as a user meets it beside a new page: a ring drawn with
// the pen, then Ctrl and a click on the layer's row make the ring the
// selection, and the marching ants run round it; the row shows the ring's
// thumbnail as soon as the pen lifts; the layer's opacity
// halved in its property dialog fades the ring at once, and Edit > Undo
// brings it back.
#include "app/document/TMDIChild.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/panels/layers/TFormLayer.h"
#include "app/panels/layers/TFormLayerProperty.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaUndo.h"
#include "lists/CMangaViewLayer.h"
#include "platform/KeyState.h"
#include "platform_qt/CBitmapWindow.h"
#include "toolstate/CMangaControl.h"
#include "toolstate/TMangaToolMode.h"

#include "app/MenuRoad.h"
#include "app/NewPageOfSize.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace kiln {
namespace {

constexpr int kHeader = 53;

class LayerPanelRoadTest : public test::MenuRoadSuite {
protected:
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        StartMainWindow({ "FormNew", "FormLayer" });
        panel = qobject_cast<TFormLayer*>(main->FindForm("FormLayer"));
        ASSERT_NE(panel, nullptr);
        list = panel->findChild<CBitmapWindow*>(QStringLiteral("ClientArea"));
    }
    // A pen ring of radius r round page point (cx, cy), a move every 30 ms.
    void Ring(TMDIChild& window, double cx, double cy, double r)
    {
        QWidget* canvas = window.Canvas;
        const auto at = [&](int i) {
            const double a = i * 2.0 * M_PI / 48.0;
            return OnWindow(window, cx + r * std::cos(a), cy + r * std::sin(a));
        };
        const auto send = [&](QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held) {
            Send(canvas, QMouseEvent(type, p, canvas->mapToGlobal(p), button, held, {}));
        };
        send(QEvent::MouseButtonPress, at(0), Qt::LeftButton, Qt::LeftButton);
        for (int i = 1; i <= 48; ++i) {
            ticks += 30;
            send(QEvent::MouseMove, at(i), Qt::NoButton, Qt::LeftButton);
        }
        ticks += 30;
        send(QEvent::MouseButtonRelease, at(48), Qt::LeftButton, Qt::NoButton);
        QApplication::processEvents();
    }
    void ClickList(QPoint p)
    {
        for (QEvent::Type type : { QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
            const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
            const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
            Send(list, QMouseEvent(type, p, list->mapToGlobal(p), button, held, {}));
        }
        QApplication::processEvents();
    }

    TFormLayer* panel = nullptr;
    CBitmapWindow* list = nullptr;
};

TEST_F(LayerPanelRoadTest, CtrlClickOnTheRowSelectsTheRing)
{
    TMDIChild* window = test::NewPageOfSize(*main, "600", "400");
    ASSERT_NE(window, nullptr);
    Pick("ViewZoom100Item", "ViewItem");
    Ring(*window, 300, 200, 120);
    ASSERT_EQ(window->undo.GetCount(), 1) << "the ring is drawn";
    const CMangaLayer& layer = *window->engine->GetActiveLayer();
    const QImage ringOnly = Shown(*window);

    SetKeyDown(VK_CONTROL, true);
    ClickList(QPoint(120, kHeader + 20));
    SetKeyDown(VK_CONTROL, false);

    const CMangaSelect& selection = *window->engine->GetActiveSelection();
    EXPECT_EQ(selection.state, 2);
    // The ring's pixels, nothing inside or outside it.
    int32_t wrong = 0;
    for (int32_t y = 0; y < 400; y += 3)
        for (int32_t x = 0; x < 600; x += 3)
            wrong += selection.mask.GetPixel(x, y) != layer.pixels32.GetPixel(x, y) >> 24;
    EXPECT_EQ(wrong, 0);
    EXPECT_NE(selection.mask.GetPixel(420, 200), 0) << "on the ring";
    EXPECT_EQ(selection.mask.GetPixel(300, 200), 0) << "its centre";

    const QImage ants = Shown(*window);
    SaveScreenshot(ants, "layer-row-ctrl-click");
    // The ants run along the ring's edge, on both sides of the page.
    int changed = 0;
    for (int i = 0; i < 48; ++i) {
        const double a = i * 2.0 * M_PI / 48.0;
        for (double r : { 114.0, 116.0, 118.0, 122.0, 124.0, 126.0 }) {
            const QPoint p = OnWindow(*window, 300 + r * std::cos(a), 200 + r * std::sin(a));
            changed += ants.pixel(p) != ringOnly.pixel(p);
        }
    }
    EXPECT_GT(changed, 48);
}

// The layer's row shows the ring's thumbnail and the layer's new size as
// soon as the pen lifts: what the panel shows is what a fresh paint of it
// shows, and the thumbnail box has changed.
TEST_F(LayerPanelRoadTest, TheRowShowsTheRingAsSoonAsThePenLifts)
{
    TMDIChild* window = test::NewPageOfSize(*main, "600", "400");
    ASSERT_NE(window, nullptr);
    Pick("ViewZoom100Item", "ViewItem");
    const CMangaLayer& layer = *window->engine->GetActiveLayer();
    const std::string emptyName = CMangaViewLayer::NameLine(layer);
    // The window watch's first tick lays the panel out for the new page.
    UpdatePanels(*main, RefreshLayerPanelLayout);
    const QImage before = list->grab().toImage();
    const QRect thumbnailBox(22, kHeader, 50, 50);

    Ring(*window, 300, 200, 120);
    ASSERT_EQ(window->undo.GetCount(), 1) << "the ring is drawn";
    // The name line the row draws: its size in KB is no longer 0.
    ASSERT_NE(CMangaViewLayer::NameLine(layer), emptyName);
    const QImage shown = list->grab().toImage();
    SaveScreenshot(shown, "layer-row-after-stroke");
    EXPECT_NE(shown.copy(thumbnailBox), before.copy(thumbnailBox)) << "the thumbnail shows the ring";
    panel->Repaint();
    EXPECT_EQ(shown, list->grab().toImage()) << "nothing stale left to repaint";

    // Undo brings the empty row back at once too.
    Pick("EditUndoItem", "EditItem");
    const QImage undone = list->grab().toImage();
    EXPECT_EQ(undone.copy(thumbnailBox), before.copy(thumbnailBox));
    panel->Repaint();
    EXPECT_EQ(undone, list->grab().toImage());
}

// The row's size follows an erasing on every raster depth: a wide eraser
// over the whole ring, Edit > clear of the layer, or of a selection round
// the ring, leave the tiles empty, and the row reads the size of what is
// left at once.
TEST_F(LayerPanelRoadTest, TheRowsSizeFollowsAnErasing)
{
    const struct {
        const char* name;
        std::function<void(TMDIChild&)> erase;
    } erasings[] = {
        { "eraser",
            [this](TMDIChild& window) {
                ASSERT_TRUE(services.toolMode.SelectToolButton(1));
                ASSERT_TRUE(services.toolMode.IsEraser());
                services.control->eraserBrush.size = 90;
                services.control->eraserBrush.minR = 1;
                Ring(window, 300, 200, 120);
            } },
        { "clear", [this](TMDIChild&) { Pick("EditClearItem", "EditItem"); } },
        { "clear selected",
            [this](TMDIChild& window) {
                ASSERT_TRUE(services.toolMode.SelectToolButton(16)); // rectangle selection
                Drag(window, OnWindow(window, 150, 50), QPoint(25, 25));
                ASSERT_EQ(window.undo.GetCount(), 2);
                Pick("EditClearItem", "EditItem");
            } },
    };
    for (const int kind : { 0, 1, 2 }) { // 1, 8 and 32 bits in the dialog's list
        for (const auto& e : erasings) {
            const std::string name = std::to_string(kind) + " " + e.name;
            ASSERT_TRUE(services.toolMode.SelectToolButton(0)); // the pen
            TMDIChild* window = test::NewPageOfSize(*main, "600", "400", kind);
            ASSERT_NE(window, nullptr);
            Pick("ViewZoom100Item", "ViewItem");
            const CMangaLayer& layer = *window->engine->GetActiveLayer();
            const std::string emptyName = CMangaViewLayer::NameLine(layer);
            UpdatePanels(*main, RefreshLayerPanelLayout);
            const QImage before = list->grab().toImage();
            Ring(*window, 300, 200, 120);
            ASSERT_NE(CMangaViewLayer::NameLine(layer), emptyName) << name;
            const QImage drawn = list->grab().toImage();
            const int32_t steps = window->undo.GetCount();

            e.erase(*window);
            ASSERT_GT(window->undo.GetCount(), steps) << name << ": the erasing ran";
            EXPECT_EQ(CMangaViewLayer::NameLine(layer), emptyName) << name;
            const QImage erased = list->grab().toImage();
            EXPECT_NE(erased, drawn) << name;
            // The empty layer's row again: its name line and thumbnail.
            EXPECT_EQ(erased, before) << name;
            panel->Repaint();
            EXPECT_EQ(erased, list->grab().toImage()) << name << ": nothing stale left to repaint";
        }
    }
}

TEST_F(LayerPanelRoadTest, HalfOpacityFromThePropertyDialogFadesTheStrokeAtOnce)
{
    test::CreateForms(*main, { "FormLayerProperty" });
    auto* dialog = qobject_cast<TFormLayerProperty*>(main->FindForm("FormLayerProperty"));
    ASSERT_NE(dialog, nullptr);
    TMDIChild* window = test::NewPageOfSize(*main, "600", "400");
    ASSERT_NE(window, nullptr);
    Pick("ViewZoom100Item", "ViewItem");
    Ring(*window, 300, 200, 120);
    const QPoint onStroke = OnWindow(*window, 420, 200);
    const int full = qGray(test::ShownCanvas(*window).pixel(onStroke));
    ASSERT_LT(full, 80) << "a dark stroke";

    int whileOpen = -1;
    QTimer::singleShot(0, dialog, [&] {
        // The slider's thumb from the right end to the middle of its 145
        // pixels, released there.
        const QPoint from(214, 46), to(144, 46);
        QTest::mousePress(dialog, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, to, dialog->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(dialog, &move);
        QTest::mouseRelease(dialog, Qt::LeftButton, {}, to);
        QApplication::processEvents();
        whileOpen = qGray(test::ShownCanvas(*window).pixel(onStroke));
        SaveScreenshot(dialog->grab().toImage(), "layer-property-half-opacity");
        QTest::mouseClick(dialog->BitBtnOk, Qt::LeftButton);
    });
    panel->LayerPropertyItem->trigger();
    QApplication::processEvents();
    EXPECT_GT(whileOpen, full + 60) << "faded while the dialog is open";
    EXPECT_EQ(window->engine->GetActiveLayer()->prop.alpha, 126);
    EXPECT_EQ(qGray(test::ShownCanvas(*window).pixel(onStroke)), whileOpen) << "OK keeps it";
    ASSERT_EQ(window->undo.GetCount(), 2);

    Pick("EditUndoItem", "EditItem");
    EXPECT_EQ(window->engine->GetActiveLayer()->prop.alpha, 255);
    EXPECT_EQ(qGray(test::ShownCanvas(*window).pixel(onStroke)), full) << "full strength again";
}

} // namespace
} // namespace kiln
