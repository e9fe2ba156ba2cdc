#include "app/files/OpenDocument.h"
#include "app/mainwindow/MainMenu.h"
#include "app/mainwindow/TMainForm.h"
#include "app/shell/Application.h"
#include "app/shell/ApplicationHooks.h"
#include "app/shell/ApplicationOptions.h"
#include "app/shell/FormTable.h"
#include "app/shell/MainFormOwned.h"
#include "app/shell/SettingsFolder.h"
#include "app/shell/ShellSteps.h"
#include "app/shell/TFormLast.h"
#include "toolstate/CMangaControl.h"

#include "engine/CMangaSystem.h"
#include "image/ImageTimingRecord.h"
#include "platform/CTablet.h"
#include "platform/Monitors.h"
#include "platform_qt/QtMessageBox.h"
#include "platform_qt/QtSingleInstance.h"
#include "util/CTimingRecord.h"
#include "util/MessageCatalogue.h"

#include "support/AnsweringBoxes.h"
#include "support/QtTestSuite.h"
#include "support/ScratchFolder.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QDir>
#include <QDropEvent>
#include <QEventLoop>
#include <QLabel>
#include <QMdiArea>
#include <QMimeData>
#include <QPointingDevice>
#include <QProcess>
#include <QTabletEvent>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <tuple>
#include <vector>

namespace kiln {
namespace {

struct OpenCall {
    std::string path;
    bool addToRecent;
    bool asTemplate;
    bool operator==(const OpenCall&) const = default;
};

class FakeMonitors : public MonitorBackend {
public:
    std::vector<TMonitorRect> Monitors() override { return { { 0, 0, 1920, 1080 } }; }
    TMonitorRect AvailableArea() override { return { 0, 0, 1920, 1040 }; }
};

// Each test starts the main window from a scratch program folder, with its
// settings home in the same scratch folder, and records what would be
// opened and which outside steps ran.
class TMainFormTest : public test::QtTestSuite {
protected:
    void SetUp() override
    {
        savedFolder = QDir::currentPath();
        programFolder = scratch / "bin";
        std::filesystem::create_directories(programFolder);
        setenv("XDG_CONFIG_HOME", (scratch / "xdg").c_str(), 1);
        services.openDocument = [this](const std::string& path, bool recent, bool asTemplate) {
            opened.push_back({ path, recent, asTemplate });
            return true;
        };
        services.shellSteps = [this](TMainForm& main, TShellStep step) {
            steps.push_back(step);
            if (onStep)
                onStep(step);
            RunDefaultShellStep(main, step);
        };
        SetMonitorBackend(&monitors);
        SetMessageBoxBackend(&boxes);
    }
    void TearDown() override
    {
        SetMonitorBackend(nullptr);
        SetMessageBoxBackend(nullptr);
        QDir::setCurrent(savedFolder);
    }

    std::unique_ptr<TMainForm> Start(const std::string& commandLinePath = {})
    {
        return std::make_unique<TMainForm>(services, TStartInfo { commandLinePath, programFolder });
    }

    bool Ran(TShellStep step) const { return std::find(steps.begin(), steps.end(), step) != steps.end(); }

