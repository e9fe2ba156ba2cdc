// The floating panels as a window manager shows them: after start every
// shown panel is mapped again (hidden and shown) and given a new size, as a
// manager that frames the window and fits it does; each must then paint its
// whole face on the expose alone, with no click on it.
#include "app/mainwindow/TMainForm.h"
#include "app/panels/layers/TFormLayer.h"
#include "dialogs/TFloatingPanel.h"

#include "app/MenuRoad.h"
#include "app/NewPageOfSize.h"
#include "app/ScreenShown.h"

#include <QApplication>
#include <QImage>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace kiln {
namespace {

class PanelExposeTest : public test::MenuRoadSuite {
protected:
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        StartMainWindow({});
    }
    // The floating panels a start shows.
    std::vector<TFloatingPanel*> ShownPanels() const
    {
        std::vector<TFloatingPanel*> shown;
        for (QWidget* form : main->forms)
            if (auto* panel = qobject_cast<TFloatingPanel*>(form); panel && panel->isVisible())
                shown.push_back(panel);
        return shown;
    }
    // Share of the panel's pixels that are pure black: what a surface
    // nobody drew into shows.
    static double BlackShare(QWidget& panel)
    {
        const QImage face = panel.grab().toImage().convertToFormat(QImage::Format_RGB32);
        int64_t black = 0;
        for (int y = 0; y < face.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(face.constScanLine(y));
            for (int x = 0; x < face.width(); ++x)
                black += (row[x] & 0xffffff) == 0;
        }
        return double(black) / (double(face.width()) * face.height());
    }
};

TEST_F(PanelExposeTest, EveryShownPanelPaintsItsFaceOnAnExposeAfterANewSize)
{
    ASSERT_NE(test::NewPageOfSize(*main, "640", "480", 2), nullptr);
    const std::vector<TFloatingPanel*> panels = ShownPanels();
    EXPECT_GE(panels.size(), 8u);
    for (TFloatingPanel* panel : panels) {
        const std::string name = panel->objectName().toStdString();
        const double before = BlackShare(*panel);
        panel->hide();
        QApplication::processEvents();
        panel->resize(panel->width() + 31, panel->height() + 17);
        panel->show();
        QApplication::processEvents();
        EXPECT_LT(BlackShare(*panel), 0.25) << name << " (before: " << before << ")";
    }
}

// A panel given another size keeps its parts to its edges: each part that
// reached the right or the bottom edge reaches the new one (status lines,
// scroll bars, the lists beside them).
TEST_F(PanelExposeTest, EveryShownPanelKeepsItsPartsToItsEdgesAtANewSize)
{
    ASSERT_NE(test::NewPageOfSize(*main, "640", "480", 2), nullptr);
    // The watch timer's tick: the navigator shows its tool bar for the page.
    main->TimerWatchTimer();
    int resized = 0;
    for (TFloatingPanel* panel : ShownPanels()) {
        const std::string name = panel->objectName().toStdString();
        const auto edges = [panel] {
            std::vector<std::string> out;
            for (QObject* child : panel->children()) {
                const auto* part = qobject_cast<QWidget*>(child);
                if (!part || part->isWindow() || !part->isVisible())
                    continue;
                const QRect r = part->geometry();
                out.push_back(part->objectName().toStdString() + (r.right() == panel->width() - 1 ? " right" : "")
                    + (r.bottom() == panel->height() - 1 ? " bottom" : ""));
            }
            return out;
        };
        const std::vector<std::string> before = edges();
        const QSize given = panel->size() + QSize(13, 37);
        panel->resize(given);
        QApplication::processEvents();
        if (panel->size() != given)
            continue;
        ++resized;
        EXPECT_EQ(edges(), before) << name;
    }
    EXPECT_GE(resized, 5);
}

// A panel hidden while the page or its view changes shows them as they
// stand once shown again, as the panel that watched the change does.
TEST_F(PanelExposeTest, APanelHiddenWhileThePageChangedShowsItWhenShownAgain)
{
    ASSERT_NE(test::NewPageOfSize(*main, "640", "480", 2), nullptr);
    // The watch timer's tick: the panels follow the page now active.
    main->TimerWatchTimer();
    auto* layers = qobject_cast<TFormLayer*>(main->FindForm("FormLayer"));
    ASSERT_NE(layers, nullptr);
    const auto addLayer = [layers](QAction* item) {
        return [layers, item] {
            emit layers->LayerItem->aboutToShow();
            item->trigger();
        };
    };
    const auto undo = [this] { Pick("EditUndoItem", "EditItem"); };
    const auto redo = [this] { Pick("EditRedoItem", "EditItem"); };
    const auto zoom = [this] { Pick("ViewZoom200Item", "ViewItem"); };
    const struct {
        const char* name;
        std::function<void()> make, undo, redo;
    } changes[] = {
        { "a new 8-bit layer", addLayer(layers->LayerAdd8Item), undo, redo },
        { "a new vector layer", addLayer(layers->LayerAddVectorItem), undo, redo },
        { "the view at 200 %", zoom, [this] { Pick("ViewZoomFitItem", "ViewItem"); }, zoom },
    };
    const std::vector<TFloatingPanel*> panels = ShownPanels();
    EXPECT_GE(panels.size(), 8u);
    for (TFloatingPanel* panel : panels) {
        for (const auto& change : changes) {
            const std::string name = panel->objectName().toStdString() + ", " + change.name;
            change.make();
            QApplication::processEvents();
            const QImage watched = test::Painted(panel);
            const QString title = panel->windowTitle();
            change.undo();
            panel->hide();
            QApplication::processEvents();
            change.redo();
            panel->show();
            QApplication::processEvents();
            EXPECT_EQ(test::Painted(panel), watched) << name;
            EXPECT_EQ(panel->windowTitle(), title) << name;
            change.undo();
            QApplication::processEvents();
        }
    }
}

} // namespace
} // namespace kiln
