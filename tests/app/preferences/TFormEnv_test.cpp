// The preferences dialog and the hidden-panel choice as a user meets them:
// the real main window with every window of a real start, File >
// 首选项(&E)... and Window > 自定义隐藏面板(&H)... picked from the menus,
// the dialogs' controls clicked, typed into and chosen from.
#include "app/document/TMDIChild.h"
#include "app/mainwindow/GroupLabels.h"
#include "app/mainwindow/TFormTab.h"
#include "app/mainwindow/TMainForm.h"
#include "app/panels/brushes/TFormBrush.h"
#include "app/panels/colour/TFormPalette.h"
#include "app/panels/navigator/TFormNavi.h"
#include "app/preferences/TFormEnv.h"
#include "app/shell/ApplicationOptions.h"

#include "dialogs/TFloatingPanel.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "platform_qt/CBitmapWindow.h"
#include "platform_qt/KeyStateFilter.h"
#include "shortcuts/ShortcutKeyList.h"
#include "shortcuts/TShortcutKeys.h"
#include "view/CMangaView.h"

#include "app/MenuRoad.h"
#include "app/NewPageOfSize.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kiln {
namespace {

constexpr int kKeyB = 2; // entries of the key list
constexpr int kKeyZ = 26;
constexpr int kKeyF9 = 47;

class PreferencesTest : public test::MenuRoadSuite {
protected:
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        ResetShortcutKeys();
        StartMainWindow({}); // every window of a real start
        form = qobject_cast<TFormEnv*>(main->FindForm("FormEnv"));
        ASSERT_NE(form, nullptr);
    }
    void TearDown() override
    {
        test::MenuRoadSuite::TearDown();
        ResetShortcutKeys();
        ApplicationOptions()->language = 0;
    }

    // File > 首选项(&E)...: act runs while the dialog is up and ends it.
    void Preferences(const std::function<void()>& act)
    {
        bool ran = false;
        QTimer::singleShot(0, form, [&] {
            EXPECT_TRUE(form->isVisible());
            act();
            ran = true;
            if (form->isVisible()) {
                ADD_FAILURE() << "the dialog is still open";
                form->reject();
            }
        });
        Pick("FileEnvItem", "FileItem");
        EXPECT_TRUE(ran);
    }
    void Ok()
    {
        ASSERT_TRUE(form->BitBtnOk->isEnabled());
        form->BitBtnOk->click();
    }
    void Cancel() { form->BitBtnCancel->click(); }
    void Page(QWidget* page) { form->PageControl->setCurrentWidget(page); }
    // A user's choice from a list.
    static void Choose(QComboBox* list, int index)
    {
        list->setCurrentIndex(index);
        emit list->activated(index);
    }
    // Replaces the box's text key by key, as typed; Chinese comes in
    // through the input method as one piece, and End is pressed after it.
    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        bool ascii = true;
        for (const QChar c : text)
            ascii = ascii && c.unicode() < 0x80;
        if (ascii) {
            QTest::keyClicks(edit, text);
        } else {
            edit->insert(text);
            QTest::keyClick(edit, Qt::Key_End);
        }
    }
    // The conflict list as its lines.
    QStringList Conflicts() const
    {
        const QString text = form->MemoContend->toPlainText();
        return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    }
    // Binds action to the key entry on the shortcut page, Shift as shown.
    void Bind(int action, int entry)
    {
        Choose(form->ComboBoxAction, action);
        Choose(form->ComboBoxKey, entry);
    }
    QString StatusText() const { return form->StatusBar->currentMessage(); }

    TFormEnv* form = nullptr;
};