    test::ScratchFolder scratch;
    QString savedFolder;
    TAppServices services;
    std::string programFolder;
    FakeMonitors monitors;
    QtMessageBox boxes;
    std::vector<OpenCall> opened;
    std::vector<TShellStep> steps;
    std::function<void(TShellStep)> onStep;
};

TEST_F(TMainFormTest, StartCreatesTheTableOfWindowsAndStartsTheTimers)
{
    setenv("XDG_CONFIG_HOME", (scratch / "xdg").c_str(), 1);
    std::unique_ptr<TMainForm> form(CreateMainWindow(services));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Panelwise");
    EXPECT_EQ(ApplicationOptions()->cpuLevel, 3); // every x86-64 processor has MMX, SSE and SSE2
    EXPECT_EQ(form->FindForm("MainForm"), form.get());
    EXPECT_NE(form->FindForm("FormProgress"), nullptr);
    ASSERT_NE(form->FindForm("FormLast"), nullptr);
    EXPECT_FALSE(form->FindForm("FormLast")->isVisible());
    EXPECT_NE(form->FindForm("FormLayer"), nullptr);
    EXPECT_NE(form->FindForm("FormObject"), nullptr);
    EXPECT_NE(form->FindForm("FormObjectFiller"), nullptr);
    EXPECT_EQ(form->FindForm("FormMaterial"), nullptr); // not in the program yet
    EXPECT_EQ(form->FindForm("NoSuchForm"), nullptr);

    EXPECT_TRUE(form->TimerWatch->isActive());
    EXPECT_EQ(form->TimerWatch->interval(), 50);
    EXPECT_TRUE(form->TimerTablet->isActive());
    EXPECT_EQ(form->TimerTablet->interval(), 100);
    EXPECT_TRUE(form->TimerAnt->isActive());
    EXPECT_EQ(form->TimerAnt->interval(), 200);
    EXPECT_FALSE(form->TimerCapture->isActive()); // started by its menu command
    EXPECT_TRUE(form->TimerCapture->isSingleShot());
    // The one tool state all documents share, drawing with the brush
    // window's first brush.
    ASSERT_NE(form->services.control, nullptr);
    ASSERT_NE(form->services.control->GetBrushInfo(), nullptr);
    EXPECT_EQ(form->services.control->GetBrushInfo()->name, "钢笔");

    // Numbers stay in the C locale even though QApplication adopted the user's.
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 0.6);
    EXPECT_STREQ(text, "0.6");
}

// The core utilities and the image library keep a timing record each; the
// main window switches both on.
TEST_F(TMainFormTest, StartSwitchesOnBothTimingRecords)
{
    ASSERT_NE(&GetImageTimingRecord(), &GetTimingRecord());
    GetTimingRecord().enabled = 0;
    GetImageTimingRecord().enabled = 0;
    auto form = Start();
    EXPECT_EQ(GetTimingRecord().enabled, 1);
    EXPECT_EQ(GetImageTimingRecord().enabled, 1);
}

TEST_F(TMainFormTest, SettingsLiveBesideAWritableProgramHoldingConfigElseInTheUsersFolder)
{
    {
        auto form = Start();
        EXPECT_EQ(form->settingsFolder, scratch / "xdg/panelwise/");
        EXPECT_EQ(form->configPath, scratch / "xdg/panelwise/config.xml");
        EXPECT_EQ(form->labelPath, scratch / "xdg/panelwise/label.xml");
        EXPECT_EQ(form->templateFolder, scratch / "xdg/panelwise/template/");
        EXPECT_TRUE(std::filesystem::is_directory(form->templateFolder));
        // The working folder is the program's.
        EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(programFolder));
    }
    scratch.Put("bin/config.xml", "<?xml version=\"1.0\" ?><Config />");
    {
        auto form = Start();
        EXPECT_EQ(form->settingsFolder, programFolder + "/");
        EXPECT_TRUE(std::filesystem::is_directory(programFolder + "/template"));
    }

    // Without XDG_CONFIG_HOME (or with a relative one) the folder is under
    // HOME; with neither there is no folder to keep settings in.
    const std::string home = scratch / "home";
    EXPECT_EQ(DecideSettingsFolder(scratch / "empty", nullptr, home.c_str()).folder, home + "/.config/panelwise/");
    EXPECT_EQ(DecideSettingsFolder(scratch / "empty", "relative", home.c_str()).folder, home + "/.config/panelwise/");
    const TSettingsFolder none = DecideSettingsFolder(scratch / "empty", "", "");
    EXPECT_FALSE(none.kept);
    EXPECT_EQ(none.unusable, "");
    EXPECT_NE(none.folder, scratch / "empty/");
}

