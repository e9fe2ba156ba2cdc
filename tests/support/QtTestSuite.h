#pragma once
#include <QApplication>
#include <QMessageBox>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

namespace kiln::test {

// The screen every window test runs on: wider than high, so that a width
// read for a height (a preview flipped at the screen's right edge, a dialog
// centred on it) lands somewhere else. Qt's offscreen screen is square
// unless it is given one.
inline void UseWideTestScreen()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && std::strcmp(platform, "offscreen") == 0)
        setenv("QT_QPA_PLATFORM", "offscreen:configfile=" PW_TEST_DATA "/screens/wide.json", 1);
}

// How long a test waits for what the window system or another thread
// delivers (a window made active, a folder listed): the wait ends when it
// arrives, so the limit only has to hold on a machine loaded many times
// over.
constexpr int kEventWaitMs = 60000;

// A test suite whose tests share one QApplication, made before the suite's
// first test and destroyed after its last, so that several suites (and tests
// that make their own application) can run in one executable.
class QtTestSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "panelwise_tests";
        static char* argv[] = { name, nullptr };
        UseWideTestScreen();
        app_ = new QApplication(argc, argv);
    }
    static void TearDownTestSuite()
    {
        // A moved cursor (QCursor::setPos) queues a mouse event in the window
        // system's queue, which outlives the application; left there, the
        // next suite's application would deliver it for a pointing device
        // that died with this one.
        QApplication::processEvents();
        delete app_;
        app_ = nullptr;
    }

    static inline QApplication* app_ = nullptr;
};

// The message box that is showing, or null; for tests that answer a box from
// inside its own event loop.
inline QMessageBox* VisibleMessageBox()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            return box;
    return nullptr;
}

} // namespace kiln::test
