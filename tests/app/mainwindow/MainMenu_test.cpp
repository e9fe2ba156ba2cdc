#include "app/document/TMDIChild.h"
#include "app/mainwindow/MainMenu.h"
#include "app/mainwindow/MenuCommands.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TFormTab.h"
#include "app/mainwindow/TMainForm.h"
#include "app/shell/FormTable.h"
#include "app/shell/ShellSteps.h"
#include "app/shell/TAboutBox.h"

#include "app/mainwindow/PanelRequests.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaSystem.h"
#include "platform/Clock.h"
#include "platform/KeyState.h"
#include "platform/MessageBox.h"
#include "platform_qt/CBitmapWindow.h"
#include "platform_qt/KeyStateFilter.h"
#include "platform_qt/QtClipboard.h"
#include "toolstate/CMangaControl.h"
#include "view/CEngineViewDocument.h"

#include "app/MainFormFixture.h"
#include "support/QtTestSuite.h"
#include "support/ScratchFolder.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <vector>

namespace kiln {
namespace {

// Writes the panels' position reset into a log, as the panels will run it.
class RecordingCommands : public MenuCommands {
public:
    void ResetPanelPositions(TMainForm&) override { log.push_back("panels reset"); }

    std::vector<std::string> log;
};

class AnsweringBoxes : public MessageBoxBackend {
public:
    MessageResult Show(void*, const std::string&, const std::string& text, MessageIcon, MessageButtons) override
    {
        asked.push_back(text);
        return answer;
    }
    MessageResult answer = kResultCancel;
    std::vector<std::string> asked;
};

class MainMenuTest : public test::MainFormSuite {
protected:
    void SetUp() override
    {
        test::MainFormSuite::SetUp();
        services.menuCommands = &commands;
        main = test::MakeScratchMainForm(scratch, services);
        // The two dialogs of the menu; the rest of the program's windows
        // play no part here.
        test::CreateForms(*main, { "AboutBox", "FormTab" });
    }
    void TearDown() override
    {
        test::MainFormSuite::TearDown();
        pages.clear();
    }

    // A document window over a 1000 x 800 page of one 32-bit layer, shown
    // as the engine settings' display priority says.
    TMDIChild* OpenWindow(const std::string& path)
    {
        TMDIChild* window = CreateDocumentWindow(*main, path);
        window->engine = std::make_unique<CMangaEngine>(nullptr, main->system);
        window->engine->Reset(1000, 800);
        window->engine->InsertLayer(0, TLayerKind::Bits32);
        window->engine->SetFilePath(path);
        pages.push_back(std::make_unique<CEngineViewDocument>(*window->engine));
        window->view.SetDocument(pages.back().get());
        window->view.SetViewSize(200, 100);
        return window;
    }

    QAction* Item(const char* name) const { return main->mainMenu->Item(name); }
    // One recorded edit of the window's layer on its undo store.
    static void Step(TMDIChild& window) { window.undo.PushLayer(*window.engine->GetLayer(0), 0, "Layer (fix)"); }
    void Open(const char* menu) const { emit main->mainMenu->Submenu(menu)->aboutToShow(); }