// Help > "打开设置文件夹(&F)..." opens the settings folder in the desktop's
// viewer; when the user's folder could not be made there is no folder, and
// the item cannot be chosen.
TEST_F(TMainFormTest, TheSettingsFolderItemOpensTheFolderOnlyWhenThereIsOne)
{
    test::AnsweringBoxes answers(kResultOk);
    SetMessageBoxBackend(&answers);
    {
        QTextBrowser viewer; // stands for the desktop's file viewer
        QDesktopServices::setUrlHandler("file", &viewer, "setSource");
        auto form = Start();
        QAction* item = form->mainMenu->Item("HelpFolderItem");
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
        QDesktopServices::unsetUrlHandler("file");
        EXPECT_EQ(viewer.source(), QUrl::fromLocalFile(QString::fromStdString(scratch / "xdg/panelwise/")));
    }
    std::filesystem::remove_all(scratch / "xdg");
    scratch.Put("xdg", "not a folder");
    QTextBrowser viewer;
    QDesktopServices::setUrlHandler("file", &viewer, "setSource");
    auto form = Start();
    ASSERT_FALSE(form->settingsKept);
    QAction* item = form->mainMenu->Item("HelpFolderItem");
    EXPECT_FALSE(item->isEnabled());
    item->trigger();
    QDesktopServices::unsetUrlHandler("file");
    EXPECT_TRUE(viewer.source().isEmpty()) << viewer.source().toString().toStdString();
}

// A user folder that cannot be made (a file stands where it would go) is
// said once; the run keeps its settings in memory and writes nothing, beside
// the program least of all, from the start to the close.
TEST_F(TMainFormTest, AnUnusableUserFolderIsSaidOnceAndNothingIsWrittenBesideTheProgram)
{
    const std::string blocker = scratch.Put("xdg", "not a folder");
    test::AnsweringBoxes answers(kResultOk);
    SetMessageBoxBackend(&answers);

    const TSettingsFolder decided = DecideSettingsFolder(programFolder, blocker.c_str(), nullptr);
    EXPECT_FALSE(decided.kept);
    EXPECT_EQ(decided.unusable, blocker + "/panelwise/");
    EXPECT_NE(decided.folder, programFolder + "/");
    EXPECT_TRUE(answers.asked.empty()); // deciding alone says nothing

    {
        auto form = Start();
        CreateForms(*form);
        ASSERT_EQ(answers.asked.size(), 1u);
        EXPECT_NE(answers.asked[0].find(blocker + "/panelwise/"), std::string::npos) << answers.asked[0];
        EXPECT_FALSE(form->settingsKept);
        EXPECT_EQ(form->settingsFolder, decided.folder);
        // Settings still work for the run.
        form->recentFiles.Add("/pages/a.mdp");
        form->config.SetInt("MainWindow", "Left", 12);
        int32_t left = 0;
        EXPECT_TRUE(form->config.GetInt("MainWindow", "Left", left));
        EXPECT_EQ(left, 12);
        form->close();
    }
    EXPECT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(scratch.CountEntries("bin"), 0u);
    EXPECT_EQ(test::ScratchFolder::Slurp(blocker), "not a folder");

    // The next start asks again and still prefers no folder beside the
    // program.
    TAppServices nextRun;
    auto again = std::make_unique<TMainForm>(nextRun, TStartInfo { {}, programFolder });
    EXPECT_FALSE(again->settingsKept);
    EXPECT_EQ(again->recentFiles.GetCount(), 0);
    EXPECT_EQ(answers.asked.size(), 2u);
}