TEST_F(PreferencesTest, LongSideIsHeldTo1Through2048AndANonNumberKeepsTheOldValue)
{
    main->settings.sideFiles.thumbSave = true;
    const struct {
        const char* typed;
        int32_t stored;
    } cases[] = { { "3000", 2048 }, { "0", 1 }, { "-5", 1 }, { "300", 300 }, { "abc", 300 }, { "", 300 } };
    int32_t shown = 256;
    for (const auto& c : cases) {
        Preferences([&] {
            // Each opening shows the stored value in decimal.
            EXPECT_EQ(form->ComboBoxLong->currentText().toInt(), shown) << c.typed;
            EXPECT_TRUE(form->ComboBoxLong->isEnabled());
            Type(form->ComboBoxLong->lineEdit(), QString::fromLatin1(c.typed));
            Ok();
        });
        EXPECT_EQ(main->settings.sideFiles.thumbWidth, c.stored) << c.typed;
        shown = c.stored;
    }
    EXPECT_EQ(form->ComboBoxLong->count(), 4); // typed sizes are not added to the list
}

TEST_F(PreferencesTest, FolderNamesInUseDecideOkAndOnlyTheThumbnailFolderNamesItsFault)
{
    const struct {
        bool thumb, thumbFolder;
        const char* thumbName;
        bool backup;
        const char* backupName;
        bool ok;
        const char* status;
    } cases[] = {
        // Thumbnails off, their folder ticked: the name is still checked,
        // although its box is disabled.
        { false, true, "a/b", false, "_backup_", false, "Bad Folder Name" },
        { true, true, "", false, "_backup_", false, "Bad Folder Name" },
        { true, true, "_thumb_", true, "x:y", false, "" },
        { true, false, "a*b", true, "x?y", false, "" },
        { true, false, "a*b", false, "x|y", true, "" },
        { true, true, "缩略图", true, "备份", true, "" },
    };
    for (const auto& c : cases) {
        TSideFileSettings& files = main->settings.sideFiles;
        files.thumbSave = c.thumb;
        files.thumbFolder = c.thumbFolder;
        files.thumbFolderName = c.thumbName;
        files.autoBackup = c.backup;
        files.autoBackupFolderName = c.backupName;
        Preferences([&] {
            EXPECT_EQ(form->BitBtnOk->isEnabled(), c.ok) << c.thumbName << " " << c.backupName;
            EXPECT_EQ(StatusText().toStdString(), c.status) << c.thumbName;
            EXPECT_EQ(form->EditFolderThumb->isEnabled(), c.thumb && c.thumbFolder);
            EXPECT_EQ(form->CheckBoxThumbFolder->isEnabled(), c.thumb);
            EXPECT_EQ(form->ComboBoxLong->isEnabled(), c.thumb);
            EXPECT_EQ(form->EditFolderBackup->isEnabled(), c.backup);
            Cancel();
        });
    }

    // The user's hand: ticking the folder box says where thumbnails go,
    // typing a name checks it at each key.
    TSideFileSettings& files = main->settings.sideFiles;
    files = TSideFileSettings {};
    files.thumbSave = true;
    Preferences([&] {
        Page(form->TabSheetAuto);
        EXPECT_TRUE(form->BitBtnOk->isEnabled());
        form->CheckBoxThumbFolder->click();
        EXPECT_EQ(StatusText(), "以文件名 _t.png 保存");
        EXPECT_FALSE(form->EditFolderThumb->isEnabled());
        form->CheckBoxThumbFolder->click();
        EXPECT_EQ(StatusText(), "保存到新建的文件夹");
        Type(form->EditFolderThumb, QStringLiteral("th<"));
        EXPECT_EQ(StatusText(), "Bad Folder Name");
        EXPECT_FALSE(form->BitBtnOk->isEnabled());
        QTest::keyClick(form->EditFolderThumb, Qt::Key_Backspace);
        EXPECT_EQ(StatusText(), "");
        form->CheckBoxBackup->click();
        EXPECT_TRUE(form->EditFolderBackup->isEnabled());
        Type(form->EditFolderBackup, QStringLiteral("b\\"));
        EXPECT_FALSE(form->BitBtnOk->isEnabled());
        EXPECT_EQ(StatusText(), "");
        form->CheckBoxBackup->click(); // no backup: its name no longer counts
        EXPECT_TRUE(form->BitBtnOk->isEnabled());
        // A name pasted without a key is checked as well.
        form->EditFolderThumb->insert(QStringLiteral("/"));
        EXPECT_FALSE(form->BitBtnOk->isEnabled());
        Cancel();
    });
    EXPECT_EQ(files.thumbFolderName, "_thumb_");
}