    RecordingCommands commands;
    std::vector<std::unique_ptr<CEngineViewDocument>> pages;
};

TEST_F(MainMenuTest, EveryRowIsAnItemWithItsNameCaptionAndKeys)
{
    ASSERT_EQ(main->menuBar()->objectName(), "MainMenu");
    std::vector<QString> top;
    for (QAction* action : main->menuBar()->actions())
        top.push_back(action->objectName());
    EXPECT_EQ(top,
        (std::vector<QString> {
            "FileItem", "EditItem", "SelectItem", "FilterItem", "ViewItem", "WindowItem", "HelpItem" }));
    for (int i = 0; i < kMenuRowCount; ++i) {
        const TMenuRow& row = kMenuRows[i];
        QAction* action = Item(row.name);
        ASSERT_NE(action, nullptr) << row.name;
        EXPECT_EQ(action->objectName(), row.name);
        // The key shows after the caption; the main window binds it once.
        EXPECT_TRUE(action->shortcut().isEmpty()) << row.name;
        if (*row.keys) {
            EXPECT_TRUE(action->text().endsWith(
                "\t" + QKeySequence(QString::fromLatin1(row.keys)).toString(QKeySequence::NativeText)))
                << row.name;
        }
    }
    // Captions as written, Chinese and mnemonics kept; the start-up texts
    // after a tab.
    const struct {
        const char* item;
        const char* caption;
    } captions[] = {
        { "EditUndoItem", "还原(&Z)\tCtrl+Z" },
        { "EditRotateRightItem", "90 度（顺时针）(&R)" },
        { "ViewPixelGridItem", "显示像素网格(放大率＞500%)\tCtrl+Alt+G" },
        { "FileTabletInitItem", "初始化数位板(&I) \tF8" },
        { "EditFillPatternItem", "填充图案(&P)...\tShift+Insert" },
        { "SelectConvertAddItem", "将图层添加到现有选区(&M)\tCtrl+Shift+图层" },
        { "ViewRotEndItem", "复位旋转(&E)\t无变换" },
        { "HelpVersionItem", "版本信息(&V)..." },
        { "FileSaveAsFolderItem", "另存为(&V)" },
        { "FileTwainItem", "从 TWAIN32 设备导入(&T)..." },
        { "FileRecentFolderItem", "最近打开文件夹(&D)" },
    };
    for (const auto& c : captions)
        EXPECT_EQ(Item(c.item)->text().toStdString(), c.caption) << c.item;
    EXPECT_TRUE(Item("FileTabletMode0Item")->isChecked());
    EXPECT_EQ(Item("ViewZoom12Item")->parent(), main->mainMenu->Submenu("ViewConstItem"));
}

// The tone submenu keeps its groups apart: levels to channels, hue and
// balance, the two binarisations, posterize.
TEST_F(MainMenuTest, TheToneSubmenuHasItsThreeSeparators)
{
    QStringList items;
    for (QAction* action : main->mainMenu->Submenu("FilterColorItem")->actions())
        items.push_back(action->isSeparator() ? QStringLiteral("-") : action->objectName());
    EXPECT_EQ(items.join(' ').toStdString(),
        "FilterColorLevelItem FilterColorTonecurveItem FilterColorChannelItem - FilterColorHSVItem "
        "FilterColorBalanceItem - FilterColorMonoYItem FilterColorMonoRGBItem - FilterColorPosterItem");
}

TEST_F(MainMenuTest, TheOpenAndSaveItemsAreTheTreesOwn)
{
    // One File menu, its items in the order of the tree, each separator
    // where the tree puts one.
    const QList<QAction*> bar = main->menuBar()->actions();
    EXPECT_EQ(std::count_if(bar.begin(), bar.end(), [](QAction* a) { return a->objectName() == "FileItem"; }), 1);
    QStringList file;
    for (QAction* action : main->mainMenu->Submenu("FileItem")->actions())
        file.push_back(action->isSeparator() ? QStringLiteral("-") : action->objectName());
    EXPECT_EQ(file.join(' ').toStdString(),
        "FileNewItem FileOpenItem FileNewProjectItem FileNewClipItem FileRecentFileItem FileRecentFolderItem - "
        "FileCloseItem FileSaveItem "
        "FileSaveAsItem FileSaveAsFolderItem - FileRasterItem - FilePrintSetItem FilePrintItem - FileTwainItem "
        "FileCaptureItem - FileTabletItem - FileEnvItem - FileQuitItem");

    // The File menu's own fields and tables are the tree's items.
    const struct {
        QAction* field;
        const char* item;
    } fields[] = {
        { main->FileItem->menuAction(), "FileItem" },
        { main->FileNewItem, "FileNewItem" },
        { main->FileSaveItem, "FileSaveItem" },
        { main->FileSaveAsFolderItem->menuAction(), "FileSaveAsFolderItem" },
        { main->FileRasterCopyItem, "FileRasterCopyItem" },
        { main->FileTabletMode1Item, "FileTabletMode1Item" },
        { main->recentFileItems[15], "ReOpenItem15" },
        { main->recentFolderItems[3], "ReOpenFolder3" },
        { main->saveFolderItems[7], "ReSaveFolder7" },
    };
    for (const auto& f : fields) {
        EXPECT_NE(f.field, nullptr) << f.item;
        EXPECT_EQ(f.field, Item(f.item)) << f.item;
    }
    EXPECT_EQ(main->saveFolderItems[7]->parent(), main->mainMenu->Submenu("FileSaveAsFolderItem"));
    EXPECT_FALSE(main->recentFileItems[0]->isVisible()); // until the menu shows an entry
    EXPECT_EQ(main->mainMenu->TopMenuOf("ReSaveFolder2"), "FileItem");

    // The recent entries run from the tree's handlers: an entry of a type
    // the program does not open answers with a message and opens nothing.
    AnsweringBoxes boxes;
    SetMessageBoxBackend(&boxes);
    main->recentFiles.Add("/pages/old.gif");
    main->recentFiles.Add("/pages/new.mdp"); // entry 0: missing, would say so
    emit main->FileItem->aboutToShow();
    ASSERT_TRUE(main->recentFileItems[1]->isVisible());
    main->recentFileItems[1]->trigger();
    SetMessageBoxBackend(nullptr);
    EXPECT_EQ(boxes.asked, std::vector<std::string> { "不支持的扩展名" });
    EXPECT_EQ(ActiveDocumentWindow(*main), nullptr);
}

TEST_F(MainMenuTest, ItemsFollowWhatThePageAllows)
{
    TMDIChild* window = OpenWindow("a.mdp");
    window->engine->GetActiveSelection(); // none selected: copy and fill still allowed
    Step(*window);
    Open("FileItem");
    Open("EditItem");
    Open("FilterItem");
    EXPECT_TRUE(Item("FileSaveAsItem")->isEnabled()); // the page allows it
    EXPECT_TRUE(Item("EditUndoItem")->isEnabled()); // one step to undo
    EXPECT_FALSE(Item("EditRedoItem")->isEnabled()); // nothing to redo
}

TEST_F(MainMenuTest, UndoRunsFromItsKeyExceptWhileSpaceIsHeld)
{
    TMDIChild* window = OpenWindow("a.mdp");
    Step(*window);
    Step(*window);
    main->show();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get(), test::kEventWaitMs));
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(window->undo.CanRedo());
    ASSERT_TRUE(window->undo.CanUndo()); // one step back only