TEST_F(TMainFormTest, CloseWritesSettingsAndRecentListsBeforeThePanelsHide)
{
    auto form = Start();
    form->recentFiles.Add("/pages/a.mdp");
    form->recentFolders.Add("/pages");
    form->labels.SetString("Brush", "Group0", "铅笔");
    const std::string config = form->configPath, labels = form->labelPath;

    bool writtenBeforeHide = false, notYetAtSettings = false;
    onStep = [&](TShellStep step) {
        if (step == TShellStep::SaveSettings) {
            notYetAtSettings = !std::filesystem::exists(config);
            form->config.SetInt("MainWindow", "Left", 12); // what the preferences write
        }
        if (step == TShellStep::HidePanels) {
            const std::string c = test::ScratchFolder::Slurp(config), l = test::ScratchFolder::Slurp(labels);
            writtenBeforeHide = c.find("MRUFiles0") != std::string::npos && c.find("MRUFolders0") != std::string::npos
                && c.find("Left") != std::string::npos && l.find("铅笔") != std::string::npos;
        }
    };
    steps.clear();
    form->close();
    EXPECT_TRUE(notYetAtSettings);
    EXPECT_TRUE(writtenBeforeHide);
    EXPECT_EQ(steps,
        (std::vector<TShellStep> { TShellStep::SavePanelSettings, TShellStep::SaveSettings, TShellStep::SaveShortcuts,
            TShellStep::PurgeStaleLocks, TShellStep::HidePanels, TShellStep::NormaliseActiveDocument }));
    EXPECT_FALSE(form->TimerWatch->isActive());

    // The next run of the program starts with empty stores and reads the
    // lists and labels back from the files.
    onStep = nullptr;
    TAppServices nextRun;
    auto again = std::make_unique<TMainForm>(nextRun, TStartInfo { {}, programFolder });
    EXPECT_EQ(again->recentFiles.GetItem(0), "/pages/a.mdp");
    EXPECT_EQ(again->recentFolders.GetItem(0), "/pages");
    std::string label;
    EXPECT_TRUE(again->labels.GetString("Brush", "Group0", label));
    EXPECT_EQ(label, "铅笔");
}

TEST_F(TMainFormTest, SettingsFilesThatFailToLoadAreNotWrittenOver)
{
    const std::string badConfig = "<Config><Section><Key name=\"x\" type=\"num\" value=\"oops\" /></Section></Config>";
    const std::string config = scratch.Put("xdg/panelwise/config.xml", badConfig);
    const std::string labels = scratch.Put("xdg/panelwise/label.xml", "<Config><broken");
    auto form = Start();
    EXPECT_FALSE(form->configLoaded);
    EXPECT_FALSE(form->labelsLoaded);
    form->recentFiles.Add("/pages/a.mdp");
    form->close();
    EXPECT_EQ(test::ScratchFolder::Slurp(config), badConfig);
    EXPECT_EQ(test::ScratchFolder::Slurp(labels), "<Config><broken");
}

TEST_F(TMainFormTest, WithoutATabletTheStatusBarSaysSoAndPressureIsOff)
{
    auto form = Start();
    EXPECT_EQ(form->StatusText(0).toStdString(), GetMessageText(26));
    EXPECT_EQ(GetMessageText(26), "未连接数位板");
    EXPECT_TRUE(Ran(TShellStep::DisableTabletMenu));
    TFormLast last(form.get());
    last.FormCreate(*form);
    EXPECT_TRUE(Ran(TShellStep::DisablePressureOptions));
}

// The online help is the README beside the program, opened by the desktop's
// viewer; without one the item cannot be chosen.
TEST_F(TMainFormTest, OnlineHelpOpensTheReadmeBesideTheProgramElseStaysDisabled)
{
    QTextBrowser viewer; // stands for the desktop's viewer of local files
    QDesktopServices::setUrlHandler("file", &viewer, "setSource");
    {
        auto form = Start();
        QAction* help = form->mainMenu->Item("HelpOnlineItem");
        EXPECT_FALSE(help->isEnabled());
        help->trigger();
        EXPECT_TRUE(viewer.source().isEmpty());
    }
    std::filesystem::create_directories(programFolder + "/README.md/"); // a folder is no help
    EXPECT_FALSE(Start()->mainMenu->Item("HelpOnlineItem")->isEnabled());
    std::filesystem::remove(programFolder + "/README.md");
    std::FILE* readme = std::fopen((programFolder + "/README.md").c_str(), "w");
    ASSERT_NE(readme, nullptr);
    std::fputs("# Help\n", readme);
    std::fclose(readme);
    auto form = Start();
    QAction* help = form->mainMenu->Item("HelpOnlineItem");
    ASSERT_TRUE(help->isEnabled());
    help->trigger();
    QDesktopServices::unsetUrlHandler("file");
    EXPECT_EQ(viewer.source(), QUrl::fromLocalFile(QString::fromStdString(programFolder + "/README.md")));
}

