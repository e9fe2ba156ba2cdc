// The floating panels and the windows a user must answer, stacked as a
// window manager stacks them: a panel dragged over a dialog's OK button
// leaves the button visible and clickable on every road a dialog opens by,
// and the panels stand above the main window before and after.
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "dialogs/TFloatingPanel.h"
#include "platform_qt/QtMessageBox.h"

#include "app/MenuRoad.h"
#include "app/NewPageOfSize.h"
#include "app/WindowStacking.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QImage>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace kiln {
namespace {

// The button that answers yes in a dialog of the program or of Qt.
QAbstractButton* AcceptButtonOf(QWidget& dialog, const char* name)
{
    if (name)
        return dialog.findChild<QAbstractButton*>(QString::fromLatin1(name));
    if (auto* box = qobject_cast<QMessageBox*>(&dialog))
        return box->button(QMessageBox::Ok);
    for (auto* buttons : dialog.findChildren<QDialogButtonBox*>())
        if (buttons->window() == &dialog && buttons->isVisible())
            for (QAbstractButton* button : buttons->buttons())
                if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
                    return button;
    return dialog.findChild<QAbstractButton*>(QStringLiteral("BitBtnOk"));
}

// What a user finds with a panel dragged over a dialog's button.
struct ButtonUnderPanel {
    bool looked = false;
    // The panel's frame covers the button's centre.
    bool covered = false;
    // The top-level window at the button's centre, and the widget in it.
    QWidget* top = nullptr;
    QWidget* hit = nullptr;
    QWidget* dialog = nullptr;
    QAbstractButton* button = nullptr;
    // Gone from the screen after the click on the hit widget.
    bool closedByClick = false;
};

class DialogsOverPanelsTest : public test::MenuRoadSuite {
protected:
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        // Watching from before the first window shows, as a window manager.
        stacking = std::make_unique<test::WindowStacking>();
        StartMainWindow({});
        QApplication::processEvents();
    }
    void TearDown() override
    {
        stacking.reset();
        test::MenuRoadSuite::TearDown();
    }

    TFloatingPanel* Panel(const char* name)
    {
        auto* panel = qobject_cast<TFloatingPanel*>(main->FindForm(name));
        if (panel && !panel->isVisible())
            panel->ToggleShown();
        QApplication::processEvents();
        return panel;
    }

    // The panel stands above the main window where they overlap: at its own
    // centre a user sees the panel.
    bool PanelOnTop(TFloatingPanel& panel) const
    {
        return panel.isVisible() && stacking->TopAt(panel.frameGeometry().center()) == &panel;
    }

    // With the dialog on the screen: the panel dragged so that its frame
    // covers the centre of the dialog's button, what stands there, and a
    // click on it, when click is set.
    ButtonUnderPanel Look(QWidget& dialog, const char* buttonName, TFloatingPanel& panel, bool click)
    {
        ButtonUnderPanel found;
        found.looked = true;
        found.dialog = &dialog;
        found.button = AcceptButtonOf(dialog, buttonName);
        if (!found.button)
            return found;
        const QPoint centre = found.button->mapToGlobal(found.button->rect().center());
        const QRect frame = panel.frameGeometry();
        panel.move(centre - QPoint(frame.width() / 3, frame.height() / 4));
        QApplication::processEvents();
        found.covered = panel.frameGeometry().contains(centre);
        found.top = stacking->TopAt(centre);
        if (found.top)
            found.hit = found.top->childAt(found.top->mapFromGlobal(centre));
        if (click && found.hit) {
            QPointer<QWidget> shown(&dialog);
            QTest::mouseClick(found.hit, Qt::LeftButton, {}, found.hit->mapFromGlobal(centre));
            found.closedByClick = !shown || !shown->isVisible();
        }
        return found;
    }

    std::unique_ptr<test::WindowStacking> stacking;
};