    SetKeyDown(VK_SPACE, true);
    Item("EditUndoItem")->trigger();
    EXPECT_TRUE(window->undo.CanUndo());
    SetKeyDown(VK_SPACE, false);
    window->input.KeyDown(VK_SPACE); // the hand key engaged, as a drag starts
    ASSERT_TRUE(window->input.PanKeyActive());
    Item("EditUndoItem")->trigger();
    EXPECT_TRUE(window->undo.CanUndo());
    window->input.KeyUp(VK_SPACE);
    Item("EditUndoItem")->trigger();
    EXPECT_FALSE(window->undo.CanUndo());
    Open("EditItem"); // the menu decides Redo as it opens
    Item("EditRedoItem")->trigger();
    EXPECT_TRUE(window->undo.CanUndo());
}

TEST_F(MainMenuTest, FixedZoomsAreExactAndNeedADocument)
{
    Item("ViewZoom33Item")->trigger(); // no document: nothing happens
    TMDIChild* window = OpenWindow("a.mdp");
    Open("ViewItem");
    const std::pair<const char*, double> zooms[] = { { "ViewZoom33Item", 1.0 / 3.0 }, { "ViewZoom66Item", 2.0 / 3.0 },
        { "ViewZoom12Item", 0.125 }, { "ViewZoom100bItem", 1.0 } };
    for (const auto& [name, zoom] : zooms) {
        Item(name)->trigger();
        EXPECT_EQ(window->view.Info().Zoom(), zoom) << name;
    }
}

// Resetting the rotation leaves the mirror; the item needs a rotation,
// the mirror alone enables only the item that resets both.
TEST_F(MainMenuTest, RotationResetKeepsTheMirror)
{
    TMDIChild* window = OpenWindow("a.mdp");
    Item("ViewMirrorItem")->trigger();
    ASSERT_TRUE(window->view.Info().IsMirrored());
    window->view.Info().SetRotation(std::numbers::pi / 6);
    Open("ViewItem");
    EXPECT_TRUE(Item("ViewRotEndItem")->isEnabled());
    EXPECT_TRUE(Item("ViewAllEndItem")->isEnabled());
    Item("ViewRotEndItem")->trigger();
    EXPECT_EQ(window->view.Info().Rotation(), 0.0);
    EXPECT_TRUE(window->view.Info().IsMirrored());
    Open("ViewItem");
    EXPECT_FALSE(Item("ViewRotEndItem")->isEnabled());
    EXPECT_TRUE(Item("ViewAllEndItem")->isEnabled());
    Item("ViewAllEndItem")->trigger();
    EXPECT_FALSE(window->view.Info().IsMirrored());
    Open("ViewItem");
    EXPECT_FALSE(Item("ViewAllEndItem")->isEnabled());
}