// Without a page, panel 1 tells what the pen does; a closed tablet says
// nothing.
TEST_F(TMainFormTest, PenReportsWithoutAPageShowTheTabletStateInPanelOne)
{
    class ListedTablet : public CTablet {
    protected:
        bool StylusListed() const override { return true; }
    };
    auto form = Start();
    form->SetStatusText(1, "before");
    form->tablet = std::make_unique<ListedTablet>();
    TTabletEvent near;
    near.kind = TTabletEvent::Kind::EnterProximity;
    TabletReportWithoutDocument(*form, near);
    EXPECT_EQ(form->StatusText(1).toStdString(), "before"); // closed
    ASSERT_TRUE(form->tablet->Open(0));

    TTabletEvent move;
    move.x = 300.4;
    move.y = -40.6;
    move.pressure = 0.25;
    move.xTilt = 30.0; // leaning a third of the way down
    TTabletEvent away;
    away.kind = TTabletEvent::Kind::LeaveProximity;
    TTabletEvent eraser = move;
    eraser.pointer = TTabletEvent::Pointer::Eraser;
    eraser.pressure = 1.0;
    struct Case {
        TTabletEvent report;
        std::string text;
    } cases[] = {
        { near, "数位板信息 :  p 0/1024 x 0 y 0 alt 0.000" },
        { move, "数位板信息 :  p 256/1024 x 300 y -41 alt 0.667" },
        { away, "不能识别压感笔" },
        { eraser, "数位板信息 :  p 1024/1024 x 300 y -41 alt -0.667" },
    };
    for (const Case& c : cases) {
        TabletReportWithoutDocument(*form, c.report);
        EXPECT_EQ(form->StatusText(1).toStdString(), c.text) << c.text;
    }
}

TEST_F(TMainFormTest, TheHintPanelShowsALongHintInFull)
{
    auto form = Start();
    form->resize(1024, 720);
    form->show();
    const QString hint = QString::fromStdString(GetMessageText(135));
    form->SetStatusText(1, hint);
    QCoreApplication::processEvents();
    QLabel* shown = nullptr;
    for (QLabel* label : form->findChildren<QLabel*>())
        if (label->text() == hint)
            shown = label;
    ASSERT_NE(shown, nullptr);
    EXPECT_GE(shown->width(), shown->fontMetrics().horizontalAdvance(hint));
    EXPECT_EQ(form->findChildren<QLabel*>().front()->width(), 250);
}

TEST_F(TMainFormTest, EngineSettingsPreferTheDirectViewAndTheTabletWatchesTheApplication)
{
    auto form = Start();
    ASSERT_NE(form->system, nullptr);
    EXPECT_TRUE(form->system->NewView);
    ASSERT_NE(form->tablet, nullptr);
    EXPECT_FALSE(IsTabletOpen(form->tablet.get())); // no stylus offscreen

    // Once open, the tablet sees reports sent to any widget and keeps Qt
    // from making mouse events of them.
    form->tablet->open = true;
    const QPointingDevice pen(QStringLiteral("test pen"), 7101, QInputDevice::DeviceType::Stylus,
        QPointingDevice::PointerType::Pen, QInputDevice::Capability::Pressure, 1, 2);
    QWidget target;
    QTabletEvent press(QEvent::TabletPress, &pen, QPointF(1, 1), QPointF(40, 30), 0.5, 0, 0, 0, 0, 0, Qt::NoModifier,
        Qt::LeftButton, Qt::LeftButton);
    press.ignore();
    QApplication::sendEvent(&target, &press);
    EXPECT_TRUE(press.isAccepted());
    EXPECT_EQ(form->tablet->pressure, 0.5);
    EXPECT_EQ(form->tablet->x, 40.0);

    form->close();
    EXPECT_EQ(form->tablet, nullptr);
    // The closed-down tablet no longer takes reports.
    QTabletEvent again(QEvent::TabletPress, &pen, QPointF(1, 1), QPointF(40, 30), 0.5, 0, 0, 0, 0, 0, Qt::NoModifier,
        Qt::LeftButton, Qt::LeftButton);
    again.ignore();
    QApplication::sendEvent(&target, &again);
    EXPECT_FALSE(again.isAccepted());
}