// Mend: OK needs both checks to pass, whichever ran last. The dialog as
// first described let the last check decide, so a conflict could be
// confirmed by a key let go in the folder box, and a bad folder name by a
// change on the shortcut page.
TEST_F(PreferencesTest, OkNeedsGoodFolderNamesAndNoShortcutConflictWhateverRanLast)
{
    ShortcutKeys.vkey[2] = 'B'; // the dot tool on the brush tool's key
    main->settings.sideFiles.thumbSave = true;
    main->settings.sideFiles.thumbFolderName = "a/b";
    Preferences([&] {
        EXPECT_FALSE(form->BitBtnOk->isEnabled());
        EXPECT_EQ(StatusText(), "Bad Folder Name");
        Page(form->TabSheetAuto);
        Type(form->EditFolderThumb, QStringLiteral("thumbs"));
        EXPECT_EQ(StatusText(), "");
        EXPECT_FALSE(form->BitBtnOk->isEnabled()) << "the conflict is still listed";
        Page(form->TabSheetShortcut);
        Bind(2, 0);
        EXPECT_TRUE(Conflicts().isEmpty());
        EXPECT_TRUE(form->BitBtnOk->isEnabled());
        Page(form->TabSheetAuto);
        Type(form->EditFolderThumb, QStringLiteral("x|y"));
        Page(form->TabSheetShortcut);
        Bind(3, kKeyZ); // a free key: no conflict, the name still fails
        EXPECT_FALSE(form->BitBtnOk->isEnabled());
        Cancel();
    });
    EXPECT_EQ(ShortcutKeys.vkey[2], 'B');
    EXPECT_EQ(ShortcutKeys.vkey[3], 'S');
}

TEST_F(PreferencesTest, LockSettingsAreOfferedOnlyWhileNoPageIsOpen)
{
    Preferences([&] {
        for (QWidget* control :
            std::initializer_list<QWidget*> { form->CheckBoxLock, form->EditLockUser, form->LabelLockUser })
            EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
        Page(form->TabSheetOther);
        form->CheckBoxLock->click();
        Type(form->EditLockUser, QStringLiteral("小林"));
        Ok();
    });
    EXPECT_TRUE(main->settings.sideFiles.fileLock);
    EXPECT_EQ(main->settings.sideFiles.fileLockUser, "小林");

    ASSERT_NE(test::NewPageOfSize(*main, "300", "200"), nullptr);
    // Settings changed since the last dialog: it shows them, not what it
    // showed last.
    main->settings.sideFiles.fileLock = false;
    main->settings.sideFiles.fileLockUser = "Kei";
    Preferences([&] {
        for (QWidget* control :
            std::initializer_list<QWidget*> { form->CheckBoxLock, form->EditLockUser, form->LabelLockUser })
            EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
        EXPECT_FALSE(form->CheckBoxLock->isChecked());
        EXPECT_EQ(form->EditLockUser->text(), "Kei");
        Page(form->TabSheetOther);
        form->CheckBoxNavi->click();
        Ok();
    });
    EXPECT_FALSE(main->settings.sideFiles.fileLock);
    EXPECT_EQ(main->settings.sideFiles.fileLockUser, "Kei");
    EXPECT_TRUE(main->settings.naviHQ);
}

