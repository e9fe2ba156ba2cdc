// The main window's settings across a restart, as a user meets them: what
// one run leaves in config.xml is how the next one starts.
#include "app/document/TMDIChild.h"
#include "app/files/NewDocument.h"
#include "app/files/SaveDocument.h"
#include "app/mainwindow/MainMenu.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/shell/FormTable.h"
#include "dialogs/TFloatingPanel.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaSystem.h"
#include "platform/Monitors.h"
#include "platform_qt/CBitmapWindow.h"
#include "toolstate/CMangaControl.h"
#include "util/CConfigFile.h"

#include "app/MainFormFixture.h"
#include "support/AnsweringBoxes.h"
#include "support/QtTestSuite.h"
#include "support/ScratchFolder.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace kiln {
namespace {

class FakeMonitors : public MonitorBackend {
public:
    std::vector<TMonitorRect> Monitors() override { return { { 0, 0, 1920, 1080 } }; }
    // Less a panel along the top edge.
    TMonitorRect AvailableArea() override { return { 0, 24, 1920, 1064 }; }
};

class MainWindowSettingsRestartTest : public test::MainFormSuite {
protected:
    void SetUp() override
    {
        test::MainFormSuite::SetUp();
        SetMonitorBackend(&monitors);
    }
    void TearDown() override
    {
        test::MainFormSuite::TearDown();
        SetMonitorBackend(nullptr);
    }

    // The program started on services: the main window (with every window
    // of the form table when asked) over the scratch
    // settings folder, shown.
    std::unique_ptr<TMainForm> Start(TAppServices& run, bool allWindows = false)
    {
        auto form = test::MakeScratchMainForm(scratch, run);
        if (allWindows)
            CreateForms(*form);
        form->show();
        QApplication::processEvents();
        return form;
    }
    std::string ConfigPath() const { return scratch / "xdg/panelwise/config.xml"; }
    void PutConfig(const std::string& keys) const
    {
        scratch.Put("xdg/panelwise/config.xml", "<Config><MainWindow>" + keys + "</MainWindow></Config>");
    }
    static std::string Key(const std::string& name, const char* type, const std::string& value)
    {
        return "<" + name + " type=\"" + type + "\" value=\"" + value + "\" />";
    }
    int32_t StoredInt(const char* key) const
    {
        CConfigFile file;
        EXPECT_TRUE(file.Load(ConfigPath()));
        int32_t n = -12345;
        EXPECT_TRUE(file.GetInt("MainWindow", key, n)) << key;
        return n;
    }
    // The frame of the main window and of every floating panel shown, a
    // line each.
    static std::string Frames(const TMainForm& form)
    {
        std::string out = FrameLine(form);
        for (const QWidget* window : form.forms)
            if (qobject_cast<const TFloatingPanel*>(window) && window->isVisible())
                out += FrameLine(*window);
        return out;
    }
    static std::string FrameLine(const QWidget& window)
    {
        const QRect f = window.frameGeometry();
        return window.objectName().toStdString() + " " + std::to_string(f.x()) + "," + std::to_string(f.y()) + " "
            + std::to_string(f.width()) + "x" + std::to_string(f.height()) + "\n";
    }
    // The main window's frame over the work area of FakeMonitors.
    static constexpr const char* kFittedMainWindow = "TMainForm 0,24 1920x1040\n";
    // Closes the program, starts it again on what it wrote three times over
    // and expects the same frames each time.
    void ExpectFramesOverThreeRestarts(const std::string& frames)
    {
        ASSERT_TRUE(main->close());
        main.reset();
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(round);
            TAppServices run;
            auto again = Start(run, true);
            EXPECT_EQ(Frames(*again), frames);
            ASSERT_TRUE(again->close());
        }
    }
    // Opens the item's menu, as a user does, and picks the item.
    static void Pick(TMainForm& form, const char* name, const char* menu)
    {
        emit form.mainMenu->Submenu(menu)->aboutToShow();
        form.mainMenu->Item(name)->trigger();
        QApplication::processEvents();
    }
    // A new page of 300 x 200 in its own document window, as File > New
    // makes it once the dialog is answered.
    static TMDIChild* NewPage(TMainForm& form)
    {
        EXPECT_TRUE(NewDocumentWithPresets(form.services, 300, 200, 600, 2, -1));
        QApplication::processEvents();
        return ActiveDocumentWindow(form);
    }
    // The horizontal ruler's bottom border, black while the rulers show.
    static bool RulerShown(TMDIChild& window)
    {
        const QImage shown = window.Canvas->grab().toImage();
        return qGray(shown.pixel(120, 19)) < 64;
    }

    FakeMonitors monitors;
};