// Each of the three orientation items redraws the navigator, as the keys
// that turn the view do.
TEST_F(MainMenuTest, OrientationItemsRedrawTheNavigator)
{
    TMDIChild* window = OpenWindow("a.mdp");
    QSignalSpy navigator(&services.notices, &DocumentNotifier::viewChanged);
    for (const char* item : { "ViewMirrorItem", "ViewRotEndItem", "ViewAllEndItem" }) {
        window->view.Info().SetRotation(std::numbers::pi / 5);
        const int before = navigator.count();
        Item(item)->trigger();
        EXPECT_EQ(navigator.count(), before + 1) << item;
    }
}

// Cut and Paste end with the refresh of every menu command: the key state
// is derived anew from the keys actually held, and a paste updates the
// layer panel's memory figure.
TEST_F(MainMenuTest, CutAndPasteRefreshAfterTheirCommand)
{
    QtClipboard clipboard;
    SetClipboardBackend(&clipboard);
    TMDIChild* window = OpenWindow("a.mdp");
    CMangaSelect* selection = window->engine->GetActiveSelection();
    ASSERT_NE(selection, nullptr);
    for (int32_t y = 30; y < 42; ++y)
        for (int32_t x = 50; x < 57; ++x)
            selection->mask.SetPixel(x, y, 255);
    QSignalSpy memory(&services.requests, &PanelRequests::memoryUseChanged);

    window->input.keyMode = CMangaEvent::kKeyHandMove; // Space no longer held
    Item("EditCutItem")->trigger();
    ASSERT_EQ(window->undo.GetCount(), 1);
    EXPECT_EQ(window->input.keyMode, CMangaEvent::kKeyNone);
    EXPECT_EQ(memory.count(), 0);

    window->input.keyMode = CMangaEvent::kKeyHandMove;
    Item("EditPasteItem")->trigger();
    ASSERT_EQ(window->engine->GetLayerCount(), 2);
    EXPECT_EQ(window->input.keyMode, CMangaEvent::kKeyNone);
    EXPECT_EQ(memory.count(), 1);
    SetClipboardBackend(nullptr);
    QGuiApplication::clipboard()->clear();
}

TEST_F(MainMenuTest, DisplayPrioritySwitchKeepsEachCentre)
{
    TMDIChild* a = OpenWindow("a.mdp");
    TMDIChild* b = OpenWindow("b.mdp");
    a->view.CenterOn(300, 200);
    b->view.CenterOn(700, 500);
    main->system->NewView = true;
    const DPoint before[] = { a->view.GetCenterDocPoint(), b->view.GetCenterDocPoint() };
    Item("ViewOldItem")->trigger();
    EXPECT_FALSE(main->system->NewView);
    const DPoint after[] = { a->view.GetCenterDocPoint(), b->view.GetCenterDocPoint() };
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(after[i].x, before[i].x, 1.0) << i;
        EXPECT_NEAR(after[i].y, before[i].y, 1.0) << i;
    }
    Open("ViewItem");
    EXPECT_TRUE(Item("ViewOldItem")->isChecked());
    EXPECT_FALSE(Item("ViewNewItem")->isChecked());
    EXPECT_TRUE(Item("ViewAAItem")->isEnabled());
}

TEST_F(MainMenuTest, SettingItemsChangeTheSettingsAndTheirMarksFollow)
{
    CMangaSystem& system = *main->system;
    system.selectIndicator = 2;
    Item("SelectColorItem")->trigger(); // the overlay alone, then colour again: ants only
    EXPECT_EQ(system.selectIndicator, 1);
    Open("SelectItem");
    EXPECT_TRUE(Item("SelectAntsItem")->isChecked());
    EXPECT_FALSE(Item("SelectColorItem")->isChecked());

    const bool ruler = system.RulerShow;
    Item("ViewRulerItem")->trigger();
    EXPECT_EQ(system.RulerShow, !ruler);
    Item("ViewGridItem")->trigger();
    EXPECT_EQ(system.grid.GridShow, Item("ViewGridItem")->isChecked());
    Item("ViewZoomFitItem")->trigger();
    EXPECT_TRUE(system.FitZoom);
    const bool checker = system.CheckerBG;
    Item("ViewCheckerItem")->trigger();
    EXPECT_EQ(system.CheckerBG, !checker);
    Open("ViewItem");
    EXPECT_EQ(Item("ViewRulerItem")->isChecked(), system.RulerShow);
    EXPECT_EQ(Item("ViewCheckerItem")->isChecked(), system.CheckerBG);
    EXPECT_TRUE(Item("ViewZoomFitItem")->isChecked());
}

