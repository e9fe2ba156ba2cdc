/*
 * Builds the preferences dialog and carries values between its controls and the settings. The
 * constructor makes all pages, FormCreate puts the lists at their start, ShowValues fills the
 * controls, and the Take methods copy them back into the objects the caller passes. In between,
 * edits touch only the controls, so dropping the dialog without a Take call changes no setting.
 * The folder handlers all lead to UpdateFolderControls, which recomputes its whole result from the
 * controls. OK is enabled only while both the folder names and the shortcuts pass.
 */
#include "app/preferences/TFormEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "app/mainwindow/GroupLabels.h"
#include "app/mainwindow/MainWindowSettings.h"
#include "app/shell/CommandRoad.h"
#include "dialogs/DialogControls.h"
#include "engine/CMangaSystem.h"
#include "util/NumberParse.h"
#include "util/PathText.h"

namespace kiln {

namespace {

// Bounds for the thumbnail's long side, applied in TakeSettings and not while typing: 5000 is
// taken as 2048, and 0 as 1.
constexpr int kLongSideMin = 1;
constexpr int kLongSideMax = 2048;
// Endings for the object names of the label page's rows. The first row needs one of its own,
// because a bare "LabelBrush" is already the name of the column heading.
constexpr const char* kGroupRowNames[6] = { "__", "A", "B", "C", "D", "E" };
// Both the row captions and the texts that ButtonLabelInitClick writes into the fields. The index
// is the group's index in TGroupLabels.
constexpr const char* kGroupDefaults[6] = { "--", "A", "B", "C", "D", "E" };

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string Text(const QLineEdit* edit)
{
    return edit->text().toStdString();
}

QCheckBox* PlaceCheckBox(QWidget* parent, const char* name, const char* caption, int x, int y, int w)
{
    auto* box = Place<QCheckBox>(parent, name, x, y, w, 17);
    // Captions hold Chinese text and so are decoded as UTF-8; object names are plain ASCII, for
    // which Latin-1 is enough.
    box->setText(QString::fromUtf8(caption));
    return box;
}

QLabel* PlaceLabel(QWidget* parent, const char* name, const char* caption, int x, int y)
{
    QLabel* label = PlaceCaption(parent, caption, x, y);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QComboBox* PlaceList(QWidget* parent, const char* name, std::initializer_list<const char*> items, int x, int y, int w)
{
    auto* list = Place<QComboBox>(parent, name, x, y, w, 21);
    for (const char* item : items)
        list->addItem(QString::fromUtf8(item));
    return list;
}

QSpinBox* PlaceUpDown(QWidget* parent, const char* name, int value, int x, int y)
{
    auto* box = Place<QSpinBox>(parent, name, x, y, 60, 21);
    // The range comes before the value, because a spin box clamps what it is given to its current
    // range. Values set later by ShowValues are held to 0 to 100 in the same way.
    box->setRange(0, 100);
    box->setValue(value);
    // Margins are typed in digits; no input method composes them.
    box->setAttribute(Qt::WA_InputMethodEnabled, false);
    box->setInputMethodHints(Qt::ImhDigitsOnly);
    return box;
}

QWidget* AddPage(QTabWidget* pages, const char* name, const char* caption)
{
    // Created without a parent; addTab hands the page to the tab widget, which then owns it and
    // deletes it.
    auto* page = new QWidget;
    page->setObjectName(QString::fromLatin1(name));
    pages->addTab(page, QString::fromUtf8(caption));
    return page;
}

} // namespace

TFormEnv::TFormEnv(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FormEnv"));
    setWindowTitle(QStringLiteral("首选项"));
    // Every control is placed at fixed coordinates, so the dialog cannot be resized. The status
    // bar takes the last 19 pixels: 307 + 19 = 326.
    setFixedSize(323, 326);
    PageControl = Place<QTabWidget>(this, "PageControl", 4, 4, 315, 269);
    // Six pages side by side in the dialog's fixed width, none behind
    // scroll arrows.
    PageControl->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 3px 5px; }"));
    // The pages must exist before the Build calls below, which use these pointers as parents. The
    // order of the calls here is the order of the tabs.
    TabSheetAuto = AddPage(PageControl, "TabSheetAuto", "自动保存");
    TabSheetPen = AddPage(PageControl, "TabSheetPen", "压感笔");
    TabSheetShortcut = AddPage(PageControl, "TabSheetShortcut", "快捷键");
    TabSheetLabel = AddPage(PageControl, "TabSheetLabel", "标签");
    TabSheetLayer = AddPage(PageControl, "TabSheetLayer", "图层");
    TabSheetOther = AddPage(PageControl, "TabSheetOther", "其他");
    BuildAutoPage();
    BuildPenPage();
    BuildShortcutPage();
    BuildLabelPage();
    BuildLayerPage();
    BuildOtherPage();
    // The folder handlers use the buttons and the status bar, which are made only after those
    // handlers are connected. That works because clicked and textEdited answer the user, not the
    // setChecked and setText calls made while building.
    BitBtnOk = PlaceOkButton(this, "BitBtnOk", 144, 280, 85, 25);
    BitBtnCancel = PlaceCancelButton(this, "BitBtnCancel", 234, 280, 85, 25);
    StatusBar = Place<QStatusBar>(this, "StatusBar", 0, 307, 323, 19);
    StatusBar->setSizeGripEnabled(false);
}

void TFormEnv::BuildAutoPage()
{
    QWidget* page = TabSheetAuto;
    GroupBoxThumb = Place<QGroupBox>(page, "GroupBoxThumb", 4, 2, 299, 108);
    GroupBoxThumb->setTitle(QStringLiteral("自动生成缩略图 (保存 mdp/mdi 格式时)"));
    CheckBoxThumb = PlaceCheckBox(GroupBoxThumb, "CheckBoxThumb", "自动生成缩略图", 10, 20, 250);
    CheckBoxThumbFolder = PlaceCheckBox(GroupBoxThumb, "CheckBoxThumbFolder", "保存到新建文件夹", 26, 40, 200);
    // The values set while building are only starting values; ShowValues replaces them with those
    // of the settings.
    CheckBoxThumbFolder->setChecked(true);
    LabelFolder = PlaceLabel(GroupBoxThumb, "LabelFolder", "文件夹名称", 42, 62);
    EditFolderThumb = Place<QLineEdit>(GroupBoxThumb, "EditFolderThumb", 120, 59, 140, 21);
    EditFolderThumb->setText(QStringLiteral("_thumb_"));
    LabelLong = PlaceLabel(GroupBoxThumb, "LabelLong", "长边", 42, 85);
    ComboBoxLong = PlaceList(GroupBoxThumb, "ComboBoxLong", { "1024", "512", "256", "128" }, 120, 82, 80);
    SetNumberEditable(ComboBoxLong);
    // What is typed is read at OK, never added to the list.
    ComboBoxLong->setInsertPolicy(QComboBox::NoInsert);
    ComboBoxLong->setEditText(QStringLiteral("256"));
    LabelPixel = PlaceLabel(GroupBoxThumb, "LabelPixel", "pixel", 206, 85);

    GroupBoxText = Place<QGroupBox>(page, "GroupBoxText", 4, 114, 299, 46);
    GroupBoxText->setTitle(QStringLiteral("自动保存文本 (保存 mdp/mdi 格式时)"));
    CheckBoxText = PlaceCheckBox(GroupBoxText, "CheckBoxText", "将文字物体的字符串保存到文件", 10, 20, 280);

    GroupBoxBackup = Place<QGroupBox>(page, "GroupBoxBackup", 4, 164, 299, 72);
    GroupBoxBackup->setTitle(QStringLiteral("自动备份 (保存 mdp/mdi 格式时)"));
    CheckBoxBackup = PlaceCheckBox(GroupBoxBackup, "CheckBoxBackup", "在保存之前备份", 10, 20, 250);
    LabelFolderBackup = PlaceLabel(GroupBoxBackup, "LabelFolderBackup", "文件夹名称", 42, 45);
    EditFolderBackup = Place<QLineEdit>(GroupBoxBackup, "EditFolderBackup", 120, 42, 140, 21);
    EditFolderBackup->setText(QStringLiteral("_backup_"));

    // clicked is used, not toggled, so a setChecked from the program does not run these handlers.
    // Code that sets the boxes must call UpdateFolderControls itself, as ShowValues does.
    connect(CheckBoxThumb, &QCheckBox::clicked, this, CommandRoad(this, &TFormEnv::CheckBoxThumbClick));
    connect(CheckBoxThumbFolder, &QCheckBox::clicked, this, CommandRoad(this, &TFormEnv::CheckBoxThumbFolderClick));
    connect(CheckBoxBackup, &QCheckBox::clicked, this, CommandRoad(this, &TFormEnv::CheckBoxBackupClick));
    // The names are checked as each key is let go; a name changed without a
    // key (pasted with the mouse) is checked too, so OK never takes a name
    // the check has not seen.
    EditFolderThumb->installEventFilter(this);
    EditFolderBackup->installEventFilter(this);
    // A typed key therefore runs the check twice, on the edit and on the release. This does no
    // harm, as the check depends only on the present state of the controls.
    connect(EditFolderThumb, &QLineEdit::textEdited, this, &TFormEnv::EditFolderThumbKeyUp);
    connect(EditFolderBackup, &QLineEdit::textEdited, this, &TFormEnv::EditFolderBackupKeyUp);
}

void TFormEnv::BuildPenPage()
{
    LabelTail = PlaceLabel(TabSheetPen, "LabelTail", "橡皮擦", 10, 14);
    // The position in this list is the value of tailMode, so reordering the entries would change
    // what an existing setting means.
    ComboBoxTail = PlaceList(
        TabSheetPen, "ComboBoxTail", { "以当前的画笔设置切换到橡皮擦模式", "暂时切换为橡皮擦工具" }, 10, 32, 280);
}

void TFormEnv::BuildLabelPage()
{
    QWidget* page = TabSheetLabel;
    LabelBrush = PlaceLabel(page, "LabelBrush", "画笔", 40, 10);
    LabelPattern = PlaceLabel(page, "LabelPattern", "图案", 128, 10);
    LabelPalette = PlaceLabel(page, "LabelPalette", "色板库", 216, 10);
    for (size_t i = 0; i < 6; ++i) {
        // Rows are 27 pixels apart: the first fields sit at y = 30 and the last at 30 + 5 * 27 =
        // 165, ending at 186, above the button at 200. Captions go 3 pixels lower to line up with
        // the text in the fields.
        const int y = 30 + static_cast<int>(i) * 27;
        const std::string row = kGroupRowNames[i];
        LabelRows[i] = PlaceLabel(page, ("LabelBrush" + row).c_str(), kGroupDefaults[i], 12, y + 3);
        EditBrush[i] = Place<QLineEdit>(page, ("EditBrush" + row).c_str(), 40, y, 82, 21);
        EditPattern[i] = Place<QLineEdit>(page, ("EditPattern" + row).c_str(), 128, y, 82, 21);
        EditPalette[i] = Place<QLineEdit>(page, ("EditPalette" + row).c_str(), 216, y, 82, 21);
    }
    ButtonLabelInit = Place<QPushButton>(page, "ButtonLabelInit", 40, 200, 90, 25);
    ButtonLabelInit->setText(QStringLiteral("初始化"));
    connect(ButtonLabelInit, &QPushButton::clicked, this, CommandRoad(this, &TFormEnv::ButtonLabelInitClick));
}

void TFormEnv::BuildLayerPage()
{
    GroupBoxLayer = Place<QGroupBox>(TabSheetLayer, "GroupBoxLayer", 4, 2, 299, 234);
    GroupBoxLayer->setTitle(QStringLiteral("候选图层名称"));
    for (size_t i = 0; i < EditLayer.size(); ++i) {
        // Odd numbers on the left, even on the right, row by row.
        const int column = static_cast<int>(i % 2), row = static_cast<int>(i / 2);
        // The index counts from 0 and the name from 1: index 5 is EditLayer6, in column 1 and row
        // 2, at x = 154 and y = 80.
        const std::string name = "EditLayer" + std::to_string(i + 1);
        EditLayer[i] = Place<QLineEdit>(GroupBoxLayer, name.c_str(), 10 + column * 144, 22 + row * 29, 135, 21);
    }
}

void TFormEnv::BuildOtherPage()
{
    QWidget* page = TabSheetOther;
    LabelFrame = PlaceLabel(page, "LabelFrame", "边框物体的边距(画格间隔)", 10, 10);
    LabelLeftRight = PlaceLabel(page, "LabelLeftRight", "左右", 22, 35);
    UpDownFrameMarginX = PlaceUpDown(page, "UpDownFrameMarginX", 2, 56, 32);
    LabelUpDown = PlaceLabel(page, "LabelUpDown", "上下", 22, 62);
    UpDownFrameMarginY = PlaceUpDown(page, "UpDownFrameMarginY", 6, 56, 59);
    LabelUnit = PlaceLabel(page, "LabelUnit", "单位", 140, 35);
    // The position is stored as FrameMarginUnit, 0 for mm and 1 for pixel, so the order must stay.
    ComboBoxFrameMarginUnit = PlaceList(page, "ComboBoxFrameMarginUnit", { "mm", "pixel" }, 174, 32, 80);
    CheckBoxSkipGrid = PlaceCheckBox(page, "CheckBoxSkipGrid", "对齐到画笔时隐藏网格", 10, 100, 290);
    CheckBoxNavi = PlaceCheckBox(page, "CheckBoxNavi", "高品质显示导航器图像 (高负荷)", 10, 124, 290);
    CheckBoxLock = PlaceCheckBox(page, "CheckBoxLock", "启用文件锁定功能", 10, 158, 290);
    LabelLockUser = PlaceLabel(page, "LabelLockUser", "锁定用户名", 26, 184);
    EditLockUser = Place<QLineEdit>(page, "EditLockUser", 110, 181, 140, 21);
}

// Needs the controls the constructor has built. ShowValues comes after it, or the tail and unit
// lists would go back to their first entries.
void TFormEnv::FormCreate()
{
    ComboBoxTail->setCurrentIndex(0);
    ComboBoxKey->setCurrentIndex(0);
    ComboBoxFrameMarginUnit->setCurrentIndex(0);
    FillActionList();
}

void TFormEnv::ShowValues(
    const TMainWindowSettings& settings, const CMangaSystem& system, const TGroupLabels& labels, bool pageOpen)
{
    const TSideFileSettings& files = settings.sideFiles;
    {
        // No handler answers a change the program makes; the checks it
        // would have run follow explicitly, so the end state is the same.
        std::vector<QSignalBlocker> quiet;
        for (QObject* control : std::initializer_list<QObject*> { CheckBoxThumb, CheckBoxThumbFolder, CheckBoxBackup,
                 EditFolderThumb, EditFolderBackup, CheckBoxShift, ComboBoxKey, ComboBoxAction })
            quiet.emplace_back(control);

        CheckBoxThumb->setChecked(files.thumbSave);
        CheckBoxThumbFolder->setChecked(files.thumbFolder);
        EditFolderThumb->setText(Text(files.thumbFolderName));
        // Sets the text and not a list position, so that a width missing from the list, such as
        // 300, is shown as well.
        ComboBoxLong->setEditText(QString::number(files.thumbWidth));
        CheckBoxText->setChecked(files.textSave);
        CheckBoxBackup->setChecked(files.autoBackup);
        EditFolderBackup->setText(Text(files.autoBackupFolderName));

        ComboBoxTail->setCurrentIndex(settings.tailMode);
        UpDownFrameMarginX->setValue(system.FrameMarginX);
        UpDownFrameMarginY->setValue(system.FrameMarginY);
        ComboBoxFrameMarginUnit->setCurrentIndex(system.FrameMarginUnit);
        CheckBoxSkipGrid->setChecked(system.SkipGrid);

        // The lock settings cannot be changed while a page is open. The disabled controls are
        // still filled, because TakeSettings reads them regardless and so hands back the same
        // values.
        CheckBoxLock->setEnabled(!pageOpen);
        EditLockUser->setEnabled(!pageOpen);
        LabelLockUser->setEnabled(!pageOpen);
        CheckBoxLock->setChecked(files.fileLock);
        EditLockUser->setText(Text(files.fileLockUser));
        CheckBoxNavi->setChecked(settings.naviHQ);

        for (size_t i = 0; i < 6; ++i) {
            EditBrush[i]->setText(Text(labels.brush[i]));
            EditPattern[i]->setText(Text(labels.pattern[i]));
            EditPalette[i]->setText(Text(labels.palette[i]));
        }
        for (size_t i = 0; i < EditLayer.size(); ++i)
            EditLayer[i]->setText(Text(settings.layerNames[i]));
    }
    // Sets the enabled states, the message, folderNamesPass and the OK button from the values just
    // shown, which no handler has seen.
    UpdateFolderControls();
    ShowShortcutAction();
}

// Folder names are copied as they stand, without another check: UpdateFolderControls keeps OK
// disabled while a name it checks is bad. The group labels and layer names have Take methods of
// their own, so a caller wanting everything must call all three.
void TFormEnv::TakeSettings(TMainWindowSettings& settings, CMangaSystem& system) const
{
    TSideFileSettings& files = settings.sideFiles;
    files.thumbSave = CheckBoxThumb->isChecked();
    files.thumbFolder = CheckBoxThumbFolder->isChecked();
    files.thumbFolderName = Text(EditFolderThumb);
    files.textSave = CheckBoxText->isChecked();
    files.autoBackup = CheckBoxBackup->isChecked();
    files.autoBackupFolderName = Text(EditFolderBackup);
    settings.tailMode = ComboBoxTail->currentIndex();
    files.fileLock = CheckBoxLock->isChecked();
    files.fileLockUser = Text(EditLockUser);
    settings.naviHQ = CheckBoxNavi->isChecked();
    system.FrameMarginX = UpDownFrameMarginX->value();
    system.FrameMarginY = UpDownFrameMarginY->value();
    system.FrameMarginUnit = ComboBoxFrameMarginUnit->currentIndex();
    system.SkipGrid = CheckBoxSkipGrid->isChecked();

    // An empty text is no number either.
    const std::string longSide = ComboBoxLong->currentText().toStdString();
    // Text that is not a number leaves thumbWidth at its former value. A number outside the bounds
    // is pulled to the nearer one.
    if (const std::optional<int32_t> value = StringToInt(longSide); value && !longSide.empty())
        files.thumbWidth = std::clamp(*value, kLongSideMin, kLongSideMax);
}

void TFormEnv::TakeGroupLabels(TGroupLabels& labels) const
{
    // Uses the same index as ShowValues: 0 is the "--" row, and 1 to 5 are A to E.
    for (size_t i = 0; i < 6; ++i) {
        labels.brush[i] = Text(EditBrush[i]);
        labels.pattern[i] = Text(EditPattern[i]);
        labels.palette[i] = Text(EditPalette[i]);
    }
}

void TFormEnv::TakeLayerNames(TMainWindowSettings& settings) const
{
    // The number of fields sets the count, so layerNames must have at least that many entries.
    for (size_t i = 0; i < EditLayer.size(); ++i)
        settings.layerNames[i] = Text(EditLayer[i]);
}

void TFormEnv::UpdateFolderControls()
{
    const bool thumb = CheckBoxThumb->isChecked();
    const bool thumbFolder = CheckBoxThumbFolder->isChecked();
    CheckBoxThumbFolder->setEnabled(thumb);
    ComboBoxLong->setEnabled(thumb);
    // The name matters only when thumbnails are made and go into a folder, so both boxes must be
    // ticked before it can be edited.
    EditFolderThumb->setEnabled(thumb && thumbFolder);
    // The folder name is checked whenever it would be used once thumbnails
    // are switched on, even while they are off.
    bool pass = !thumbFolder || IsValidFileName(Text(EditFolderThumb));
    const QString message = pass ? QString() : QStringLiteral("Bad Folder Name");
    // The check runs on each key, so a message already showing is not sent again. When the name
    // passes, the empty text clears the bar, including a hint left by CheckBoxThumbFolderClick.
    if (StatusBar->currentMessage() != message)
        StatusBar->showMessage(message);
    const bool backup = CheckBoxBackup->isChecked();
    EditFolderBackup->setEnabled(backup);
    // Can only turn the result to false, so a good backup name never hides a bad thumbnail folder
    // name. It comes after the message, which therefore speaks for the thumbnail folder alone.
    if (backup && !IsValidFileName(Text(EditFolderBackup)))
        pass = false;
    folderNamesPass = pass;
    UpdateOkButton();
}

void TFormEnv::UpdateOkButton()
{
    // The two conditions are kept as separate flags, so passing the folder check cannot enable OK
    // while shortcutsFree is false.
    BitBtnOk->setEnabled(folderNamesPass && shortcutsFree);
}

void TFormEnv::CheckBoxThumbClick()
{
    UpdateFolderControls();
}

void TFormEnv::CheckBoxThumbFolderClick()
{
    UpdateFolderControls();
    // Shown after the check, which would otherwise clear the hint at once when the folder name
    // passes.
    StatusBar->showMessage(CheckBoxThumbFolder->isChecked() ? QStringLiteral("保存到新建的文件夹")
                                                            : QStringLiteral("以文件名 _t.png 保存"));
}

void TFormEnv::EditFolderThumbKeyUp()
{
    UpdateFolderControls();
}

void TFormEnv::CheckBoxBackupClick()
{
    UpdateFolderControls();
}

void TFormEnv::EditFolderBackupKeyUp()
{
    UpdateFolderControls();
}

void TFormEnv::ButtonLabelInitClick()
{
    // Only the fields change here; the labels follow when TakeGroupLabels is called. All three
    // columns of a row get the same text, so the last row becomes "E" throughout.
    for (size_t i = 0; i < 6; ++i)
        for (QLineEdit* edit : { EditBrush[i], EditPattern[i], EditPalette[i] })
            edit->setText(QString::fromLatin1(kGroupDefaults[i]));
}

void TFormEnv::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A disabled button cannot take the focus, so in that case it stays where Qt puts it.
    // ShowValues should run before the dialog is shown, so that the button's state is already
    // settled.
    if (BitBtnOk->isEnabled())
        BitBtnOk->setFocus();
}

bool TFormEnv::eventFilter(QObject* watched, QEvent* event)
{
    // Sees the releases of the two fields given this filter in BuildAutoPage. It only watches: the
    // event goes on to the base class, whose answer is returned, so the field still receives its
    // key.
    if (event->type() == QEvent::KeyRelease) {
        if (watched == EditFolderThumb)
            EditFolderThumbKeyUp();
        else if (watched == EditFolderBackup)
            EditFolderBackupKeyUp();
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace kiln