TEST_F(MainWindowSettingsRestartTest, MaximisedRulersOffAndMouseCoordinatesSurviveARestart)
{
    main = Start(services);
    // The first start: the primary monitor's available area, frame and
    // all, normal state.
    EXPECT_FALSE(main->isMaximized());
    EXPECT_EQ(FrameLine(*main), kFittedMainWindow);
    TMDIChild* before = NewPage(*main);
    ASSERT_NE(before, nullptr);
    EXPECT_TRUE(RulerShown(*before));

    main->showMaximized();
    Pick(*main, "ViewRulerItem", "ViewItem");
    // The tablet submenu is disabled without a pen; with one the user
    // picks the item there.
    main->mainMenu->Item("FileTabletMouseItem")->trigger();
    ASSERT_TRUE(main->close());
    main.reset();
    EXPECT_EQ(StoredInt("WindowState"), 1);

    TAppServices nextRun;
    auto again = Start(nextRun);
    EXPECT_TRUE(again->isMaximized());
    // The window system took the state: the window fills the screen.
    EXPECT_EQ(again->frameGeometry(), again->screen()->availableGeometry());
    EXPECT_FALSE(nextRun.system->RulerShow);
    EXPECT_TRUE(nextRun.control->mouseCoordinates);
    emit again->mainMenu->Submenu("ViewItem")->aboutToShow();
    EXPECT_FALSE(again->mainMenu->Item("ViewRulerItem")->isChecked());
    EXPECT_TRUE(again->mainMenu->Item("FileTabletMouseItem")->isChecked());
    TMDIChild* after = NewPage(*again);
    ASSERT_NE(after, nullptr);
    EXPECT_FALSE(RulerShown(*after));
    again->close();
}

TEST_F(MainWindowSettingsRestartTest, StoredPlacementAppliesAsReadAndAMinimisedCloseKeepsTheSize)
{
    const std::string place
        = Key("Left", "num", "40") + Key("Top", "num", "30") + Key("Width", "num", "800") + Key("Height", "num", "600");
    // A state of its own: the place applies, the size stays the window's.
    PutConfig(place + Key("WindowState", "num", "2"));
    main = Start(services);
    EXPECT_EQ(main->pos(), QPoint(40, 30));
    EXPECT_EQ(main->size(), QSize(1024, 720));
    main.reset();

    PutConfig(place + Key("WindowState", "num", "0"));
    main = Start(services);
    EXPECT_EQ(main->pos(), QPoint(40, 30));
    EXPECT_EQ(main->size(), QSize(800, 600));
    main.reset();

    // A file that keeps one side only: that side applies, the other stays.
    struct Half {
        std::string keys;
        int x, y; // -1: the window's own
        QSize size;
    } const halves[] = {
        { Key("Left", "num", "40") + Key("Width", "num", "800"), 40, -1, QSize(800, 720) },
        { Key("Top", "num", "30") + Key("Height", "num", "600"), -1, 30, QSize(1024, 600) },
    };
    for (const Half& h : halves) {
        PutConfig(h.keys + Key("WindowState", "num", "0"));
        TAppServices run;
        auto form = Start(run);
        if (h.x >= 0) {
            EXPECT_EQ(form->x(), h.x) << h.keys;
        }
        if (h.y >= 0) {
            EXPECT_EQ(form->y(), h.y) << h.keys;
        }
        EXPECT_EQ(form->size(), h.size) << h.keys;
    }

    PutConfig(place + Key("WindowState", "num", "0"));
    main = Start(services);
    main->move(70, 60);
    main->showMinimized();
    ASSERT_TRUE(main->close());
    EXPECT_EQ(StoredInt("Left"), 70);
    EXPECT_EQ(StoredInt("Top"), 60);
    EXPECT_EQ(StoredInt("Width"), 800);
    EXPECT_EQ(StoredInt("Height"), 600);
    EXPECT_EQ(StoredInt("WindowState"), 0);
}

// The ten panels dragged to places of their own come back with their frames
// there, over three restarts of the whole program (the window system puts a
// frame round each panel, so the frame's place is not the client area's),
// and each frame and the main window's keep their sizes too.
TEST_F(MainWindowSettingsRestartTest, EveryPanelsFrameComesBackWhereTheUserLeftItOverThreeRestarts)
{
    const char* const names[] = { "FormNavi", "FormLayer", "FormObject", "FormBrush", "FormBrushControl", "FormColor",
        "FormPalette", "FormToolbar", "FormControl", "FormAlign" };
    std::map<std::string, QPoint> places;
    main = Start(services, true);
    main->setGeometry(37, 71, 1290, 803);
    int i = 0;
    for (const char* name : names) {
        QWidget* panel = main->FindForm(name);
        ASSERT_NE(panel, nullptr) << name;
        ASSERT_TRUE(panel->isVisible()) << name;
        ASSERT_NE(panel->geometry().topLeft(), panel->frameGeometry().topLeft()) << name << " has a frame";
        // Dragged by its title bar.
        places[name] = QPoint(113 + 61 * i, 47 + 37 * i);
        panel->move(places[name]);
        ++i;
    }
    QApplication::processEvents();
    const std::string frames = Frames(*main);
    for (const char* name : names)
        EXPECT_EQ(main->FindForm(name)->frameGeometry().topLeft(), places[name]) << name;
    ExpectFramesOverThreeRestarts(frames);
}

