#pragma once
#include "app/files/CMRU.h"
#include "app/mainwindow/GroupLabels.h"
#include "app/mainwindow/MainWindowSettings.h"
#include "app/shell/AppServices.h"
#include "app/shell/FormTable.h"
#include "image/CFontList.h"
#include "util/CConfigFile.h"

#include <QCursor>
#include <QMainWindow>
#include <QMargins>
#include <QRect>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QMdiArea;
class QStatusBar;
class QTimer;

namespace kiln {

class CMangaControl;
class CMangaSystem;
class CTablet;
class TDocumentWindows;
class TMainMenu;
struct TMenuFacts;
struct TItemState;

// Where a start finds its program folder and the file it was given.
struct TStartInfo {
    // The command line's first file, already absolute; empty for none.
    std::string commandLinePath;
    // The folder of the executable; empty: the running executable's.
    std::string programFolder;
};

// The MDI main window. It works with the services the start-up made
// (engine settings, tool state, the panels' notifier) and owns the rest of
// what lives as long as the program: recent lists, the two settings stores,
// the tablet and the screen cursors. Construction runs FormCreate,
// which may not touch a panel (none exists yet); the close event runs
// FormClose, which writes every setting before any panel is hidden.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    // services must outlive the window and every window it makes.
    explicit TMainForm(TAppServices& services, const TStartInfo& start = {}, QWidget* parent = nullptr);
    ~TMainForm() override;

    void FormCreate();
    // Opens the command-line file on the first activation only.
    void FormActivate();
    void FormClose();

    // A message from a second start: opens path (unless empty), then
    // restores a minimised window and brings it forward.
    void ReceiveForwardedPath(const std::string& path);
    // Files dropped on the window, opened one after the other.
    void OpenDroppedFiles(const std::vector<std::string>& paths);

    void SetDefaultChildGeometry();

    // Section "MainWindow" of the config store into the settings, the
    // engine settings, the tool state and the window's placement, and back
    // (TMainForm_Settings.cpp); the group labels from and to the label store.
    void LoadSettings();
    void SaveSettings();
    void LoadGroupLabels();
    void SaveGroupLabels();

    // Status panels 0 (hints and states) and 1; a text is written only when
    // it differs from the one shown.
    void SetStatusText(int panel, const QString& text);
    QString StatusText(int panel) const;

    // The screen cursor table: the loaded cursors at indexes 5 to 66 and the
    // built-in ones at 0 (arrow), -4 (I-beam), -11 (wait) and -18 (forbidden);
    // other indexes give the arrow.
    const QCursor& ScreenCursor(int index) const;

    // A window of the form table by its instance name ("FormProgress");
    // null when it is not built or not created.
    QWidget* FindForm(std::string_view instanceName) const;

    // Resets the window to the normal state with its frame over the
    // primary monitor's available area (the work area); a window system
    // that frames the window only once it shows gets it fitted again then.
    void MoveToPrimaryScreen();
    // Looks whether the window system framed the window since the last
    // look, or gave it another frame; then says so by frameChanged. Runs
    // whenever the window moves, is resized or shows; a window system may
    // frame a window without moving its client area, so those who watch
    // for frames of their own look here too.
    void FollowFrame();

    // The larger of y and the first screen row below the window's caption
    // and menu bar (plus a gap of 8), so that a panel never starts over them.
    int ClampBelowMenu(int y) const;
    // Resolves an open transform of the active document before another
    // action: an unchanged one is cancelled; otherwise the user chooses to
    // apply it, cancel it or (false) keep it open and drop the action.
    bool ConfirmPendingTransform();
    // Select > Transform: opens the free transform of the active page's
    // selection (or layer) in its document window.
    void StartSelectionTransform();

