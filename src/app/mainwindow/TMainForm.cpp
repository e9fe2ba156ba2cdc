#include "app/mainwindow/TMainForm.h"

#include "app/document/DocumentWindows.h"
#include "app/document/TMDIChild.h"
#include "app/files/OpenDocument.h"
#include "app/mainwindow/MainMenu.h"
#include "app/mainwindow/MenuState.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/StatusPanels.h"
#include "app/shell/ApplicationHooks.h"
#include "app/shell/ApplicationOptions.h"
#include "app/shell/MainFormOwned.h"
#include "app/shell/SettingsFolder.h"
#include "app/shell/ShellSteps.h"
#include "engine/CMangaSystem.h"
#include "fileio/DocumentParts.h"
#include "image/CpuFeatures.h"
#include "image/ImageTimingRecord.h"
#include "platform/Clock.h"
#include "platform/Monitors.h"
#include "platform/Random.h"
#include "platform_qt/QtTablet.h"
#include "util/AppMessageBox.h"
#include "util/CTimingRecord.h"
#include "util/FileSystem.h"
#include "util/MessageCatalogue.h"
#include "view/CMangaView.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QPixmap>
#include <QStatusBar>
#include <QTimer>
#include <cstdlib>
#include <iterator>
#include <map>

namespace kiln {

namespace {

constexpr int kMsgNoTablet = 26;
constexpr const char* kSettingsNotKept = "无法创建设置文件夹：\n\n";
constexpr const char* kNoHome = "（未设置 HOME 和 XDG_CONFIG_HOME）";
constexpr const char* kSettingsNotKeptTail = "\n\n本次运行使用默认设置，更改只保留到退出，不会写入任何文件。";
constexpr int kStatusPanelWidths[2] = { 250, 200 };

// The value watchedWindow starts with: the address of no window, and not null.
const char kNoWindowSeenYet = 0;

// The screen cursors by index and resource name; 7 and 59 stay free and
// indexes below 5 belong to the built-in cursors.
struct TCursorEntry {
    int index;
    const char* name;
};
constexpr TCursorEntry kCursorTable[] = {
    { 5, "BRUSH" },
    { 6, "ERASER" },
    { 8, "SELECT" },
    { 9, "SELECTPLUS" },
    { 10, "SELECTMINUS" },
    { 11, "BUCKET" },
    { 12, "SELECTWAND" },
    { 13, "SELECTWANDPLUS" },
    { 14, "SELECTWANDMINUS" },
    { 15, "ZOOMIN" },
    { 16, "ZOOMOUT" },
    { 17, "SPOIT" },
    { 18, "RULER" },
    { 19, "STAMP" },
    { 20, "STAMPGET" },
    { 21, "SELECTRANGE" },
    { 22, "SELECTRANGEPLUS" },
    { 23, "SELECTRANGEMINUS" },
    { 24, "BRUSHDIS" },
    { 25, "SELECTMOVE" },
    { 26, "BRUSHRULER" },
    { 27, "GRADATION" },
    { 28, "BRUSHV" },
    { 29, "MYCROSS" },
    { 30, "BRUSHSTR" },
    { 31, "MOVESELECT" },
    { 32, "MOVESELECTCOPY" },
    { 33, "LAYERACTIVE" },
    { 34, "SELECTROPE" },
    { 35, "SELECTROPEPLUS" },
    { 36, "SELECTROPEMINUS" },
    { 37, "SELECTPOLYGON" },
    { 38, "SELECTPOLYGONPLUS" },
    { 39, "SELECTPOLYGONMINUS" },
    { 40, "SELECTELLIPSE" },
    { 41, "SELECTELLIPSEPLUS" },
    { 42, "SELECTELLIPSEMINUS" },
    { 43, "PATH" },
    { 44, "PATHMOVE" },
    { 45, "PATHPLUS" },
    { 46, "PATHMINUS" },
    { 47, "PATHWIDTH" },
    { 48, "PATH2" },
    { 49, "PATHMOVE2" },
    { 50, "PATHPLUS2" },
    { 51, "PATHMINUS2" },
    { 52, "MOVE" },
    { 53, "ROT" },
    { 54, "PATHLR" },
    { 55, "PATHUD" },
    { 56, "STAMPTEX" },
    { 57, "HANDMOVE" },
    { 58, "HANDROT" },
    { 60, "CLIP_ENABLE" },
    { 61, "CLIP_DISABLE" },
    { 62, "MASK_ENABLE" },
    { 63, "MASK_DISABLE" },
    { 64, "LAYERLINK_ENABLE" },
    { 65, "LAYERLINK_DISABLE" },
    { 66, "MOVELINK" },
};
static_assert(std::size(kCursorTable) == 60);

} // namespace

TMainForm::TMainForm(TAppServices& services, const TStartInfo& start, QWidget* parent)
    : QMainWindow(parent)
    , services(services)
    , requests(services.requests)
    , system(services.system.get())
    , align(services.align.get())
    , commandLinePath(start.commandLinePath)
    , programFolder(
          start.programFolder.empty() ? QCoreApplication::applicationDirPath().toStdString() : start.programFolder)
{
    startTime = GetTickMs();
    setObjectName(QStringLiteral("TMainForm"));
    setWindowTitle(QStringLiteral("Panelwise"));
    // The command-line file was made absolute before this point.
    QDir::setCurrent(QString::fromStdString(programFolder));
    CreateControls();
    FormCreate();
    // New pages reach their windows through this main window.
    documentWindows = std::make_unique<TDocumentWindows>(*this);
    services.documentWindows = documentWindows.get();
}

TMainForm::~TMainForm()
{
    // The query reads this window's font list.
    services.fontInstalled = nullptr;
    if (services.documentWindows == documentWindows.get())
        services.documentWindows = nullptr;
    // The document windows use the tablet to the end, so they go first.
    if (MDIArea)
        qDeleteAll(MDIArea->subWindowList());
    tablet.reset();
}

void TMainForm::CreateControls()
{
    resize(1024, 720);
    MDIArea = new QMdiArea(this);
    MDIArea->setObjectName(QStringLiteral("MDIArea"));
    setCentralWidget(MDIArea);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(true);
    AddStatusPanels(StatusBar, kStatusPanelWidths, statusPanels);
    setStatusBar(StatusBar);

    // Every timer waits for the finishing form (or its menu command) to
    // start it.
    const struct {
        QTimer*& timer;
        const char* name;
        int interval;
        void (TMainForm::*slot)();
    } timers[] = {
        { TimerWatch, "TimerWatch", 50, &TMainForm::TimerWatchTimer },
        { TimerTablet, "TimerTablet", 100, &TMainForm::TimerTabletTimer },
        { TimerAnt, "TimerAnt", 200, &TMainForm::TimerAntTimer },
        { TimerCapture, "TimerCapture", 5000, &TMainForm::TimerCaptureTimer },
    };
    for (const auto& t : timers) {
        t.timer = new QTimer(this);
        t.timer->setObjectName(QString::fromLatin1(t.name));
        t.timer->setInterval(t.interval);
        connect(t.timer, &QTimer::timeout, this, t.slot);
    }
    TimerCapture->setSingleShot(true);
}

void TMainForm::FormCreate()
{
    // The menu tree, before any step fills or changes it.
    mainMenu = std::make_unique<TMainMenu>(*this);
    ConnectMainMenu();
    BindFileMenu();
    RunShellStep(*this, TShellStep::InstallApplicationHooks);
    DetectCpuFeatures(&ApplicationOptions()->cpuLevel);
    GetTimingRecord().enabled = 1;
    GetImageTimingRecord().enabled = 1;
    SetAppTitle("Panelwise");
    system->NewView = true; // the stored setting replaces it in LoadSettings
    RunShellStep(*this, TShellStep::EnumerateFonts);
    SeedRandom(GetTickMs());
    setAcceptDrops(true);

    DecideSettingsFiles();
    // Program brushes run their scripts from the settings folder's "bs/".
    services.scriptHost.SetFolder(settingsFolder + "bs/");
    // Saved pages carry a thumbnail drawn by the view.

    RunShellStep(*this, TShellStep::FillMenuTables);
    watchedWindow = &kNoWindowSeenYet;
    RunShellStep(*this, TShellStep::AppendMenuShortcutTexts);

    recentFiles.Init(&config, 16, "Config", "MRUFiles");
    recentFiles.Load();
    recentFolders.Init(&config, 8, "Config", "MRUFolders");
    recentFolders.Load();

    LoadCursors();

    tablet = MakeTablet();
    // Pen reports go to the active document window, which keeps the pen
    // state and runs its pointer handlers for them.
    if (auto* qtTablet = dynamic_cast<QtTablet*>(tablet.get())) {
        qtTablet->route = [this](const TTabletEvent& report) {
            if (TMDIChild* window = ActiveDocumentWindow(*this))
                window->TabletReport(report);
            else
                TabletReportWithoutDocument(*this, report);
            FollowPenEnd(*this);
        };
    }
    if (!OpenTablet(tablet.get(), this, 0)) {
        SetStatusText(0, QString::fromStdString(GetMessageText(kMsgNoTablet)));
        RunShellStep(*this, TShellStep::DisableTabletMenu);
    }

    // Loading the settings also removes the locks a previous run left
    // behind (a crash, pages left open).
    RunShellStep(*this, TShellStep::LoadSettings);
    RunShellStep(*this, TShellStep::LoadShortcuts);
}

void TMainForm::DecideSettingsFiles()
{
    const TSettingsFolder decided
        = DecideSettingsFolder(programFolder, std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    settingsFolder = decided.folder;
    settingsKept = decided.kept;
    configPath = settingsFolder + "config.xml";
    labelPath = settingsFolder + "label.xml";
    templateFolder = settingsFolder + "template/";
    if (!settingsKept) {
        // The run goes on with the defaults, kept in memory; the stores are
        // not written at the end. There is no settings folder to open.
        configLoaded = labelsLoaded = false;
        mainMenu->Item("HelpFolderItem")->setEnabled(false);
        AppMessageBox(static_cast<QWidget*>(this),
            std::string(kSettingsNotKept) + (decided.unusable.empty() ? kNoHome : decided.unusable)
                + kSettingsNotKeptTail,
            kIconWarning, kButtonsOk);
        return;
    }
    configLoaded = config.Load(configPath);
    labelsLoaded = labels.Load(labelPath);
    if (!DoesFolderExist(templateFolder))
        CreateFolderTree(templateFolder);
}

void TMainForm::LoadCursors()
{
    // Each image's hot spot is listed beside it, one "NAME X Y" a line.
    std::map<QString, QPoint> hotSpots;
    QFile list(QStringLiteral(":/cursors/cursors.txt"));
    if (list.open(QIODevice::ReadOnly | QIODevice::Text)) {
        for (const QByteArray& line : list.readAll().split('\n')) {
            const QList<QByteArray> parts = line.simplified().split(' ');
            if (parts.size() == 3)
                hotSpots[QString::fromLatin1(parts[0])] = QPoint(parts[1].toInt(), parts[2].toInt());
        }
    }
    const QCursor arrow(Qt::ArrowCursor);
    cursors.fill(arrow);
    for (const TCursorEntry& entry : kCursorTable) {
        const QString name = QLatin1String(entry.name);
        const QPixmap image(QStringLiteral(":/cursors/%1.png").arg(name));
        const auto hot = hotSpots.find(name);
        // A missing image shows the arrow in its place.
        if (!image.isNull() && hot != hotSpots.end())
            cursors[static_cast<size_t>(entry.index)] = QCursor(image, hot->second.x(), hot->second.y());
    }
}

const QCursor& TMainForm::ScreenCursor(int index) const
{
    static const QCursor iBeam(Qt::IBeamCursor);
    static const QCursor wait(Qt::WaitCursor);
    static const QCursor forbidden(Qt::ForbiddenCursor);
    switch (index) {
    case -4:
        return iBeam;
    case -11:
        return wait;
    case -18:
        return forbidden;
    default:
        return index >= 0 && index < static_cast<int>(cursors.size()) ? cursors[static_cast<size_t>(index)]
                                                                      : cursors[0];
    }
}

void TMainForm::SetDefaultChildGeometry()
{
    settings.child = {};
}

void TMainForm::SetStatusText(int panel, const QString& text)
{
    if (panel < 0 || panel >= static_cast<int>(statusPanels.size()))
        return;
    QLabel* label = statusPanels[static_cast<size_t>(panel)];
    if (label->text() != text)
        label->setText(text);
}

QString TMainForm::StatusText(int panel) const
{
    if (panel < 0 || panel >= static_cast<int>(statusPanels.size()))
        return {};
    return statusPanels[static_cast<size_t>(panel)]->text();
}

QWidget* TMainForm::FindForm(std::string_view instanceName) const
{
    for (int i = 0; i < kFormCount; ++i)
        if (instanceName == kFormTable[i].instanceName)
            return i == 0 ? const_cast<TMainForm*>(this) : forms[static_cast<size_t>(i)];
    return nullptr;
}

void TMainForm::MoveToPrimaryScreen()
{
    const TMonitorRect area = GetAvailableScreenArea();
    setWindowState(Qt::WindowNoState);
    if (area.right <= area.left || area.bottom <= area.top) {
        workArea.reset();
        move(0, 0);
        return;
    }
    workArea = QRect(area.left, area.top, area.right - area.left, area.bottom - area.top);
    FitFrameToWorkArea();
}

void TMainForm::FitFrameToWorkArea()
{
    move(workArea->topLeft());
    resize(workArea->size().shrunkBy(FrameMargins()));
    fittedSize = size();
}

QMargins TMainForm::FrameMargins() const
{
    const QRect frame = frameGeometry(), client = geometry();
    return { client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
        frame.bottom() - client.bottom() };
}

void TMainForm::FollowFrame()
{
    const QMargins frame = FrameMargins();
    if (frame == knownFrame)
        return;
    knownFrame = frame;
    if (workArea) {
        // Fitted before the frame was known: fitted again with it, unless
        // the window went elsewhere since.
        if (windowState() == Qt::WindowNoState && size() == fittedSize && pos() == workArea->topLeft())
            FitFrameToWorkArea();
        else
            workArea.reset();
    }
    emit frameChanged();
}

} // namespace kiln
