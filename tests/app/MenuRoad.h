#pragma once
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string_view>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "MainFormFixture.h"
#include "MenuDriver.h"
#include "app/document/TMDIChild.h"
#include "app/mainwindow/MainMenu.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/shell/WindowCalls.h"
#include "dialogs/TFormNew.h"
#include "platform/Clock.h"
#include "platform_qt/CBitmapWindow.h"
#include "support/AnsweringBoxes.h"
#include "view/CMangaView.h"
#include "view/TViewPreviewState.h"

#include <gtest/gtest.h>

namespace kiln::test {

// Opens the free transform of the window's page and moves it, so that a
// press on a panel asks about it first.
inline void OpenChangedTransform(TMDIChild& window)
{
    window.StartTransform();
    window.view.Preview().transformX = 6;
}

// The roads a user takes through the shown main window: its menus opened
// and picked as a hand does, events sent to its widgets, every question
// answered OK (and recorded), and a clock that moves only when the test
// moves it.
class MenuRoadSuite : public MainFormSuite {
protected:
    void SetUp() override
    {
        MainFormSuite::SetUp();
        SetMessageBoxBackend(&boxes);
        ticks = 1000;
        SetTickSource(&Ticks);
    }
    void TearDown() override
    {
        MainFormSuite::TearDown();
        SetTickSource(nullptr);
        SetMessageBoxBackend(nullptr);
    }
    // The main window in scratch with the named windows of the form table
    // (every window of a real start when none is named), shown.
    void StartMainWindow(std::initializer_list<std::string_view> forms)
    {
        main = MakeScratchMainForm(scratch, services);
        if (forms.size() == 0)
            kiln::CreateForms(*main);
        else
            test::CreateForms(*main, forms);
        main->resize(900, 700);
        main->show();
        QApplication::processEvents();
    }

    // The hand of MenuDriver.h on this suite's main window.
    QAction* Item(const char* name) const { return MenuItem(*main, name); }
    bool Enabled(const char* name, const char* menuName) { return MenuItemEnabled(*main, name, menuName); }
    void Pick(const char* name, const char* menuName) { PickMenuItem(*main, name, menuName); }
    void Send(QWidget* target, QEvent&& event) { QApplication::sendEvent(target, &event); }
    // File > New: A4 at 600 dpi. The active document window afterwards.
    TMDIChild* NewA4Page() { return NewPageFromDialog(*main, 9); }

    // Where page point (x, y) lies on the document window's canvas.
    static QPoint OnWindow(const TMDIChild& window, double x, double y)
    {
        const DPoint p = window.view.DocToScreen(x, y);
        return QPoint(static_cast<int>(p.x) + window.view.presentX, static_cast<int>(p.y) + window.view.presentY);
    }
    // A drag with the left button over the document window's canvas from
    // start, twelve moves of step, a move every 30 ms.
    void Drag(TMDIChild& window, QPoint start, QPoint step)
    {
        QWidget* canvas = window.Canvas;
        Send(canvas,
            QMouseEvent(
                QEvent::MouseButtonPress, start, canvas->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton, {}));
        QPoint at = start;
        for (int i = 1; i <= 12; ++i) {
            ticks += 30;
            at = start + step * i;
            Send(canvas, QMouseEvent(QEvent::MouseMove, at, canvas->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {}));
        }
        ticks += 30;
        Send(canvas,
            QMouseEvent(QEvent::MouseButtonRelease, at, canvas->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {}));
        QApplication::processEvents();
    }

    // What the window shows after one tick of the ants timer.
    QImage Shown(TMDIChild& window)
    {
        main->TimerAntTimer();
        QApplication::processEvents();
        return ShownCanvas(window);
    }
    // Kept as name.png in $PW_SCREENSHOT_DIR when that is set.
    static void SaveScreenshot(const QImage& image, const char* name)
    {
        if (const char* folder = std::getenv("PW_SCREENSHOT_DIR"))
            image.save(QString::fromLocal8Bit(folder) + "/" + QString::fromLatin1(name) + ".png");
    }

    static uint32_t Ticks() { return ticks; }
    static inline uint32_t ticks = 1000;
    AnsweringBoxes boxes { kResultOk };
};

} // namespace kiln::test
