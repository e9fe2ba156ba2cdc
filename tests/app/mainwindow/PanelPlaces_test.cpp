// The panels' places at a first start on a fresh settings folder and after a
// restart, under a window manager that frames every window with a title bar
// once it is on the screen: no panel's frame lies over another's title bar,
// and each frame comes back where it stood, at the screen sizes of common
// laptops and desktops.
#include "app/mainwindow/TMainForm.h"
#include "app/shell/AppServices.h"
#include "app/shell/FormTable.h"
#include "dialogs/TFloatingPanel.h"
#include "platform/MessageBox.h"
#include "platform/Monitors.h"
#include "platform_qt/QtMonitors.h"
#include "util/CConfigFile.h"

#include "app/MainFormFixture.h"
#include "app/WindowStacking.h"
#include "support/AnsweringBoxes.h"
#include "support/ScratchFolder.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kiln {
namespace {

std::string RectText(const QRect& r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x"
        + std::to_string(r.height());
}

std::string PointText(const QPoint& p)
{
    return std::to_string(p.x()) + "," + std::to_string(p.y());
}

std::vector<const TFloatingPanel*> ShownPanelsOf(const TMainForm& main)
{
    std::vector<const TFloatingPanel*> shown;
    for (const QWidget* form : main.forms)
        if (const auto* panel = qobject_cast<const TFloatingPanel*>(form); panel && panel->isVisible())
            shown.push_back(panel);
    return shown;
}

// Each case runs on a screen of its own size, so it makes its own
// application on an offscreen screen of that size; the settings folder is
// fresh for the first start and kept for the restart.
class PanelPlacesTest : public ::testing::TestWithParam<QSize> {
protected:
    void SetUp() override
    {
        savedFolder = QDir::currentPath();
        if (const char* platform = std::getenv("QT_QPA_PLATFORM"))
            savedPlatform = platform;
        const QSize size = GetParam();
        const std::string config = scratch.Put("screen.json",
            R"({ "synchronousWindowSystemEvents": false, "windowFrameMargins": true, "screens": [ { "name": "Screen", )"
            R"("x": 0, "y": 0, "width": )"
                + std::to_string(size.width()) + R"(, "height": )" + std::to_string(size.height())
                + R"(, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1 } ] })");
        setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).c_str(), 1);
        app = std::make_unique<QApplication>(argc, argv);
        SetMonitorBackend(&monitors);
        SetMessageBoxBackend(&boxes);
        frames = std::make_unique<test::WindowFrames>();
    }
    void TearDown() override
    {
        main.reset();
        frames.reset();
        SetMessageBoxBackend(nullptr);
        SetMonitorBackend(nullptr);
        QApplication::processEvents();
        app.reset();
        if (savedPlatform)
            setenv("QT_QPA_PLATFORM", savedPlatform->c_str(), 1);
        else
            unsetenv("QT_QPA_PLATFORM");
        QDir::setCurrent(savedFolder);
    }

    // A start as the program makes it: the main window, every window of the
    // form table, the main window shown; then until every shown panel is
    // framed and stands at its place, the layout done.
    void Start()
    {
        main.reset();
        services = std::make_unique<TAppServices>();
        main = test::MakeScratchMainForm(scratch, *services);
        CreateForms(*main);
        main->show();
        bool settledBefore = false;
        for (int waited = 0; waited < test::kEventWaitMs; waited += 10) {
            QTest::qWait(10);
            bool settled = true;
            for (const QWidget* form : main->forms)
                if (const auto* panel = qobject_cast<const TFloatingPanel*>(form))
                    settled
                        = settled && !panel->Settling() && (!panel->isVisible() || !frames->Margins(*panel).isNull());
            // Twice in a row: a frame that came in lays the panels out
            // again at the next turn of the loop.
            if (settled && settledBefore)
                return;
            settledBefore = settled;
        }
        ADD_FAILURE() << "the panels never settled";
    }

    // What a user would find wrong with the shown panels: a frame over
    // another panel's title bar, a title bar off the screen.
    std::vector<std::string> TitleBarFaults() const
    {
        const QRect screen(QPoint(0, 0), GetParam());
        const std::vector<const TFloatingPanel*> shown = ShownPanelsOf(*main);
        std::vector<std::string> faults;
        for (const TFloatingPanel* a : shown) {
            const std::string name = a->objectName().toStdString();
            if (!screen.contains(frames->TitleBar(*a)))
                faults.push_back(name + " " + RectText(frames->Frame(*a)) + " has its title bar off the screen");
            for (const TFloatingPanel* b : shown)
                if (a != b && frames->Frame(*a).intersects(frames->TitleBar(*b)))
                    faults.push_back(name + " " + RectText(frames->Frame(*a)) + " over the title bar of "
                        + b->objectName().toStdString() + " " + RectText(frames->Frame(*b)));
        }
        return faults;
    }

    std::map<std::string, std::string> ShownFrames() const
    {
        std::map<std::string, std::string> shown;
        for (const TFloatingPanel* panel : ShownPanelsOf(*main))
            shown[panel->objectName().toStdString()] = RectText(frames->Frame(*panel));
        return shown;
    }

    static inline int argc = 1;
    static inline char name[] = "panelwise_tests";
    static inline char* argv[] = { name, nullptr };

    test::ScratchFolder scratch;
    QString savedFolder;
    std::optional<std::string> savedPlatform;
    std::unique_ptr<QApplication> app;
    QtMonitors monitors;
    test::AnsweringBoxes boxes { kResultOk };
    std::unique_ptr<test::WindowFrames> frames;
    std::unique_ptr<TAppServices> services;
    std::unique_ptr<TMainForm> main;
};

TEST_P(PanelPlacesTest, NoTitleBarCoveredAtTheFirstStartAndTheSameFramesAfterARestart)
{
    Start();
    ASSERT_FALSE(HasFailure());
    const std::map<std::string, std::string> shown = ShownFrames();
    EXPECT_GE(shown.size(), 10u) << "the panels a first start shows";
    EXPECT_EQ(TitleBarFaults(), std::vector<std::string>()) << "the first start";

    // Quit: each panel keeps where its frame stands.
    std::map<std::string, QPoint> kept;
    for (const TFloatingPanel* panel : ShownPanelsOf(*main))
        kept[panel->section] = frames->Frame(*panel).topLeft();
    const std::string configPath = main->configPath;
    ASSERT_TRUE(main->close());
    main.reset();
    CConfigFile config;
    ASSERT_TRUE(config.Load(configPath));
    for (const auto& [section, frame] : kept) {
        int32_t left = 0, top = 0;
        EXPECT_TRUE(config.GetInt(section, "Left", left) && config.GetInt(section, "Top", top)) << section;
        EXPECT_EQ(PointText(QPoint(left, top)), PointText(frame)) << section << " kept as shown";
    }

    Start();
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(ShownFrames(), shown) << "the restart";
    EXPECT_EQ(TitleBarFaults(), std::vector<std::string>()) << "the restart";
}

INSTANTIATE_TEST_SUITE_P(Screens, PanelPlacesTest,
    ::testing::Values(QSize(1280, 800), QSize(1366, 768), QSize(1600, 1000)),
    [](const ::testing::TestParamInfo<QSize>& info) {
        return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
    });

} // namespace
} // namespace kiln
