#pragma once
#include <QDialog>
#include <array>
#include <string>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStatusBar;
class QTabWidget;
class QWidget;

namespace kiln {

class CMangaSystem;
struct TGroupLabels;
struct TMainWindowSettings;

// "首选项": a modal editor over values that live elsewhere: the main
// window's saving, pen, layer-name and other settings, the engine settings'
// frame gutter and grid hiding, the eighteen group labels, and the program's
// shortcut table. Opening copies the values into the controls; only OK
// copies them back (the File menu command does that, in its order). The
// shortcut page is the exception: it edits the live table at once, so the
// command keeps a copy and puts it back on any end but OK. Made once at
// start-up; its controls, the page shown and the action chosen on the
// shortcut page stay between openings.
//
// Only a user's action runs a handler (a click, a choice from a list, a
// key let go): filling the controls from the program runs none, so merely
// showing an action on the shortcut page never changes its binding.
class TFormEnv : public QDialog {
    Q_OBJECT
public:
    explicit TFormEnv(QWidget* parent = nullptr);

    // Selects the first entry of the pen, key, gutter unit and action lists.
    void FormCreate();

    // The opening: every value control from the values, then the folder
    // check, the action chosen on the shortcut page and its conflicts. The
    // lock controls are offered only while no page is open.
    void ShowValues(
        const TMainWindowSettings& settings, const CMangaSystem& system, const TGroupLabels& labels, bool pageOpen);
    // What OK takes back, in three steps the command runs in its order: the
    // saving, pen, lock, navigator, gutter and grid settings with the
    // thumbnail's long side (held to 1..2048; a text that is no whole
    // number leaves it); the group labels; the candidate layer names.
    void TakeSettings(TMainWindowSettings& settings, CMangaSystem& system) const;
    void TakeGroupLabels(TGroupLabels& labels) const;
    void TakeLayerNames(TMainWindowSettings& settings) const;

    // Enables the folder controls by their boxes and checks the folder
    // names in use; the status bar names a bad thumbnail folder.
    void UpdateFolderControls();
    // The conflict list of the shortcut table.
    void ShowShortcutConflicts();
    // The binding of the chosen action into the key list and the Shift box.
    void ShowShortcutAction();
    // The shown key and Shift flag as the chosen action's binding.
    void StoreShortcut();

    // The user's actions.
    void CheckBoxThumbClick();
    void CheckBoxThumbFolderClick();
    void EditFolderThumbKeyUp();
    void CheckBoxBackupClick();
    void EditFolderBackupKeyUp();
    void ButtonLabelInitClick();
    void ComboBoxActionSelect();
    void ComboBoxKeySelect();
    void CheckBoxShiftClick();
    void ButtonShortcutInitClick();

    QTabWidget* PageControl = nullptr;
    QWidget* TabSheetAuto = nullptr;
    QWidget* TabSheetPen = nullptr;
    QWidget* TabSheetShortcut = nullptr;
    QWidget* TabSheetLabel = nullptr;
    QWidget* TabSheetLayer = nullptr;
    QWidget* TabSheetOther = nullptr;
    QPushButton* BitBtnOk = nullptr;
    QPushButton* BitBtnCancel = nullptr;
    QStatusBar* StatusBar = nullptr;

    // 自动保存
    QGroupBox* GroupBoxThumb = nullptr;
    QCheckBox* CheckBoxThumb = nullptr;
    QCheckBox* CheckBoxThumbFolder = nullptr;
    QLabel* LabelFolder = nullptr;
    QLineEdit* EditFolderThumb = nullptr;
    QLabel* LabelLong = nullptr;
    QComboBox* ComboBoxLong = nullptr;
    QLabel* LabelPixel = nullptr;
    QGroupBox* GroupBoxText = nullptr;
    QCheckBox* CheckBoxText = nullptr;
    QGroupBox* GroupBoxBackup = nullptr;
    QCheckBox* CheckBoxBackup = nullptr;
    QLabel* LabelFolderBackup = nullptr;
    QLineEdit* EditFolderBackup = nullptr;

    // 压感笔
    QLabel* LabelTail = nullptr;
    QComboBox* ComboBoxTail = nullptr;

    // 快捷键
    QLabel* LabelAction = nullptr;
    QComboBox* ComboBoxAction = nullptr;
    QLabel* LabelKey = nullptr;
    QComboBox* ComboBoxKey = nullptr;
    QCheckBox* CheckBoxShift = nullptr;
    QLabel* LabelContend = nullptr;
    QPlainTextEdit* MemoContend = nullptr;
    QPushButton* ButtonShortcutInit = nullptr;

    // 标签: the label boxes by group, "__" first, then A to E.
    QLabel* LabelBrush = nullptr;
    QLabel* LabelPattern = nullptr;
    QLabel* LabelPalette = nullptr;
    std::array<QLabel*, 6> LabelRows {};
    std::array<QLineEdit*, 6> EditBrush {};
    std::array<QLineEdit*, 6> EditPattern {};
    std::array<QLineEdit*, 6> EditPalette {};
    QPushButton* ButtonLabelInit = nullptr;

    // 图层: EditLayer[n - 1] edits candidate layer name n.
    QGroupBox* GroupBoxLayer = nullptr;
    std::array<QLineEdit*, 14> EditLayer {};

    // 其他: each spin box is an edit with its up-down, 0 to 100.
    QLabel* LabelFrame = nullptr;
    QLabel* LabelLeftRight = nullptr;
    QSpinBox* UpDownFrameMarginX = nullptr;
    QLabel* LabelUpDown = nullptr;
    QSpinBox* UpDownFrameMarginY = nullptr;
    QLabel* LabelUnit = nullptr;
    QComboBox* ComboBoxFrameMarginUnit = nullptr;
    QCheckBox* CheckBoxSkipGrid = nullptr;
    QCheckBox* CheckBoxNavi = nullptr;
    QCheckBox* CheckBoxLock = nullptr;
    QLabel* LabelLockUser = nullptr;
    QLineEdit* EditLockUser = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildAutoPage();
    void BuildPenPage();
    void BuildShortcutPage();
    void BuildLabelPage();
    void BuildLayerPage();
    void BuildOtherPage();
    void FillActionList();
    // OK is offered only while both checks pass, whichever ran last.
    void UpdateOkButton();

    bool folderNamesPass = true;
    bool shortcutsFree = true;
};

} // namespace kiln