TEST_F(PreferencesTest, OkRedrawsTheActivePageAndLaysOutTheNavigatorOnlyWhenOneIsActive)
{
    auto* navi = qobject_cast<TFormNavi*>(main->FindForm("FormNavi"));
    ASSERT_NE(navi, nullptr);
    // The watch timer's first tick follows the (absent) active page and lays
    // the panels out; let it pass before the dialog's loop runs it.
    main->TimerWatchTimer();
    const QRect odd(3, 4, 7, 9);
    navi->PaintBox->setGeometry(odd);
    Preferences([&] { Ok(); });
    EXPECT_EQ(navi->PaintBox->geometry(), odd) << "no page: the navigator is left alone";

    TMDIChild* window = test::NewPageOfSize(*main, "300", "200");
    ASSERT_NE(window, nullptr);
    Pick("ViewZoom100Item", "ViewItem");
    main->TimerWatchTimer(); // the tick that follows the new active page
    const QImage before = test::ShownCanvas(*window);
    CMangaLayer* layer = window->engine->GetActiveLayer();
    ASSERT_NE(layer, nullptr);
    layer->pixels32.Fill(0xFF2060A0u);
    layer->UpdateAllCaches();
    QApplication::processEvents();
    ASSERT_EQ(test::ShownCanvas(*window), before) << "nothing redraws the page by itself";
    navi->PaintBox->setGeometry(odd);
    Preferences([&] {
        Page(form->TabSheetOther);
        form->CheckBoxSkipGrid->click();
        Ok();
    });
    EXPECT_TRUE(main->system->SkipGrid);
    EXPECT_NE(test::ShownCanvas(*window), before);
    EXPECT_NE(navi->PaintBox->geometry(), odd);
    EXPECT_EQ(navi->PaintBox->width(), navi->width());
}

TEST_F(PreferencesTest, EveryPageIsTakenOnOk)
{
    Preferences([&] {
        Page(form->TabSheetAuto);
        form->CheckBoxThumb->click();
        Type(form->EditFolderThumb, QStringLiteral("小图"));
        form->CheckBoxText->click();
        form->CheckBoxBackup->click();
        Type(form->EditFolderBackup, QStringLiteral("bk"));
        Page(form->TabSheetPen);
        Choose(form->ComboBoxTail, 1);
        Page(form->TabSheetLayer);
        Type(form->EditLayer[6], QStringLiteral("线稿"));
        form->EditLayer[13]->clear();
        Page(form->TabSheetOther);
        form->UpDownFrameMarginX->setValue(9);
        form->UpDownFrameMarginY->setValue(4);
        Choose(form->ComboBoxFrameMarginUnit, 1);
        Ok();
    });
    const TMainWindowSettings& s = main->settings;
    EXPECT_TRUE(s.sideFiles.thumbSave);
    EXPECT_EQ(s.sideFiles.thumbFolderName, "小图");
    EXPECT_TRUE(s.sideFiles.textSave);
    EXPECT_TRUE(s.sideFiles.autoBackup);
    EXPECT_EQ(s.sideFiles.autoBackupFolderName, "bk");
    EXPECT_EQ(s.tailMode, 1);
    EXPECT_EQ(s.layerNames[6], "线稿");
    EXPECT_EQ(s.layerNames[5], "Undefined 6");
    EXPECT_EQ(s.layerNames[13], "");
    EXPECT_EQ(main->system->FrameMarginX, 9);
    EXPECT_EQ(main->system->FrameMarginY, 4);
    EXPECT_EQ(main->system->FrameMarginUnit, 1);
    Preferences([&] {
        EXPECT_EQ(form->EditLayer[6]->text(), "线稿"); // the next opening shows them
        EXPECT_EQ(form->UpDownFrameMarginX->value(), 9);
        EXPECT_EQ(form->PageControl->currentWidget(), form->TabSheetOther); // the page stays
        Cancel();
    });
}

// Everything the dialog shows, as one text to compare.
std::string Values(const TMainForm& main)
{
    const TMainWindowSettings& s = main.settings;
    const TSideFileSettings& f = s.sideFiles;
    std::string text = std::to_string(f.thumbSave) + std::to_string(f.thumbFolder) + f.thumbFolderName
        + std::to_string(f.thumbWidth) + std::to_string(f.textSave) + std::to_string(f.autoBackup)
        + f.autoBackupFolderName + std::to_string(f.fileLock) + f.fileLockUser + std::to_string(s.tailMode)
        + std::to_string(s.naviHQ) + std::to_string(main.system->FrameMarginX)
        + std::to_string(main.system->FrameMarginY) + std::to_string(main.system->FrameMarginUnit)
        + std::to_string(main.system->SkipGrid);
    for (const auto* list : { &main.groupLabels.brush, &main.groupLabels.pattern, &main.groupLabels.palette })
        for (const std::string& label : *list)
            text += "|" + label;
    for (const std::string& name : s.layerNames)
        text += "|" + name;
    return text;
}