TEST_F(MainMenuTest, WindowMenuListsEveryDocumentAndStoresTheCanvasPosition)
{
    std::vector<TMDIChild*> windows;
    for (const char* path : { "p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8", "p9" })
        windows.push_back(OpenWindow(path));
    main->MDIArea->setActiveSubWindow(windows[7]);
    Open("WindowItem");
    for (int i = 0; i < 9; ++i) {
        QAction* item = Item(("MDIChildItem" + std::to_string(i)).c_str());
        ASSERT_NE(item, nullptr) << i;
        EXPECT_TRUE(item->isVisible()) << i;
        EXPECT_EQ(item->text(), QStringLiteral("&%1 p%1").arg(i + 1));
        EXPECT_EQ(item->isChecked(), i == 7) << i;
        if (i < 5) {
            EXPECT_EQ(item, main->mainMenu->windowItems[static_cast<size_t>(i)]);
        }
    }
    // Every page is reached from its item, the ninth too.
    Item("MDIChildItem8")->trigger();
    EXPECT_EQ(ActiveDocumentWindow(*main), windows[8]);
    Open("WindowItem");
    EXPECT_TRUE(Item("MDIChildItem8")->isChecked());
    EXPECT_FALSE(Item("MDIChildItem7")->isChecked());
    main->mainMenu->windowItems[2]->trigger();
    EXPECT_EQ(ActiveDocumentWindow(*main), windows[2]);

    windows[2]->setGeometry(10, 20, 300, 200);
    Open("WindowItem");
    EXPECT_TRUE(main->mainMenu->windowItems[2]->isChecked());
    ASSERT_TRUE(Item("WindowCanvasFixItem")->isEnabled());
    Item("WindowCanvasFixItem")->trigger();
    EXPECT_EQ(main->settings.child.left, windows[2]->x());
    EXPECT_EQ(main->settings.child.width, 300);
    Open("WindowItem");
    EXPECT_FALSE(Item("WindowCanvasFixItem")->isEnabled());
}

TEST_F(MainMenuTest, PanelPositionResetAsksFirst)
{
    AnsweringBoxes boxes;
    SetMessageBoxBackend(&boxes);
    main->settings.child.left = 40;
    for (const MessageResult answer : { kResultCancel, kResultOk }) {
        boxes.answer = answer;
        Item("WindowInitItem")->trigger();
        EXPECT_EQ(main->settings.child.left, answer == kResultOk ? 0 : 40);
    }
    SetMessageBoxBackend(nullptr);
    EXPECT_EQ(boxes.asked, (std::vector<std::string>(2, "确实要初始化窗口位置吗？")));
    EXPECT_EQ(commands.log, std::vector<std::string> { "panels reset" });
}

TEST_F(MainMenuTest, HidePanelsItemHidesTheFlaggedPanelsAndBringsThemBack)
{
    QWidget brush;
    const auto brushForm = size_t(std::find_if(kFormTable, kFormTable + kFormCount, [](const auto& row) {
        return std::string_view(row.instanceName) == "FormBrush";
    }) - kFormTable);
    ASSERT_LT(brushForm, size_t(kFormCount));
    main->forms[brushForm] = &brush;
    brush.show();
    main->settings.hidePanel.fill(false);
    main->settings.hidePanel[3] = true; // brush
    ASSERT_TRUE(Item("WindowTabItem")->isEnabled());
    for (const bool shownAfter : { false, true }) {
        main->panelToggleTime = GetTickMs() - 1000; // past the key's 300 ms repeat guard
        Item("WindowTabItem")->trigger();
        EXPECT_EQ(main->panelsShown, shownAfter);
        EXPECT_EQ(brush.isVisible(), shownAfter);
    }
    main->forms[brushForm] = nullptr;
}

TEST_F(MainMenuTest, CloseStepSetsAMaximisedDocumentWindowBackToNormal)
{
    TMDIChild* window = OpenWindow("a.mdp");
    RunDefaultShellStep(*main, TShellStep::NormaliseActiveDocument); // normal already: stays
    EXPECT_FALSE(window->isMaximized());
    window->showMaximized();
    ASSERT_EQ(ActiveDocumentWindow(*main), window);
    ASSERT_TRUE(window->isMaximized());
    RunDefaultShellStep(*main, TShellStep::NormaliseActiveDocument);
    EXPECT_FALSE(window->isMaximized());
}

