#pragma once
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "MainFormFixture.h"
#include "MenuDriver.h"
#include "app/MainMenu.h"
#include "app/RefreshDispatch.h"
#include "panels/TFormNew.h"
#include "platform/Clock.h"
#include "support/AnsweringBoxes.h"

#include <gtest/gtest.h>

namespace kiln::test {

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

    static uint32_t Ticks() { return ticks; }
    static inline uint32_t ticks = 1000;
    AnsweringBoxes boxes { kResultOk };
};

} // namespace kiln::test