TEST_F(PreferencesTest, AnyEndButOkRestoresEveryBindingAndChangesNothingElse)
{
    ShortcutKeys.vkey[5] = 'Y'; // a binding of the user's own
    TShortcutKeys opened;
    CopyShortcutsTo(opened);
    const std::string values = Values(*main);
    const QString zoomCaption = Item("ViewZoomInItem")->text();
    const std::function<void()> ends[] = {
        [this] { Cancel(); },
        [this] { QTest::keyClick(form, Qt::Key_Escape); },
        [this] { form->close(); },
    };
    for (size_t end = 0; end < std::size(ends); ++end) {
        Preferences([&] {
            Page(form->TabSheetAuto);
            form->CheckBoxThumb->click();
            Type(form->EditFolderThumb, QStringLiteral("other"));
            Type(form->ComboBoxLong->lineEdit(), QStringLiteral("512"));
            Page(form->TabSheetLabel);
            Type(form->EditPalette[2], QStringLiteral("Skin"));
            Page(form->TabSheetLayer);
            Type(form->EditLayer[0], QStringLiteral("Ink"));
            Page(form->TabSheetOther);
            form->CheckBoxSkipGrid->click();
            form->UpDownFrameMarginX->setValue(40);
            Page(form->TabSheetShortcut);
            Bind(41, kKeyF9);
            ASSERT_EQ(ShortcutKeys.vkey[41], 120) << "the page changes the live table";
            form->ButtonShortcutInit->click(); // answered OK
            EXPECT_EQ(ShortcutKeys.vkey[5], 0);
            Bind(3, kKeyZ);
            form->CheckBoxShift->click();
            ends[end]();
        });
        EXPECT_EQ(ShortcutKeys.vkey, opened.vkey) << end;
        EXPECT_EQ(ShortcutKeys.shift, opened.shift) << end;
        EXPECT_EQ(Values(*main), values) << end;
        EXPECT_EQ(Item("ViewZoomInItem")->text(), zoomCaption) << end;
    }
    EXPECT_EQ(boxes.asked, std::vector<std::string>(3, "确实要初始化吗？"));
}

TEST_F(PreferencesTest, LabelResetTakesEffectOnlyOnOkAndEmptyLabelsShowTheDefaultName)
{
    main->groupLabels.brush[2] = "Inks";
    main->groupLabels.palette[0] = "Main";
    RunShellStep(*main, TShellStep::RefreshGroupNames);
    auto* brush = qobject_cast<TFormBrush*>(main->FindForm("FormBrush"));
    auto* palette = qobject_cast<TFormPalette*>(main->FindForm("FormPalette"));
    ASSERT_NE(brush, nullptr);
    ASSERT_NE(palette, nullptr);
    ASSERT_EQ(brush->ComboBoxBrush->itemText(2), "Inks");
    ASSERT_EQ(palette->ComboBox->itemText(0), "Main");
    const TGroupLabels labels = main->groupLabels;

    Preferences([&] {
        Page(form->TabSheetLabel);
        EXPECT_EQ(form->EditBrush[2]->text(), "Inks");
        form->ButtonLabelInit->click();
        EXPECT_EQ(form->EditBrush[2]->text(), "B");
        EXPECT_EQ(form->EditPalette[0]->text(), "--");
        Cancel();
    });
    EXPECT_EQ(main->groupLabels.brush, labels.brush);
    EXPECT_EQ(main->groupLabels.palette, labels.palette);

    Preferences([&] {
        form->ButtonLabelInit->click();
        Ok();
    });
    const TGroupLabels::TLabels defaults { "--", "A", "B", "C", "D", "E" };
    EXPECT_EQ(main->groupLabels.brush, defaults);
    EXPECT_EQ(main->groupLabels.pattern, defaults);
    EXPECT_EQ(main->groupLabels.palette, defaults);
    EXPECT_EQ(brush->ComboBoxBrush->itemText(2), "B");
    EXPECT_EQ(palette->ComboBox->itemText(0), "--");

    Preferences([&] {
        form->EditBrush[2]->clear();
        Type(form->EditPattern[3], QStringLiteral("网点"));
        Type(form->EditPalette[4], QStringLiteral("Skin"));
        Ok();
    });
    EXPECT_EQ(main->groupLabels.brush[2], "");
    EXPECT_EQ(brush->ComboBoxBrush->itemText(2), "B");
    EXPECT_EQ(brush->ComboBoxTexture->itemText(3), "网点");
    EXPECT_EQ(palette->ComboBox->itemText(4), "Skin");
    EXPECT_EQ(palette->ComboBox->itemText(5), "E");
}