TEST_F(MainMenuTest, StepsWithoutTheirOwnerLeaveTheDocumentWindowAlone)
{
    TMDIChild* window = OpenWindow("a.mdp");
    window->showMaximized();
    ASSERT_EQ(ActiveDocumentWindow(*main), window);
    for (const TShellStep step : { TShellStep::EnumerateFonts, TShellStep::LoadSettings, TShellStep::LoadShortcuts,
             TShellStep::ResetPanelPositions, TShellStep::ApplySelectedBrush, TShellStep::SelectFirstTool,
             TShellStep::DisablePressureOptions, TShellStep::RefreshGroupNames, TShellStep::StartPanelTimers,
             TShellStep::SaveSettings, TShellStep::SaveShortcuts }) {
        RunDefaultShellStep(*main, step);
        EXPECT_TRUE(window->isMaximized()) << static_cast<int>(step);
    }
}

TEST_F(MainMenuTest, HiddenPanelSettingsChangeFlagsOnlyOnOk)
{
    auto* form = qobject_cast<TFormTab*>(main->FindForm("FormTab"));
    ASSERT_NE(form, nullptr);
    main->settings.hidePanel[3] = false;
    const auto before = main->settings.hidePanel;
    for (const bool ok : { false, true }) {
        QTimer::singleShot(0, form, [form, ok] {
            EXPECT_FALSE(form->CheckBoxBrush->isChecked()); // loaded from the flags
            EXPECT_TRUE(form->CheckBoxAlign->isChecked());
            form->CheckBoxNavi->setChecked(false);
            form->CheckBoxBrush->setChecked(true);
            (ok ? form->BitBtnOk : form->BitBtnCancel)->click();
        });
        Item("WindowTabSettingItem")->trigger();
        if (!ok) {
            EXPECT_EQ(main->settings.hidePanel, before);
        }
    }
    EXPECT_FALSE(main->settings.hidePanel[0]);
    EXPECT_TRUE(main->settings.hidePanel[3]);
}

TEST_F(MainMenuTest, VersionBoxIsAsWideAsItsPictureAndNamesTheLibraries)
{
    auto* box = qobject_cast<TAboutBox*>(main->FindForm("AboutBox"));
    ASSERT_NE(box, nullptr);
    QTimer::singleShot(0, box, [box] {
        EXPECT_TRUE(box->isVisible());
        box->BitBtn->click();
    });
    Item("HelpVersionItem")->trigger();
    EXPECT_EQ(box->width(), box->Image->width());
    EXPECT_EQ(box->Image->width(), 320);
    const QString text = box->Memo->toPlainText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("本程序使用了下列的程序库，谨此致谢。\n\n")));
    for (const char* name : { "Boost", "LZ4", "libdeflate", "libpng", "Lua", "Qt", "tinyxml", "zlib" })
        EXPECT_TRUE(text.contains(QString::fromLatin1(name))) << name;
    EXPECT_FALSE(text.contains(QStringLiteral("FastLZ")));

    // The program's name in the picture ends short of its right edge: the
    // last columns hold the background only.
    const QImage picture = box->Image->pixmap().toImage();
    int lastInk = -1;
    for (int y = 30; y < 90; ++y)
        for (int x = 136; x < picture.width(); ++x)
            if (qGray(picture.pixel(x, y)) > 200)
                lastInk = std::max(lastInk, x);
    EXPECT_GT(lastInk, 220) << "the name is drawn";
    EXPECT_LT(lastInk, picture.width() - 6) << "the name is not cut off";

    // The ground darkens from a slate blue at the top to a near black at
    // the bottom; the left margin beside the panels holds the ground only.
    const auto near = [](QRgb got, int r, int g, int b) {
        return std::abs(qRed(got) - r) <= 3 && std::abs(qGreen(got) - g) <= 3 && std::abs(qBlue(got) - b) <= 3;
    };
    const QRgb top = picture.pixel(4, 0);
    const QRgb bottom = picture.pixel(4, picture.height() - 1);
    EXPECT_TRUE(near(top, 0x2b, 0x3a, 0x55)) << std::hex << top;
    EXPECT_TRUE(near(bottom, 0x10, 0x16, 0x24)) << std::hex << bottom;
    // Three light panel frames, with the ground showing between them.
    for (const QPoint edge : { QPoint(40, 16), QPoint(16, 40), QPoint(104, 16), QPoint(84, 40), QPoint(124, 40),
             QPoint(70, 74), QPoint(70, 124) })
        EXPECT_GT(qGray(picture.pixel(edge)), 200) << edge.x() << "," << edge.y();
    for (const QPoint gap : { QPoint(80, 40), QPoint(104, 40), QPoint(70, 70) })
        EXPECT_LT(qGray(picture.pixel(gap)), 100) << gap.x() << "," << gap.y();
}