    // File > New (TMainForm_FileNew.cpp): the new-canvas dialog, then a
    // blank page or a template.
    void FileNewItemClick();
    // File > Open: the open dialog in the folder of the last opened file.
    void FileOpenItemClick();
    // File > 新建作品: the new-work dialog, the work file's place, then the
    // work in the layer panel's work tab.
    void FileNewProjectItemClick();
    // Where File > 新建作品 puts the work file (empty: cancelled); unset, the
    // save dialog asks. Tests answer here.
    std::function<std::string()> chooseWorkFile;
    // File > New from clipboard and the scanner import
    // (TMainForm_FileImport.cpp): a new page of the picture.
    void FileNewClipItemClick();
    void FileTwainItemClick();
    // The rest of the File menu (TMainForm_FileMenu.cpp): its state and
    // recent lists each time it opens, save, save as and close.
    void FileItemClick();
    void FileSaveItemClick();
    void FileSaveAsItemClick();
    void FileCloseItemClick();
    void FormDblClick();

    // The main menu (TMainForm_Menu.cpp): every item runs through
    // RunMenuItem; a key first decides the state of the item's menu.
    void RunMenuItem(const std::string& name);
    void RunMenuShortcut(const std::string& name);
    // The open menu's items decided again after a command ran.
    void RefreshOpenMenus();
    // State of the Edit, Select, Filter, View and Window menus, decided
    // each time one opens.
    void EditItemClick();
    void SelectItemClick();
    void FilterItemClick();
    void ViewItemClick();
    void WindowItemClick();
    TMenuFacts GatherMenuFacts() const;
    // Start-up steps of the menu.
    void FillMenuTables();
    void AppendMenuShortcutTexts();
    void DisableTabletMenu();
    // Commands shared by several items.
    void EditUndoRedo(int mode);
    void SetActiveZoom(double zoom);
    void ChangeViewOrientation(int kind);
    void SetDisplayPriority(bool pixelFirst);
    void SetSelectIndicator(bool colour);
    // The selection display colours and opacities through their dialog.
    void SelectSettingItemClick();
    // The grey filters on the active 32-bit layer: 0 luminance, 1 average.
    void FilterColorMono(int kind);
    void SetTabletMode(int mode);
    // Opens the tablet again with the tablet mode; false without a tablet or
    // while the active document draws a stroke.
    bool ReinitTablet();
    void FileTabletInitItemClick();
    // File > 首选项 (preferences/TMainForm_Preferences.cpp): the preferences
    // dialog; only OK keeps what it changed, the shortcut table included.
    void FileEnvItemClick();
    void ActivateDocumentWindow(int index);
    void WindowTabSettingItemClick();
    void WindowInitItemClick();
    void WindowCanvasFixItemClick();
    void HelpVersionItemClick();

    std::unique_ptr<TMainMenu> mainMenu;

    TAppServices& services;
    // The services' requests to the panels.
    PanelRequests& requests;

    // The members, in the order they are made. The engine settings are the
    // services', and so is the snapping state every page shares.
    CMangaSystem* const system;
    CMangaAlign* const align;
    CMRU recentFiles;
    CMRU recentFolders;
    // The installed fonts, listed once at start-up.
    CFontList fonts;
    // The ten font faces the text dialog used last, most recent first;
    // empty entries are unused.
    std::array<std::string, 10> recentFonts;
    // The document window seen by the previous 50 ms tick; starts as a value
    // no window has, so the first tick sees a change.
    const void* watchedWindow = this;
    std::unique_ptr<CTablet> tablet;
    // What the settings stores keep from one run to the next; the
    // preferences read and write them here.
    TMainWindowSettings settings;
    TGroupLabels groupLabels;
    bool firstActivation = true;
    uint32_t startTime = 0;
    // The settings stores are the services'.
    std::string configPath;
    CConfigFile& config = services.config;
    std::string labelPath;
    CConfigFile& labels = services.labels;
    std::string settingsFolder; // ends with "/"
    // False when the user's settings folder could not be made: this run's
    // settings stay in memory and no settings file is written.
    bool settingsKept = true;
    std::string templateFolder; // ends with "/"
    // False when the file exists but could not be read: it is then never
    // written over.
    bool configLoaded = true;
    bool labelsLoaded = true;