TEST_F(PreferencesTest, ShortcutPageListsEveryPairOnOneKeyAndOfferOkOnlyWithoutOne)
{
    Preferences([&] {
        Page(form->TabSheetShortcut);
        ASSERT_EQ(form->ComboBoxAction->count(), 53);
        ASSERT_EQ(form->ComboBoxKey->count(), 67);
        EXPECT_TRUE(Conflicts().isEmpty());
        EXPECT_TRUE(form->BitBtnOk->isEnabled());

        Bind(1, kKeyB); // the eraser on the brush's B
        EXPECT_EQ(Conflicts(), QStringList { "B / 橡皮擦工具, 画笔工具" });
        EXPECT_FALSE(form->BitBtnOk->isEnabled());
        form->CheckBoxShift->click(); // Shift+B is a key of its own
        EXPECT_TRUE(ShortcutKeys.shift[1]);
        EXPECT_TRUE(Conflicts().isEmpty());
        EXPECT_TRUE(form->BitBtnOk->isEnabled());

        form->CheckBoxShift->click();
        Bind(2, kKeyB);
        EXPECT_EQ(Conflicts(),
            (QStringList { "B / 橡皮擦工具, 画笔工具", "B / 点笔工具, 画笔工具", "B / 点笔工具, 橡皮擦工具" }));

        // No key: unbound, no Shift kept in the table; the box is greyed
        // with its tick as shown.
        form->CheckBoxShift->click();
        ASSERT_TRUE(ShortcutKeys.shift[2]);
        Choose(form->ComboBoxKey, 0);
        EXPECT_EQ(ShortcutKeys.vkey[2], 0);
        EXPECT_FALSE(ShortcutKeys.shift[2]);
        EXPECT_FALSE(form->CheckBoxShift->isEnabled());
        EXPECT_TRUE(form->CheckBoxShift->isChecked());
        EXPECT_EQ(Conflicts(), QStringList { "B / 橡皮擦工具, 画笔工具" });

        form->ButtonShortcutInit->click(); // answered OK
        EXPECT_TRUE(Conflicts().isEmpty());
        EXPECT_TRUE(form->BitBtnOk->isEnabled());
        EXPECT_EQ(form->ComboBoxAction->currentIndex(), 0);
        EXPECT_EQ(form->ComboBoxKey->currentIndex(), kKeyB);
        EXPECT_EQ(ShortcutKeys.vkey[1], 'E');
        Ok();
    });
    EXPECT_EQ(boxes.asked, std::vector<std::string> { "确实要初始化吗？" });
    EXPECT_EQ(boxes.lastIcon, kIconInformation);
    EXPECT_EQ(boxes.lastButtons, kButtonsOkCancel);

    // A reset the user cancels changes nothing.
    boxes.answer = kResultCancel;
    Preferences([&] {
        Bind(1, kKeyZ);
        form->ButtonShortcutInit->click();
        EXPECT_EQ(ShortcutKeys.vkey[1], 'Z');
        Ok();
    });
    EXPECT_EQ(ShortcutKeys.vkey[1], 'Z');
}

