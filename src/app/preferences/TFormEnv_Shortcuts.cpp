// The shortcut page of the preferences: it edits the program's shortcut
// table directly, so every choice is in force at once; the File menu
// command puts the table back when the dialog ends without OK.
#include "app/preferences/TFormEnv.h"
#include "app/shell/CommandRoad.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <string>
#include <vector>

#include "app/shell/ApplicationOptions.h"
#include "dialogs/DialogControls.h"
#include "shortcuts/ShortcutKeyList.h"
#include "shortcuts/ShortcutSummary.h"
#include "shortcuts/TShortcutKeys.h"
#include "util/AppMessageBox.h"

namespace kiln {

void TFormEnv::BuildShortcutPage()
{
    QWidget* page = TabSheetShortcut;
    LabelAction = PlaceCaption(page, "命令", 10, 10);
    LabelAction->setObjectName(QStringLiteral("LabelAction"));
    ComboBoxAction = Place<QComboBox>(page, "ComboBoxAction", 10, 28, 200, 21);
    ComboBoxAction->setMaxVisibleItems(12);
    LabelKey = PlaceCaption(page, "快捷键", 10, 58);
    LabelKey->setObjectName(QStringLiteral("LabelKey"));
    ComboBoxKey = Place<QComboBox>(page, "ComboBoxKey", 10, 76, 140, 21);
    ComboBoxKey->setMaxVisibleItems(12);
    for (const TShortcutKey& key : kShortcutKeyList)
        ComboBoxKey->addItem(QString::fromUtf8(key.item));
    CheckBoxShift = Place<QCheckBox>(page, "CheckBoxShift", 162, 78, 80, 17);
    CheckBoxShift->setText(QStringLiteral("Shift"));
    LabelContend = PlaceCaption(page, "热键冲突", 10, 108);
    LabelContend->setObjectName(QStringLiteral("LabelContend"));
    MemoContend = Place<QPlainTextEdit>(page, "MemoContend", 10, 126, 289, 78);
    MemoContend->setReadOnly(true);
    MemoContend->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoContend->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ButtonShortcutInit = Place<QPushButton>(page, "ButtonShortcutInit", 10, 210, 130, 25);
    ButtonShortcutInit->setText(QStringLiteral("初始化全部设置"));

    // A user's choice only: the program setting a list or the box runs none.
    connect(ComboBoxAction, &QComboBox::activated, this, &TFormEnv::ComboBoxActionSelect);
    connect(ComboBoxKey, &QComboBox::activated, this, &TFormEnv::ComboBoxKeySelect);
    connect(CheckBoxShift, &QCheckBox::clicked, this, CommandRoad(this, &TFormEnv::CheckBoxShiftClick));
    connect(ButtonShortcutInit, &QPushButton::clicked, this, CommandRoad(this, &TFormEnv::ButtonShortcutInitClick));
}

void TFormEnv::FillActionList()
{
    // Always the Chinese names: the item index is the action number.
    ComboBoxAction->clear();
    for (int8_t action = 0; action < kShortcutActionCount; ++action)
        ComboBoxAction->addItem(QString::fromStdString(ShortcutActionName(action)));
    ComboBoxAction->setCurrentIndex(0);
}

void TFormEnv::ShowShortcutAction()
{
    bool shift = false;
    const int32_t entry = ShortcutKeyComboIndex(static_cast<int8_t>(ComboBoxAction->currentIndex()), &shift);
    // Showing stores nothing: a key the list lacks shows as none and keeps
    // its binding until the user picks a key for the action.
    ComboBoxKey->setCurrentIndex(entry);
    CheckBoxShift->setChecked(shift);
    CheckBoxShift->setEnabled(entry != 0);
    ShowShortcutConflicts();
}

void TFormEnv::StoreShortcut()
{
    const int32_t entry = ComboBoxKey->currentIndex();
    SetShortcutByComboIndex(ComboBoxAction->currentIndex(), entry, CheckBoxShift->isChecked());
    // The tick stays as shown; the table holds no Shift for an unbound action.
    CheckBoxShift->setEnabled(entry != 0);
    ShowShortcutConflicts();
}

void TFormEnv::ShowShortcutConflicts()
{
    std::vector<std::string> lines;
    BuildShortcutSummary(lines, ApplicationOptions()->language != 0);
    QStringList shown;
    for (const std::string& line : lines)
        shown.push_back(QString::fromStdString(line));
    MemoContend->setPlainText(shown.join(QLatin1Char('\n')));
    shortcutsFree = lines.empty();
    UpdateOkButton();
}

void TFormEnv::ComboBoxActionSelect()
{
    ShowShortcutAction();
}

void TFormEnv::ComboBoxKeySelect()
{
    StoreShortcut();
}

void TFormEnv::CheckBoxShiftClick()
{
    StoreShortcut();
}

void TFormEnv::ButtonShortcutInitClick()
{
    if (AppMessageBox(this, "确实要初始化吗？", kIconInformation, kButtonsOkCancel) != kResultOk)
        return;
    ResetShortcutKeys();
    ComboBoxAction->setCurrentIndex(0);
    ShowShortcutAction();
}

} // namespace kiln