TEST_F(TMainFormTest, WindowOffEveryMonitorIsMovedBackWhenTheUserAgrees)
{
    for (const bool yes : { false, true }) {
        auto form = Start();
        form->setGeometry(3000, 200, 800, 600); // right of the only monitor
        QString asked;
        QTimer::singleShot(0, [&] {
            if (QMessageBox* box = test::VisibleMessageBox()) {
                asked = box->text();
                box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
            }
        });
        steps.clear();
        TFormLast last(form.get());
        last.FormCreate(*form);
        EXPECT_EQ(asked.toStdString(), GetMessageText(7));
        if (yes) {
            EXPECT_EQ(form->frameGeometry().topLeft(), QPoint(0, 0));
            EXPECT_EQ(form->frameGeometry().size(), QSize(1920, 1040));
            EXPECT_TRUE(Ran(TShellStep::ResetPanelPositions));
        } else {
            EXPECT_EQ(form->geometry(), QRect(3000, 200, 800, 600));
            EXPECT_FALSE(Ran(TShellStep::ResetPanelPositions));
        }
    }

    // A window whose centre is on the monitor is not asked about.
    auto form = Start();
    form->setGeometry(1500, 100, 800, 600); // centre at 1900
    bool asked = false;
    QTimer::singleShot(0, [&] {
        if (QMessageBox* box = test::VisibleMessageBox()) {
            asked = true;
            box->button(QMessageBox::No)->click();
        }
    });
    TFormLast last(form.get());
    last.FormCreate(*form);
    EXPECT_FALSE(asked);
}

TEST_F(TMainFormTest, CommandLineFileOpensOnTheFirstActivationOnly)
{
    const std::string page = scratch.Put("page.mdp", "x");
    {
        auto form = Start(page);
        EXPECT_TRUE(opened.empty()); // nothing before activation
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(form.get(), &activate);
        QApplication::sendEvent(form.get(), &activate);
        form->FormActivate();
        EXPECT_EQ(opened, (std::vector<OpenCall> { { page, true, false } }));
    }
    opened.clear();
    {
        auto form = Start(scratch.Path()); // a folder is no file
        form->FormActivate();
        EXPECT_FALSE(form->firstActivation);
    }
    EXPECT_TRUE(opened.empty());
}

// A file named at start that is not there says so through the real open
// road, once, and opens nothing.
TEST_F(TMainFormTest, MissingCommandLineFileSaysItDoesNotExist)
{
    services.openDocument = nullptr;
    test::AnsweringBoxes answers(kResultOk);
    SetMessageBoxBackend(&answers);
    const std::string missing = scratch / "gone.mdp";
    auto form = Start(missing);
    EXPECT_TRUE(answers.asked.empty()); // nothing before activation
    form->FormActivate();
    form->FormActivate();
    EXPECT_EQ(answers.asked, std::vector<std::string> { missing + "\n\n" + GetMessageText(87) });
    EXPECT_EQ(GetMessageText(87), "文件不存在");
    EXPECT_EQ(answers.lastIcon, kIconWarning);
    EXPECT_TRUE(form->MDIArea->subWindowList().isEmpty());
    SetMessageBoxBackend(&boxes);
}