TEST_F(PreferencesTest, ActionsAreListedInChineseAndConflictsInTheCaptionLanguage)
{
    ApplicationOptions()->language = 1;
    ShortcutKeys.vkey[1] = 'B';
    Preferences([&] {
        EXPECT_EQ(form->ComboBoxAction->itemText(0), "画笔工具");
        EXPECT_EQ(form->ComboBoxAction->itemText(52), "重做 (Redo)");
        EXPECT_EQ(Conflicts(), QStringList { "B / Eraser Tool, Brush Tool" });
        EXPECT_FALSE(form->BitBtnOk->isEnabled());
        Cancel();
    });
}

// Mend: showing an action stores nothing. The dialog as first described
// stored the shown key whenever showing changed the Shift box, so merely
// looking at an action bound to a key outside the list unbound it.
TEST_F(PreferencesTest, ShowingAnActionNeverChangesItsBinding)
{
    ShortcutKeys.vkey[5] = 0x70; // F1, which the key list lacks
    ShortcutKeys.shift[5] = true;
    Preferences([&] {
        Page(form->TabSheetShortcut);
        Choose(form->ComboBoxAction, 5);
        EXPECT_EQ(form->ComboBoxKey->currentIndex(), 0);
        EXPECT_TRUE(form->CheckBoxShift->isChecked());
        EXPECT_FALSE(form->CheckBoxShift->isEnabled());
        EXPECT_EQ(ShortcutKeys.vkey[5], 0x70);
        Choose(form->ComboBoxAction, 37); // Shift+Right
        EXPECT_EQ(form->ComboBoxKey->currentIndex(), 27);
        EXPECT_TRUE(form->CheckBoxShift->isChecked());
        Choose(form->ComboBoxAction, 5);
        Ok();
    });
    EXPECT_EQ(ShortcutKeys.vkey[5], 0x70);
    EXPECT_TRUE(ShortcutKeys.shift[5]);
    EXPECT_EQ(ShortcutKeys.vkey[37], VK_RIGHT);
    EXPECT_TRUE(ShortcutKeys.shift[37]);

    // The opening shows the action chosen last, and still keeps it; a key
    // the user picks binds it.
    Preferences([&] {
        EXPECT_EQ(form->ComboBoxAction->currentIndex(), 5);
        EXPECT_EQ(ShortcutKeys.vkey[5], 0x70);
        Choose(form->ComboBoxKey, kKeyF9);
        Ok();
    });
    EXPECT_EQ(ShortcutKeys.vkey[5], 120);
    EXPECT_TRUE(ShortcutKeys.shift[5]);
}

// As a user sees it: File > 首选项(&E)..., 快捷键, zoom-in on F9, OK; the
// View menu names the key and F9 zooms a new page one step.
TEST_F(PreferencesTest, ZoomInOnF9ShowsInTheViewMenuAndZoomsANewPage)
{
    KeyStateFilter keyTable; // as the program keeps it
    QApplication::instance()->installEventFilter(&keyTable);
    Preferences([&] {
        form->PageControl->setCurrentWidget(form->TabSheetShortcut);
        Bind(41, kKeyF9);
        SaveScreenshot(form->grab().toImage(), "preferences-shortcuts");
        Ok();
    });
    EXPECT_EQ(Item("ViewZoomInItem")->text().toStdString(), "放大(&I)\tF9 / Ctrl+ +");
    TMDIChild* window = test::NewPageOfSize(*main, "800", "600");
    ASSERT_NE(window, nullptr);
    Pick("ViewZoom100Item", "ViewItem");
    main->activateWindow();
    window->Canvas->setFocus();
    int step = 0;
    bool exact = false;
    window->view.Info().FindZoomStep(1.0, step, exact);
    ASSERT_TRUE(exact);
    QTest::keyClick(window->Canvas, Qt::Key_F9);
    EXPECT_DOUBLE_EQ(window->view.Info().Zoom(), window->view.Info().GetZoomStep(step + 1));
    QTest::keyClick(window->Canvas, Qt::Key_PageUp); // no longer the zoom's key
    EXPECT_DOUBLE_EQ(window->view.Info().Zoom(), window->view.Info().GetZoomStep(step + 1));
    QApplication::instance()->removeEventFilter(&keyTable);
}