    std::string commandLinePath;
    std::string programFolder;
    std::array<QWidget*, kFormCount> forms {};

    // The File menu's items, taken from the main menu once it is built.
    QMenu* FileItem = nullptr;
    QAction* FileNewItem = nullptr;
    QAction* FileOpenItem = nullptr;
    QAction* FileNewClipItem = nullptr;
    QMenu* FileRecentFileItem = nullptr;
    QMenu* FileRecentFolderItem = nullptr;
    QAction* FileCloseItem = nullptr;
    QAction* FileSaveItem = nullptr;
    QAction* FileSaveAsItem = nullptr;
    QMenu* FileSaveAsFolderItem = nullptr;
    QAction* FileRasterNewItem = nullptr;
    QAction* FileRasterCopyItem = nullptr;
    QAction* FilePrintItem = nullptr;
    QAction* FileTabletMode0Item = nullptr;
    QAction* FileTabletMode1Item = nullptr;
    std::array<QAction*, 16> recentFileItems {};
    std::array<QAction*, 8> recentFolderItems {};
    std::array<QAction*, 8> saveFolderItems {};

    QMdiArea* MDIArea = nullptr;
    QStatusBar* StatusBar = nullptr;
    QTimer* TimerWatch = nullptr;
    QTimer* TimerTablet = nullptr;
    QTimer* TimerAnt = nullptr;
    QTimer* TimerCapture = nullptr;

    // Timers, key forwarding and key actions (TMainForm_Timers.cpp).
    // Panels: navigator, layer, object, brush, brush control, colour,
    // palette, tool, tool options, align.
    // Tab hides the panels marked in settings.hidePanel.
    static constexpr int kTabPanelCount = TMainWindowSettings::kHiddenPanelCount;
    bool panelsShown = true;
    uint32_t panelToggleTime = 0;
    // The last key action of the 50 ms timer; key actions repeat at most
    // every 150 ms.
    uint32_t keyActionTime = 0;
    uint32_t antPhase = 0;
    // The keys of every panel reach the active document here.
    void ForwardKeyDown(int key);
    void ForwardKeyUp(int key);
    void TogglePanels();
    void KeyFill();
    void KeyPastePattern();
    void KeyClear();
    // The active window is this one or one of the docked panels.
    bool IsOwnWindowActive() const;
    // Whether a menu key pressed now is the program's: a window of its own
    // is active, or none is (keys sent without a window system).
    bool TakesMenuKeys() const;
    // Runs the shortcut actions whose keys are held: snapping, colours,
    // brushes and tools. Nothing while a mouse button is held on a page.
    void ProcessShortcutActions();

signals:
    // The window's frame became known, or changed (FollowFrame).
    void frameChanged();

public slots:
    void TimerWatchTimer();
    void TimerTabletTimer();
    void TimerAntTimer();
    void TimerCaptureTimer();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Keys no widget of the window took (the focus on the window itself,
    // its MDI area or its menu bar) go to the page as a panel's do.
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void CreateControls();
    // The frame's margins round the client area as Qt knows them now.
    QMargins FrameMargins() const;
    // The frame over workArea with the frame known now.
    void FitFrameToWorkArea();
    void BindFileMenu();
    void DecideSettingsFiles();
    void LoadCursors();
    void ConnectMainMenu();
    void ApplyMenuState(const std::map<std::string, TItemState, std::less<>>& state);
    void BindMenuKey(const std::string& name, const char* keys);

    std::array<QLabel*, 2> statusPanels {};
    // The frame's margins at the last look.
    QMargins knownFrame;
    // The work area the window was fitted to and the client size that gave,
    // while the window may be fitted again once its frame is known.
    std::optional<QRect> workArea;
    QSize fittedSize;
    std::array<QCursor, 67> cursors;
    std::unique_ptr<TDocumentWindows> documentWindows;
    // Panels Tab hid, shown again by the next Tab.
    std::array<bool, kTabPanelCount> panelHidden {};
    bool closed = false;
};

} // namespace kiln
