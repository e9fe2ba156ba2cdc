#include "app/Application.h"
#include "app/TMainForm.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>

namespace kiln {
namespace {

TEST(Application, StartsWithMainWindowAndQuits)
{
    int argc = 1;
    char name[] = "panelwise";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    InitialiseApplication(app);
    std::unique_ptr<TMainForm> form(CreateMainWindow());

    bool sawWindow = false;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            sawWindow |= w == form.get() && w->isVisible() && w->windowTitle() == "Panelwise";
        QApplication::quit();
    });
    EXPECT_EQ(app.exec(), 0);
    EXPECT_TRUE(sawWindow);
    EXPECT_EQ(form->CpuLevel(), 3); // every x86-64 processor has MMX, SSE and SSE2

    // Numbers stay in the C locale even though QApplication adopted the user's.
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 0.6);
    EXPECT_STREQ(text, "0.6");
}

} // namespace
} // namespace kiln
