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
#include <gtest/gtest.h>

namespace kiln {
namespace {

class PanelExposeTest : public test::MenuRoadSuite {
protected:
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        StartMainWindow({});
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
    int panels = 0;
    for (QWidget* form : main->forms) {
        auto* panel = qobject_cast<TFloatingPanel*>(form);
        if (!panel || !panel->isVisible())
            continue;
        ++panels;
        const std::string name = panel->objectName().toStdString();
        const double before = BlackShare(*panel);
        panel->hide();
        QApplication::processEvents();
        panel->resize(panel->width() + 31, panel->height() + 17);
        panel->show();
        QApplication::processEvents();
        EXPECT_LT(BlackShare(*panel), 0.25) << name << " (before: " << before << ")";
    }
    EXPECT_GE(panels, 8);
}

// A panel hidden while the page changes shows the page as it stands once
// shown again, as the panel that watched the change does.
TEST_F(PanelExposeTest, APanelHiddenWhileTheLayersChangedShowsThemWhenShownAgain)
{
    ASSERT_NE(test::NewPageOfSize(*main, "640", "480", 2), nullptr);
    auto* layers = qobject_cast<TFormLayer*>(main->FindForm("FormLayer"));
    ASSERT_NE(layers, nullptr);
    int panels = 0;
    for (QWidget* form : main->forms) {
        auto* panel = qobject_cast<TFloatingPanel*>(form);
        if (!panel || !panel->isVisible())
            continue;
        ++panels;
        const std::string name = panel->objectName().toStdString();
        emit layers->LayerItem->aboutToShow();
        layers->LayerAdd8Item->trigger();
        QApplication::processEvents();
        const QImage watched = test::Painted(panel);
        Pick("EditUndoItem", "EditItem");
        panel->hide();
        QApplication::processEvents();
        Pick("EditRedoItem", "EditItem");
        panel->show();
        QApplication::processEvents();
        EXPECT_EQ(test::Painted(panel), watched) << name;
    }
    EXPECT_GE(panels, 8);
}

} // namespace
} // namespace kiln