// The first start's layout (the main window over the work area, each panel
// where the layout put it) comes back frame for frame over three restarts:
// nothing grows by its frame or margin, nothing moves. Window >
// 复位面板位置 lays the panels out as the first start did, and that comes
// back as well.
TEST_F(MainWindowSettingsRestartTest, TheFirstLayoutAndTheResetOneComeBackFrameForFrameOverThreeRestarts)
{
    main = Start(services, true);
    const std::string frames = Frames(*main);
    EXPECT_EQ(FrameLine(*main), kFittedMainWindow);
    ExpectFramesOverThreeRestarts(frames);

    test::AnsweringBoxes answers(kResultOk);
    SetMessageBoxBackend(&answers);
    main = Start(services, true);
    for (const char* name : { "FormToolbar", "FormPalette", "FormBrushControl" })
        main->FindForm(name)->move(417, 233);
    QApplication::processEvents();
    Pick(*main, "WindowInitItem", "WindowItem");
    EXPECT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(Frames(*main), frames);
    ExpectFramesOverThreeRestarts(frames);
    SetMessageBoxBackend(nullptr);
}

// Two fresh starts lay the windows out alike, whether the window system
// framed the main window before the panels placed themselves or after
// them (a window manager frames windows in its own time).
TEST_F(MainWindowSettingsRestartTest, TwoFreshStartsGiveOneLayoutWhicheverFrameComesFirst)
{
    main = test::MakeScratchMainForm(scratch, services);
    CreateForms(*main);
    QApplication::processEvents();
    main->show();
    QApplication::processEvents();
    const std::string panelsFramedFirst = Frames(*main);
    main.reset();
    ASSERT_FALSE(std::filesystem::exists(ConfigPath()));

    TAppServices run;
    auto second = test::MakeScratchMainForm(scratch, run);
    // The first row clear of the caption and the menu bar keeps its
    // distance from the client area's top whether the window has shown
    // (and laid out its menu bar) or not.
    const int belowMenu = second->ClampBelowMenu(0) - second->geometry().top();
    second->show();
    QApplication::processEvents();
    EXPECT_EQ(second->ClampBelowMenu(0) - second->geometry().top(), belowMenu);
    CreateForms(*second);
    QApplication::processEvents();
    EXPECT_EQ(Frames(*second), panelsFramedFirst);
    EXPECT_EQ(FrameLine(*second), kFittedMainWindow);
}

TEST_F(MainWindowSettingsRestartTest, OutOfRangeNumbersAreKeptAndThePagesStillWork)
{
    PutConfig(Key("ThumbWidth", "num", "-5") + Key("ThumbSave", "bool", "true") + Key("ThumbFolder", "bool", "false")
        + Key("TailMode", "num", "5") + Key("GridZoom", "num", "0") + Key("ChildWidth", "num", "100000")
        + Key("ChildHeight", "num", "-20") + Key("GridZoomEnabled", "bool", "true"));
    main = Start(services);
    EXPECT_EQ(main->settings.sideFiles.thumbWidth, -5);
    EXPECT_EQ(main->settings.tailMode, 5);
    EXPECT_EQ(main->system->grid.GridZoom, 0);

    // A new window keeps to the desktop, whatever size is stored.
    TMDIChild* window = NewPage(*main);
    ASSERT_NE(window, nullptr);
    EXPECT_LE(window->width(), 1920);
    EXPECT_GE(window->height(), 1);
    EXPECT_LE(window->view.GetWidth(), 1920);

    // The pixel grid at 600 %, with its emphasised-line interval 0.
    main->system->grid.GridShow = true;
    main->SetActiveZoom(6.0);
    QApplication::processEvents();
    EXPECT_EQ(window->view.Info().Zoom(), 6.0);

    // A saved page gets its thumbnail of one pixel's side at least.
    const std::string page = scratch / "pages/p.mdp";
    std::filesystem::create_directories(scratch / "pages");
    bool cancelled = false;
    ASSERT_TRUE(SaveDocument(*main, *window, page, ".mdp", false, cancelled));
    const QImage thumbnail(QString::fromStdString(scratch / "pages/p_t.png"));
    ASSERT_FALSE(thumbnail.isNull());
    EXPECT_EQ(thumbnail.size(), QSize(1, 1));

    ASSERT_TRUE(main->close());
    EXPECT_EQ(StoredInt("ThumbWidth"), -5);
    EXPECT_EQ(StoredInt("TailMode"), 5);
    EXPECT_EQ(StoredInt("GridZoom"), 0);
    EXPECT_EQ(StoredInt("ChildWidth"), 100000);
    EXPECT_EQ(StoredInt("ChildHeight"), -20);
}

} // namespace
} // namespace kiln