TEST_F(TMainFormTest, DroppedFilesOpenInOrderWithWholePaths)
{
    auto form = Start();
    const std::string longName = scratch / (std::string(200, 'n') + "/" + std::string(200, 'm') + ".mdp");
    // A name that is not valid UTF-8 arrives as the file manager sends it,
    // its bytes escaped, and opens with those bytes.
    const std::vector<std::string> paths
        = { scratch / "a.png", longName, scratch / "c d.mdp", scratch / "e-\xff\xfe-名.png" };
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const std::string& p : paths)
        urls.push_back(QUrl::fromEncoded("file://" + QByteArray::fromStdString(p).toPercentEncoding("/")));
    urls.push_back(QUrl(QStringLiteral("https://example.invalid/x.mdp"))); // not a file: skipped
    data->setUrls(urls);

    // The window system offers drops only to a window that takes them.
    EXPECT_TRUE(form->acceptDrops());
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &drop);
    QApplication::processEvents();
    ASSERT_EQ(opened.size(), 4u);
    for (size_t i = 0; i < paths.size(); ++i)
        EXPECT_EQ(opened[i], (OpenCall { paths[i], true, false }));
    delete data;
}

TEST_F(TMainFormTest, ForwardedPathOpensAndTheWindowComesBack)
{
    auto form = Start();
    form->showMinimized();
    QApplication::processEvents();
    ASSERT_TRUE(form->isMinimized());
    form->ReceiveForwardedPath("/pages/from-second.mdp");
    EXPECT_FALSE(form->isMinimized());
    EXPECT_EQ(opened, (std::vector<OpenCall> { { "/pages/from-second.mdp", true, false } }));
    form->ReceiveForwardedPath(""); // only come forward
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(TMainFormTest, ScreenCursorsSitAtTheirIndexes)
{
    auto form = Start();
    struct Case {
        int index;
        Qt::CursorShape shape;
    } cases[] = { { 0, Qt::ArrowCursor }, { -4, Qt::IBeamCursor }, { -11, Qt::WaitCursor },
        { -18, Qt::ForbiddenCursor }, { 5, Qt::BitmapCursor }, { 66, Qt::BitmapCursor }, { 7, Qt::ArrowCursor },
        { 67, Qt::ArrowCursor }, { -1, Qt::ArrowCursor } };
    for (const Case& c : cases)
        EXPECT_EQ(form->ScreenCursor(c.index).shape(), c.shape) << c.index;
    // The images come with their hot spots: the brush's cross, the hand's
    // middle, the path arrow's tip.
    EXPECT_EQ(form->ScreenCursor(5).hotSpot(), QPoint(7, 7));
    EXPECT_EQ(form->ScreenCursor(57).hotSpot(), QPoint(15, 15));
    EXPECT_EQ(form->ScreenCursor(43).hotSpot(), QPoint(0, 0));
    EXPECT_EQ(form->ScreenCursor(5).pixmap().size(), QSize(32, 32));
}

// The real program as a second start: it hands its file, made absolute from
// its own working folder, to this process and ends without a window.
TEST_F(TMainFormTest, SecondProgramStartForwardsAndEnds)
{
    const QString runtime = QString::fromStdString(scratch / "run");
    QDir().mkpath(runtime);
    QtSingleInstance first(runtime);
    ASSERT_EQ(first.Claim(), QtSingleInstance::Role::First);
    auto form = Start();
    first.onForward = [&](const std::string& path) { form->ReceiveForwardedPath(path); };

    auto runSecond = [&](const QStringList& arguments) {
        QProcess second;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        second.setProcessEnvironment(env);
        second.setWorkingDirectory(QString::fromStdString(scratch.Path()));
        QEventLoop loop;
        QObject::connect(&second, &QProcess::finished, &loop, &QEventLoop::quit);
        second.start(QStringLiteral(PW_PANELWISE_BIN), arguments);
        if (!second.waitForStarted(30000))
            return -1;
        loop.exec();
        return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
    };
    EXPECT_EQ(runSecond({ QStringLiteral("pages/../one.mdp") }), 0);
    EXPECT_EQ(opened, (std::vector<OpenCall> { { scratch / "one.mdp", true, false } }));
    form->showMinimized();
    EXPECT_EQ(runSecond({}), 0);
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_FALSE(form->isMinimized());
}

} // namespace
} // namespace kiln
