#include "app/shell/TFormLast.h"

#include "app/mainwindow/TMainForm.h"
#include "platform/Monitors.h"

#include "app/MainFormFixture.h"
#include "support/AnsweringBoxes.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace kiln {
namespace {

// One 1920 x 1080 monitor at the origin.
class OneMonitor : public MonitorBackend {
public:
    std::vector<TMonitorRect> Monitors() override { return { { 0, 0, 1920, 1080 } }; }
    TMonitorRect AvailableArea() override { return { 0, 0, 1920, 1040 }; }
};

class WindowPlaceTest : public test::MainFormSuite {
protected:
    void SetUp() override
    {
        test::MainFormSuite::SetUp();
        SetMonitorBackend(&monitor);
        SetMessageBoxBackend(&boxes);
        main = test::MakeScratchMainForm(scratch, services);
    }
    void TearDown() override
    {
        test::MainFormSuite::TearDown();
        SetMonitorBackend(nullptr);
        SetMessageBoxBackend(nullptr);
    }
    OneMonitor monitor;
    test::AnsweringBoxes boxes { kResultNo };
};

// The start-up asks to move the main window back only when its centre lies
// off every monitor: a window hanging over the left or top edge with its
// centre on the screen stays, one whose centre is off while an edge is on
// is asked about. A window on the left side tells the centre from the left
// edge, one on the top side the centre from the top edge.
TEST_F(WindowPlaceTest, TheCentreNotAnEdgeDecidesWhetherTheWindowIsOffScreen)
{
    struct Case {
        QRect frame;
        bool asked;
    } cases[] = {
        { { -300, 100, 800, 600 }, false }, // centre x 100
        { { -700, 100, 800, 600 }, true }, // centre x -300, right edge on the screen
        { { 100, -250, 800, 600 }, false }, // centre y 50
        { { 100, -400, 800, 600 }, true }, // centre y -100, bottom edge on the screen
        { { 1500, 700, 800, 600 }, false }, // centre (1900, 1000), right and bottom edges off
    };
    for (const Case& c : cases) {
        main->setGeometry(c.frame);
        ASSERT_EQ(main->frameGeometry(), c.frame);
        boxes.asked.clear();
        TFormLast last(main.get());
        last.FormCreate(*main);
        EXPECT_EQ(!boxes.asked.empty(), c.asked) << c.frame.x() << "," << c.frame.y();
        EXPECT_EQ(main->geometry(), c.frame); // answered no: nothing moves
    }
}

// Answered yes, the window comes to the primary monitor's corner at its
// available size, its frame included.
TEST_F(WindowPlaceTest, AnsweredYesTheWindowFillsThePrimaryMonitor)
{
    boxes.answer = kResultYes;
    main->setGeometry(-2500, 300, 700, 500);
    // On the screen, as at the end of the start-up.
    main->show();
    QApplication::processEvents();
    TFormLast last(main.get());
    last.FormCreate(*main);
    EXPECT_EQ(boxes.asked.size(), 1u);
    const QSize frame = main->frameGeometry().size() - main->size();
    EXPECT_EQ(main->pos(), QPoint(0, 0));
    EXPECT_EQ(main->size(), QSize(1920 - frame.width(), 1040 - frame.height()));
}

} // namespace
} // namespace kiln