// Each road a modal window opens by, with a different panel dragged over
// its OK button: the button stays visible and a click there answers the
// dialog. Moving the panel is the user's; the panel and the others stand
// above the main window again once the dialog is gone.
TEST_F(DialogsOverPanelsTest, APanelDraggedOverADialogsButtonLeavesItVisibleAndClickable)
{
    ASSERT_NE(test::NewPageOfSize(*main, "430", "290", 2), nullptr);
    const std::string picture = scratch / "picture.png";
    {
        QImage image(37, 23, QImage::Format_RGB32);
        image.fill(0xFF3070A0u);
        ASSERT_TRUE(image.save(QString::fromStdString(picture)));
    }
    QtMessageBox realBoxes;
    struct Road {
        const char* what;
        const char* panel;
        std::function<void()> open;
        // The button looked at: the accepting one when none is named.
        const char* button = nullptr;
        // Whether the click closes the dialog; the others are cancelled
        // after the look.
        bool clickCloses = true;
        std::function<void(QWidget&)> prepare = nullptr;
    };
    const Road roads[] = {
        { "File > Open", "FormLayer", [&] { Pick("FileOpenItem", "FileItem"); }, nullptr, true,
            [&](QWidget& dialog) {
                if (auto* files = qobject_cast<QFileDialog*>(&dialog))
                    files->selectFile(QString::fromStdString(picture));
            } },
        { "File > Page setup", "FormToolbar", [&] { Pick("FilePrintSetItem", "FileItem"); }, nullptr, false },
        { "Filter > Gaussian blur", "FormColor", [&] { Pick("FilterBlurGaussItem", "FilterItem"); } },
        { "Image size", "FormAlign", [&] { Pick("EditResampleItem", "EditItem"); } },
        { "a message box", "FormBrush",
            [&] {
                SetMessageBoxBackend(&realBoxes);
                Pick("WindowInitItem", "WindowItem");
                SetMessageBoxBackend(&boxes);
            } },
    };
    for (const Road& road : roads) {
        TFloatingPanel* panel = Panel(road.panel);
        ASSERT_NE(panel, nullptr) << road.panel;
        EXPECT_TRUE(PanelOnTop(*panel)) << road.panel << " before " << road.what;
        const QPoint place = panel->pos();
        const size_t pages = DocumentWindows(*main).size();
        ButtonUnderPanel found;
        QTimer::singleShot(0, main.get(), [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog)
                return;
            if (road.prepare)
                road.prepare(*dialog);
            found = Look(*dialog, road.button, *panel, road.clickCloses);
            if (dialog->isVisible())
                if (auto* asked = qobject_cast<QDialog*>(dialog))
                    asked->reject();
        });
        road.open();
        ASSERT_TRUE(found.looked) << road.what << ": no dialog";
        ASSERT_NE(found.button, nullptr) << road.what;
        EXPECT_TRUE(found.covered) << road.what;
        EXPECT_EQ(found.top, found.dialog)
            << road.what << ": " << (found.top ? found.top->objectName().toStdString() : "");
        EXPECT_EQ(found.hit, found.button) << road.what;
        EXPECT_EQ(found.closedByClick, road.clickCloses) << road.what;
        // Dragged back to its place, where no other panel covers it.
        panel->move(place);
        QApplication::processEvents();
        EXPECT_TRUE(PanelOnTop(*panel)) << road.panel << " after " << road.what;
        if (road.prepare) {
            EXPECT_EQ(DocumentWindows(*main).size(), pages + 1) << "the picture opened";
        }
    }
}

// The progress window, which shows during a run and is answered with its
// Stop button, stands above a panel dragged over that button.
TEST_F(DialogsOverPanelsTest, TheProgressWindowStandsAboveAPanelOverItsStopButton)
{
    TMDIChild* window = test::NewPageOfSize(*main, "430", "290", 2);
    ASSERT_NE(window, nullptr);
    TFloatingPanel* panel = Panel("FormNavi");
    ASSERT_NE(panel, nullptr);
    QWidget* progress = main->FindForm("FormProgress");
    ASSERT_NE(progress, nullptr);
    // Select > All, then Select > Extend by its dialog's width: a run that
    // shows the progress window at once.
    Pick("SelectAllItem", "SelectItem");
    ButtonUnderPanel found;
    struct OnShow : QObject {
        std::function<void()> look;
        bool eventFilter(QObject*, QEvent* event) override
        {
            // The run may not come back to the event loop while the
            // window is up: the look is taken as it shows.
            if (event->type() == QEvent::Show && look) {
                const auto once = std::move(look);
                look = nullptr;
                once();
            }
            return false;
        }
    } onShow;
    onShow.look = [&] { found = Look(*progress, "BitBtnCancel", *panel, false); };
    progress->installEventFilter(&onShow);
    QTimer::singleShot(0, main.get(), [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->accept();
    });
    Pick("SelectExtendItem", "SelectItem");
    QApplication::processEvents();
    progress->removeEventFilter(&onShow);
    ASSERT_TRUE(found.looked) << "the progress window never showed";
    EXPECT_TRUE(found.covered);
    EXPECT_EQ(found.top, progress);
    EXPECT_EQ(found.hit, found.button);
}

} // namespace
} // namespace kiln
