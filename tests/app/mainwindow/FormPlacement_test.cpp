// Every window of the program, shown on a page: each control it shows was
// put in its place (by its window's own code or by a layout), none left at
// the corner with the size a new widget is born with.
#include "app/mainwindow/TMainForm.h"
#include "app/shell/FormTable.h"

#include "app/MenuRoad.h"
#include "app/NewPageOfSize.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>
#include <string>

namespace kiln {
namespace {

class FormPlacementTest : public test::MenuRoadSuite { };

// Qt's own parts of its composite widgets (the viewport of a scroll area,
// the line of a spin box) are named "qt_..." and placed by their owner.
bool OwnControl(const QWidget& widget)
{
    return !widget.objectName().startsWith(QLatin1String("qt_"));
}

// Moved where it belongs (a label's size is fitted to its caption when
// shown). The brush window's preview band is the one control only ever
// sized, at its client area's corner.
bool Placed(const QWidget& widget)
{
    return widget.testAttribute(Qt::WA_Moved)
        || (widget.objectName() == QLatin1String("PanelBrush") && widget.testAttribute(Qt::WA_Resized));
}

void CollectUnplaced(const QWidget& parent, std::string& out)
{
    for (QObject* child : parent.children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isWindow() || !widget->isVisible())
            continue;
        if (OwnControl(*widget) && !Placed(*widget)) {
            out += "  " + widget->objectName().toStdString() + " (" + widget->metaObject()->className() + ") in "
                + parent.objectName().toStdString() + " at " + std::to_string(widget->x()) + ","
                + std::to_string(widget->y()) + " " + std::to_string(widget->width()) + "x"
                + std::to_string(widget->height()) + "\n";
        }
        CollectUnplaced(*widget, out);
    }
}

TEST_F(FormPlacementTest, EveryShownControlOfEveryWindowWasPlaced)
{
    StartMainWindow({});
    ASSERT_NE(test::NewPageOfSize(*main, "640", "480", 2), nullptr);
    std::string unplaced;
    int windows = 0;
    for (QWidget* form : main->forms) {
        if (!form)
            continue;
        const bool shown = form->isVisible();
        if (!shown)
            form->show();
        QApplication::processEvents();
        ++windows;
        std::string own;
        CollectUnplaced(*form, own);
        if (!own.empty())
            unplaced += form->objectName().toStdString() + ":\n" + own;
        if (!shown)
            form->hide();
    }
    EXPECT_EQ(unplaced, "");
    EXPECT_GE(windows, 60);
}

} // namespace
} // namespace kiln