TEST_F(MainMenuTest, TabletItemsSetTheModeAndTheMouseOption)
{
    // No pen is listed offscreen: the whole submenu is disabled at start.
    EXPECT_FALSE(Item("FileTabletItem")->isEnabled());
    EXPECT_EQ(main->StatusText(0).toStdString(), "未连接数位板");

    Item("FileTabletMode1Item")->trigger();
    EXPECT_EQ(main->settings.tabletMode, 1);
    EXPECT_TRUE(Item("FileTabletMode1Item")->isChecked());
    EXPECT_FALSE(Item("FileTabletMode0Item")->isChecked());
    Item("FileTabletMode0Item")->trigger();
    EXPECT_EQ(main->settings.tabletMode, 0);
    EXPECT_TRUE(Item("FileTabletMode0Item")->isChecked());

    Item("FileTabletMouseItem")->trigger();
    EXPECT_TRUE(main->services.control->mouseCoordinates);
    Item("FileTabletMouseItem")->trigger();
    EXPECT_FALSE(main->services.control->mouseCoordinates);
}

// Writes each item it is asked to run into the log: an item without a
// handler of the main window's own would land here.
class ProvidingCommands : public RecordingCommands {
public:
    void Run(TMainForm&, std::string_view item) override { log.emplace_back(item); }
};

// Every item the tree gives a key, and whether its menu enables it with no
// page, and with a page of one empty 32-bit layer, one step to undo, no
// selection, an image on the clipboard and a path the program saves to.
// The keys run in this order within each case.
struct TKeyCase {
    const char* item;
    bool withoutPage;
    bool withPage;
};
const TKeyCase kKeyCases[] = {
    { "FileNewItem", true, true }, { "FileOpenItem", true, true }, { "FileSaveItem", false, true },
    { "FileTabletInitItem", false, false }, // no pen offscreen: its submenu is disabled
    { "EditUndoItem", false, true }, { "EditRedoItem", false, true }, // after the undo just above
    { "EditCutItem", false, false }, // no selection
    { "EditCopyItem", false, true }, { "EditCopyCombinedItem", false, false }, // no selection
    { "EditPasteItem", false, true }, { "SelectAllItem", false, true },
    { "SelectClearItem", false, true }, // after select all just above
    { "SelectTransformItem", false, false }, // nothing drawn on the layer
    { "SelectBorderItem", false, false }, { "SelectColorItem", true, true }, { "FilterColorLevelItem", false, true },
    { "FilterColorHSVItem", false, true }, { "ViewOldItem", true, true }, { "ViewNewItem", true, true },
    { "ViewGridItem", true, true }, { "ViewPixelGridItem", true, true },
    { "FileQuitItem", true, true }, // last: the window goes
};

const TMenuRow* RowOf(std::string_view name)
{
    for (int i = 0; i < kMenuRowCount; ++i)
        if (name == kMenuRows[i].name)
            return &kMenuRows[i];
    return nullptr;
}

