// A floating panel's place across restarts: the frame (title bar and border)
// goes back where the user left it, also when the window system frames the
// panel only after its place was set, as a window manager does.
#include "dialogs/TFloatingPanel.h"

#include "support/QtTestSuite.h"
#include "util/CConfigFile.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <memory>

namespace kiln {
namespace {

class TestPanel : public TFloatingPanel {
public:
    TestPanel()
        : TFloatingPanel(nullptr, "TestWindow")
    {
        resize(173, 121);
    }
    void ResetPosition() override
    {
        MoveFrame(QPoint(40, 30));
        ShowAndRemember();
    }
    bool Load(const CConfigFile& config) { return LoadPlacement(config); }
};

class TFloatingPanelTest : public test::QtTestSuite { };

// Each start makes the panel, has its window made before the frame is known
// (here: a window not shown yet), reads the place and shows it; the next
// start reads what this one saved.
TEST_F(TFloatingPanelTest, TheFrameComesBackToItsPlaceOverThreeRestarts)
{
    const QPoint place(317, 189);
    CConfigFile config;
    {
        TestPanel first;
        first.ResetPosition();
        QApplication::processEvents();
        // The user drags it by its title bar.
        first.move(place);
        QApplication::processEvents();
        ASSERT_EQ(first.frameGeometry().topLeft(), place);
        ASSERT_NE(first.geometry().topLeft(), place) << "the test needs a frame round the client area";
        first.SaveSettings(config);
    }
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        TestPanel panel;
        panel.winId();
        ASSERT_TRUE(panel.Load(config));
        QApplication::processEvents();
        ASSERT_TRUE(panel.isVisible());
        EXPECT_EQ(panel.frameGeometry().topLeft(), place);
        EXPECT_FALSE(panel.placedByDefault);
        config = CConfigFile();
        panel.SaveSettings(config);
        int32_t left = 0, top = 0;
        ASSERT_TRUE(config.GetInt("TestWindow", "Left", left));
        ASSERT_TRUE(config.GetInt("TestWindow", "Top", top));
        EXPECT_EQ(QPoint(left, top), place);
    }
}

// Without a stored place the panel takes its default one and says so; a move
// by the user afterwards makes it the user's.
TEST_F(TFloatingPanelTest, ADefaultPlaceIsTheDefaultLayoutsUntilTheUserMovesThePanel)
{
    TestPanel panel;
    panel.winId();
    ASSERT_FALSE(panel.Load(CConfigFile()));
    EXPECT_TRUE(panel.placedByDefault);
    panel.ResetPosition();
    QApplication::processEvents();
    EXPECT_EQ(panel.frameGeometry().topLeft(), QPoint(40, 30));
    EXPECT_TRUE(panel.placedByDefault);
    panel.move(260, 75);
    QApplication::processEvents();
    EXPECT_FALSE(panel.placedByDefault);
    EXPECT_EQ(panel.frameGeometry().topLeft(), QPoint(260, 75));
}

} // namespace
} // namespace kiln