class HiddenPanelsTest : public test::MenuRoadSuite {
protected:
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        StartMainWindow({});
        tab = qobject_cast<TFormTab*>(main->FindForm("FormTab"));
        ASSERT_NE(tab, nullptr);
        for (const char* name : { "FormNavi", "FormLayer", "FormBrush" }) {
            panels.push_back(qobject_cast<TFloatingPanel*>(main->FindForm(name)));
            ASSERT_NE(panels.back(), nullptr) << name;
        }
    }
    // Window > 隐藏面板(&T) or its restore, past the key's repeat guard.
    void Toggle()
    {
        ticks += 1000;
        Pick("WindowTabItem", "WindowItem");
    }
    // The hidden-panel command with its boxes set as given, OK.
    void ChoosePanels(const std::array<bool, 10>& ticked)
    {
        QTimer::singleShot(0, tab, [&] {
            const auto boxes = tab->Boxes();
            for (size_t i = 0; i < boxes.size(); ++i)
                if (boxes[i]->isChecked() != ticked[i])
                    boxes[i]->click();
            tab->BitBtnOk->click();
        });
        main->WindowTabSettingItemClick();
    }
    std::vector<bool> Shown() const
    {
        std::vector<bool> shown;
        for (const TFloatingPanel* panel : panels)
            shown.push_back(panel->isVisible());
        return shown;
    }

    TFormTab* tab = nullptr;
    std::vector<TFloatingPanel*> panels; // navigator, layer, brush
};

TEST_F(HiddenPanelsTest, AChoiceMadeWhileHiddenShowsNothingAndTheNextToggleRestoresEachPanel)
{
    for (TFloatingPanel* panel : panels)
        if (!panel->isVisible())
            panel->ToggleShown();
    panels[2]->ToggleShown(); // the user closed the brush panel
    ASSERT_EQ(Shown(), (std::vector<bool> { true, true, false }));
    Toggle();
    EXPECT_EQ(Shown(), (std::vector<bool> { false, false, false }));
    // The menu greys the choice while the panels are hidden; the command
    // itself still runs.
    EXPECT_FALSE(Enabled("WindowTabSettingItem", "WindowItem"));
    std::array<bool, 10> ticked {};
    ticked[2] = true;
    ChoosePanels(ticked);
    EXPECT_EQ(main->settings.hidePanel, ticked);
    EXPECT_EQ(Shown(), (std::vector<bool> { false, false, false }));
    Toggle();
    EXPECT_EQ(Shown(), (std::vector<bool> { true, true, false })) << "each back as the user left it";
    EXPECT_TRUE(main->panelsShown);
}

TEST_F(HiddenPanelsTest, WithEveryBoxUntickedTheToggleHidesNothingButStillAlternates)
{
    for (TFloatingPanel* panel : panels)
        if (!panel->isVisible())
            panel->ToggleShown();
    ChoosePanels({});
    EXPECT_EQ(main->settings.hidePanel, (std::array<bool, 10> {}));
    for (const bool shownAfter : { false, true, false }) {
        panels[0]->activateWindow();
        Toggle();
        EXPECT_EQ(main->panelsShown, shownAfter);
        EXPECT_EQ(Shown(), (std::vector<bool> { true, true, true }));
        EXPECT_EQ(QApplication::activeWindow(), main.get());
    }
    Enabled("WindowTabItem", "WindowItem"); // the menu opens
    EXPECT_EQ(Item("WindowTabItem")->text().toStdString(), "还原隐藏面板(&T)\tTab");
}

} // namespace
} // namespace kiln