TEST_F(MainMenuTest, EveryKeyRunsItsItemWhenTheMenuEnablesIt)
{
    std::set<std::string> keyed;
    for (int i = 0; i < kMenuRowCount; ++i)
        if (*kMenuRows[i].keys)
            keyed.insert(kMenuRows[i].name);
    std::set<std::string> cased;
    for (const TKeyCase& c : kKeyCases)
        cased.insert(c.item);
    ASSERT_EQ(cased, keyed);

    AnsweringBoxes boxes;
    boxes.answer = kResultNo; // close a changed page without saving it
    SetMessageBoxBackend(&boxes);
    QtClipboard clipboard;
    SetClipboardBackend(&clipboard);
    for (const bool withPage : { false, true }) {
        SCOPED_TRACE(withPage ? "a page focused" : "no page");
        ProvidingCommands providing;
        main.reset();
        services.menuCommands = &providing;
        main = test::MakeScratchMainForm(scratch, services);
        const std::string path = scratch / "page.mdp";
        TMDIChild* window = nullptr;
        if (withPage) {
            window = OpenWindow(path);
            Step(*window);
            QImage picture(3, 2, QImage::Format_ARGB32);
            picture.fill(0x80402010);
            QGuiApplication::clipboard()->setImage(picture);
        }
        main->show();
        CMangaSystem& system = *main->system;
        const bool grid = system.grid.GridShow;
        const bool pixelGrid = system.grid.GridZoomEnabled;
        const int indicator = system.selectIndicator;

        std::map<std::string, int> runs;
        for (const TKeyCase& c : kKeyCases)
            QObject::connect(Item(c.item), &QAction::triggered, main.get(), [&runs, &c] { ++runs[c.item]; });
        for (const TKeyCase& c : kKeyCases) {
            QAction* action = Item(c.item);
            const QKeySequence keys(QString::fromLatin1(RowOf(c.item)->keys));
            // The menu shows the key beside the caption.
            EXPECT_TRUE(action->text().endsWith("\t" + keys.toString(QKeySequence::NativeText))) << c.item;

            // Offscreen, nothing gives the window back its activation after
            // a dialog closed.
            main->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(main.get(), test::kEventWaitMs));
            if (window)
                window->Canvas->setFocus();
            QWidget* focus = QApplication::focusWidget();
            ASSERT_EQ(focus != nullptr && window != nullptr && focus == window->Canvas, withPage) << c.item;
            // A dialog the command opens is closed again at once.
            QTimer::singleShot(0, [] {
                if (QWidget* modal = QApplication::activeModalWidget())
                    modal->close();
            });
            QTest::keyClick(focus ? focus : main.get(), keys[0].key(), keys[0].keyboardModifiers());
            QApplication::processEvents();
            EXPECT_EQ(runs[c.item], (withPage ? c.withPage : c.withoutPage) ? 1 : 0) << c.item;
        }
        EXPECT_FALSE(main->isVisible()); // Ctrl+Q
        EXPECT_NE(system.grid.GridShow, grid);
        EXPECT_NE(system.grid.GridZoomEnabled, pixelGrid);
        EXPECT_NE(system.selectIndicator, indicator);
        EXPECT_TRUE(system.NewView); // F3, then F4
        if (withPage) {
            EXPECT_TRUE(providing.log.empty()) << "every keyed command is built";
            EXPECT_TRUE(std::filesystem::exists(path)); // Ctrl+S
        } else {
            EXPECT_TRUE(providing.log.empty());
        }
        main.reset();
        pages.clear();
        services.menuCommands = &commands;
    }
    SetMessageBoxBackend(nullptr);
    SetClipboardBackend(nullptr);
    QGuiApplication::clipboard()->clear();
}

// The keys pressed on a widget, in order.
class PressedKeys : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            keys.push_back(static_cast<QKeyEvent*>(event)->key());
        return false;
    }
    std::vector<int> keys;
};

TEST_F(MainMenuTest, AMenuKeyGoesToItsItemBeforeThePageAndOtherKeysReachThePage)
{
    KeyStateFilter keyTable; // as the program keeps it
    QApplication::instance()->installEventFilter(&keyTable);
    TMDIChild* window = OpenWindow("a.mdp");
    main->show();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get(), test::kEventWaitMs));
    window->Canvas->setFocus();
    PressedKeys canvas;
    window->Canvas->installEventFilter(&canvas);

    // Ctrl+G is the grid's: the page gets Ctrl and never G, while the key
    // table holds G until it is let go.
    const bool grid = main->system->grid.GridShow;
    QTest::keyPress(window->Canvas, Qt::Key_G, Qt::ControlModifier);
    EXPECT_NE(main->system->grid.GridShow, grid);
    EXPECT_EQ(canvas.keys, std::vector<int> { Qt::Key_Control });
    EXPECT_TRUE(IsKeyDown('G'));
    EXPECT_TRUE(IsKeyDown(VK_CONTROL));
    QTest::keyRelease(window->Canvas, Qt::Key_G, Qt::ControlModifier);
    EXPECT_FALSE(IsKeyDown('G'));
    EXPECT_FALSE(IsKeyDown(VK_CONTROL));

    // Ctrl with the key of "=" and "+" is no menu key: the page takes it
    // and zooms in.
    canvas.keys.clear();
    const double zoom = window->view.Info().Zoom();
    QTest::keyClick(window->Canvas, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(canvas.keys, (std::vector<int> { Qt::Key_Control, Qt::Key_Equal }));
    EXPECT_GT(window->view.Info().Zoom(), zoom);
    EXPECT_EQ(main->system->grid.GridShow, !grid);
    window->Canvas->removeEventFilter(&canvas);
    QApplication::instance()->removeEventFilter(&keyTable);
}

TEST_F(MainMenuTest, QuitKeyClosesTheMainWindow)
{
    main->show();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get(), test::kEventWaitMs));
    QTest::keyClick(main.get(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(main->isVisible());
}

} // namespace
} // namespace kiln
