// The main menu's handlers: how each item reaches its command, the state
// of the menus that decide it when they open (the File menu's in
// TMainForm_FileMenu.cpp), and the shortcuts.
#include "app/mainwindow/TMainForm.h"

#include "app/document/DocCanvasCommands.h"
#include "app/document/DocGridSettings.h"
#include "app/document/DocSelect.h"
#include "app/document/EditClipboardMenu.h"
#include "app/document/SelectWidthDialogs.h"
#include "app/document/TMDIChild.h"
#include "app/files/DocCaptureDevice.h"
#include "app/files/DocPrintPage.h"
#include "app/files/OpenDocument.h"
#include "app/files/RecentLists.h"
#include "app/files/TFormPrintOut.h"
#include "app/filters/TFormFilter.h"
#include "app/filters/TFormFilterLevel.h"
#include "app/mainwindow/MainMenu.h"
#include "app/mainwindow/MenuCommands.h"
#include "app/mainwindow/MenuState.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TFormTab.h"
#include "app/panels/brushes/TFormBrush.h"
#include "app/panels/objects/TFormObject.h"
#include "app/panels/tools/TFormToolbar.h"
#include "app/shell/CommandRoad.h"
#include "app/shell/TAboutBox.h"
#include "app/shell/WindowCalls.h"
#include "commands/EditSelect.h"
#include "dialogs/TFloatingPanel.h"
#include "dialogs/TFormCapture.h"
#include "dialogs/TFormGridSet.h"
#include "dialogs/TFormRasterizeOption.h"
#include "dialogs/TFormResample.h"
#include "dialogs/TFormResize2.h"
#include "dialogs/TFormSelectWidth.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaSystem.h"
#include "fileio/ClipboardImage.h"
#include "platform/CTablet.h"
#include "platform/Cursor.h"
#include "platform/KeyState.h"
#include "platform/ProgressWindow.h"
#include "platform_qt/MemoryReserve.h"
#include "toolstate/CMangaControl.h"
#include "util/AppMessageBox.h"
#include "util/FirstRefusal.h"
#include "util/MessageCatalogue.h"
#include "view/UndoRedoView.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMdiArea>
#include <QMenu>
#include <QShortcut>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <map>

namespace kiln {

namespace {

// Both numbers are looked up with GetMessageText: this one is the question WindowInitItemClick
// asks before it resets anything, the next the status text shown once the tablet has been opened
// again.
constexpr int kMsgResetWindows = 16;
constexpr int kMsgTabletInit = 25;

using Handler = std::function<void(TMainForm&)>;

// The Window menu's panel items and their windows, in the order of
// TMenuFacts::panelVisible.
constexpr std::pair<const char*, const char*> kPanelItems[]
    = { { "WindowNaviItem", "FormNavi" }, { "WindowLayerItem", "FormLayer" }, { "WindowObjectItem", "FormObject" },
          { "WindowBrushItem", "FormBrush" }, { "WindowBrushControlItem", "FormBrushControl" },
          { "WindowColorItem", "FormColor" }, { "WindowPaletteItem", "FormPalette" } };
// GatherMenuFacts writes panelVisible[i] from row i of the table, so a panel added to only one of
// the two must not compile. The order is not checked: two swapped rows would compile and report
// each panel's visibility under the other's place.
static_assert(std::size(kPanelItems) == std::tuple_size_v<decltype(TMenuFacts::panelVisible)>);

// Takes the flag by reference so that the inverting View items can pass a CMangaSystem field
// picked by a member pointer.
void Toggle(bool& flag)
{
    flag = !flag;
}

// A width command of the Select menu asking through the main window's
// width and border dialogs; nothing while either is missing.
void RunWithWidthDialogs(TMainForm& m, void (*command)(TMainForm&, ISelectWidthDialogs&))
{
    // qobject_cast gives null for a missing window as well as for one of another class, so the
    // single test below covers both.
    auto* extend = qobject_cast<TFormSelectExtend*>(m.FindForm("FormSelectExtend"));
    auto* border = qobject_cast<TFormSelectBorder*>(m.FindForm("FormSelectBorder"));
    if (!extend || !border)
        return;
    // The adapter lives on the stack for this one call, so command must be done with it by the
    // time it returns.
    TSelectWidthDialogs dialogs(*extend, *border);
    command(m, dialogs);
}

// The active page's selection was made anew.
void AnnounceSelection(TMainForm& m)
{
    // The active window is looked up here, after the command has run. With no page open nothing is
    // announced, while the calling handler still does its refresh.
    if (TMDIChild* window = ActiveDocumentWindow(m))
        Announce(m, ChangeOf(&TChange::selection), window);
}

// Select all, clear and inverse on the active page, under the wait cursor;
// the window is laid out again afterwards.
void RunWholeSelectionCommand(TMainForm& m, void (*command)(TEditContext&))
{
    TMDIChild* window = ActiveDocumentWindow(m);
    if (!window)
        return;
    // Set only after the early return, so that the wait cursor is never left standing. A return
    // added between here and RestoreCursor would have to restore it too.
    const SavedCursor cursor = SetWaitCursor();
    command(window->input);
    Announce(m, ChangeOf(&TChange::selection), window);
    // The range a drag left in the status bar is no longer the selection's:
    // the position shows again until the next drag. An empty panel stays
    // empty (the pointer has not been over the page).
    if (!window->input.PositionText().empty())
        window->input.ShowPositionText();
    RefreshAfterCommand(m);
    window->FormResize();
    RestoreCursor(cursor);
}

// The active page's active layer; -1 without a page or a layer.
int32_t ActiveLayerIndex(const TMainForm& m)
{
    const TMDIChild* window = ActiveDocumentWindow(m);
    // The tests build on each other: window, then its engine, then the layer count. The two
    // convert items pass the result on unchecked, so DocSelectFromLayer is called with -1 when one
    // of them fails.
    if (!window || !window->engine || window->engine->GetLayerCount() == 0)
        return -1;
    return window->engine->GetActiveLayerIndex();
}

// A command that flattens the page through the rasterise options, then the
// refresh after any command.
void RunWithRasterizeOptions(TMainForm& m, void (*command)(TMainForm&, IRasterizeOptionDialog&))
{
    // A missing dialog skips the command but not the refresh, which runs whatever the command did.
    if (auto* dialog = qobject_cast<TFormRasterizeOption*>(m.FindForm("FormRasterizeOption")))
        command(m, *dialog);
    RefreshAfterCommand(m);
}

// The Filter menu's items and the dialogs they run.
// clang-format off
constexpr std::pair<const char*, const char*> kFilterDialogs[] = {
    {"FilterBlurGaussItem", "FormFilterGauss"},
    {"FilterBlurMotionItem", "FormFilterMotion"},
    {"FilterBlurRadialItem", "FormFilterRadial"},
    {"FilterPixelMosaicItem", "FormFilterMosaic"},
    {"FilterPixelNoiseItem", "FormFilterNoise"},
    {"FilterDrawConcentItem", "FormFilterConcent"},
    {"FilterDrawUniItem", "FormFilterUni"},
    {"FilterDrawRyusenItem", "FormFilterRyusen"},
};
// The colour items, which refresh after their dialog as after a command.
constexpr std::pair<const char*, const char*> kColorFilterDialogs[] = {
    {"FilterColorBalanceItem", "FormFilterBalance"},
    {"FilterColorChannelItem", "FormFilterChannel"},
    {"FilterColorHSVItem", "FormFilterHSV"},
    {"FilterColorPosterItem", "FormFilterPoster"},
    {"FilterColorTonecurveItem", "FormFilterTonecurve"},
};
// clang-format on

// The command keys of items that show their key in their caption: fill,
// pattern paste, clear and the hidden panels. Each press is a key event,
// so a tap between two ticks of the watch timer counts too.
constexpr std::pair<const char*, const char*> kCommandKeys[] = {
    { "EditFillItem", "Ins" },
    { "EditFillPatternItem", "Shift+Ins" },
    { "EditClearItem", "Del" },
    { "WindowTabItem", "Tab" },
};

// The items whose handler is a few words, by name; the longer ones are
// members of the main window below.
// The program's own help is the README shipped beside it; there is no
// outside address to open.
QString LocalHelpFile(const std::string& programFolder)
{
    const QFileInfo file(QString::fromStdString(programFolder) + "/README.md");
    // The empty string stands for no readable file. ConnectMainMenu disables the help item on it,
    // and the item's handler asks again at each click, because the file can disappear while the
    // program runs.
    return file.isFile() && file.isReadable() ? file.absoluteFilePath() : QString();
}

// The table is filled by a lambda on the first call and stays constant afterwards. Handlers get
// the main window as their argument and capture only copied values, so no entry depends on one
// window or on a local of the filling code. A name that is not in it is passed by RunMenuItem to
// the services' menu commands.
const std::map<std::string, Handler, std::less<>>& Handlers()
{
    static const std::map<std::string, Handler, std::less<>> handlers = [] {
        std::map<std::string, Handler, std::less<>> h;
        // Entries are made by assignment, so a name entered twice silently keeps only the later
        // handler.
        h["FileNewItem"] = [](TMainForm& m) { m.FileNewItemClick(); };
        h["FileOpenItem"] = [](TMainForm& m) { m.FileOpenItemClick(); };
        h["FileNewProjectItem"] = [](TMainForm& m) { m.FileNewProjectItemClick(); };
        h["FileNewClipItem"] = [](TMainForm& m) { m.FileNewClipItemClick(); };
        h["FileTwainItem"] = [](TMainForm& m) { m.FileTwainItemClick(); };
        h["FileCloseItem"] = [](TMainForm& m) { m.FileCloseItemClick(); };
        h["FileSaveItem"] = [](TMainForm& m) { m.FileSaveItemClick(); };
        h["FileSaveAsItem"] = [](TMainForm& m) { m.FileSaveAsItemClick(); };
        // Each handler keeps its own copy of i: ReOpenItem0 opens entry 0 and ReOpenItem15 entry
        // 15. The count has to agree with the size of recentFileItems, whose actions
        // FillMenuTables finds by the same names.
        for (int32_t i = 0; i < 16; ++i)
            h["ReOpenItem" + std::to_string(i)] = [i](TMainForm& m) { OpenRecentFile(m, i); };
        // One pass makes two families of items, for opening from and saving to a recent folder.
        // Eight is also the size of recentFolderItems and saveFolderItems.
        for (int32_t i = 0; i < 8; ++i) {
            h["ReOpenFolder" + std::to_string(i)] = [i](TMainForm& m) { OpenRecentFolder(m, i); };
            h["ReSaveFolder" + std::to_string(i)] = [i](TMainForm& m) { SaveToRecentFolder(m, i); };
        }
        h["FileCaptureDesktopItem"] = [](TMainForm& m) {
            // Chosen again while it counts down, the capture keeps its time.
            if (!m.TimerCapture->isActive())
                m.TimerCapture->start();
            RefreshAfterCommand(m);
        };
        h["FileCaptureDeviceItem"] = [](TMainForm& m) {
            if (auto* dialog = qobject_cast<TFormCapture*>(m.FindForm("FormCapture")))
                DocCaptureDevice(m, *dialog);
            RefreshAfterCommand(m);
        };
        h["FileRasterNewItem"] = [](TMainForm& m) { RunWithRasterizeOptions(m, DocNewFromRasterized); };
        h["FileRasterCopyItem"] = [](TMainForm& m) {
            // A lambda without captures converts to the plain function pointer
            // RunWithRasterizeOptions takes; one that captured something would not compile here.
            RunWithRasterizeOptions(
                m, [](TMainForm& main, IRasterizeOptionDialog& dialog) { DocCopyRasterized(main, dialog); });
        };
        h["FilePrintSetItem"] = [](TMainForm& m) {
            if (auto* dialog = qobject_cast<TFormPrintOut*>(m.FindForm("FormPrintOut")))
                dialog->PageSetup(&m);
        };
        h["FilePrintItem"] = [](TMainForm& m) {
            if (auto* dialog = qobject_cast<TFormPrintOut*>(m.FindForm("FormPrintOut")))
                DocPrintPage(m, *dialog);
            RefreshAfterCommand(m);
        };
        h["FileTabletInitItem"] = [](TMainForm& m) { m.FileTabletInitItemClick(); };
        h["FileTabletMode0Item"] = [](TMainForm& m) { m.SetTabletMode(0); };
        h["FileTabletMode1Item"] = [](TMainForm& m) { m.SetTabletMode(1); };
        h["FileTabletMouseItem"] = [](TMainForm& m) {
            // Qt flips the mark of a checkable action before it emits triggered, so the mark read
            // here is already the new state and is copied, not inverted.
            const bool on = m.mainMenu->Item("FileTabletMouseItem")->isChecked();
            m.services.control->mouseCoordinates = on;
            RefreshAfterCommand(m);
        };
        // Goes through the window's close event, so quitting from the menu takes the same way out
        // as closing the window, FormClose included.
        h["FileQuitItem"] = [](TMainForm& m) { m.close(); };
        // The number goes on to ExecuteUndoRedo as its mode: 0 for undo, 1 for redo.
        h["EditUndoItem"] = [](TMainForm& m) { m.EditUndoRedo(0); };
        h["EditRedoItem"] = [](TMainForm& m) { m.EditUndoRedo(1); };
        // Click and key end in the same method: the Ins key of kCommandKeys triggers this item
        // through RunMenuShortcut, which brings it back here. The pattern and clear items work
        // alike.
        h["EditFillItem"] = [](TMainForm& m) { m.KeyFill(); };
        h["EditFillPatternItem"] = [](TMainForm& m) { m.KeyPastePattern(); };
        h["EditClearItem"] = [](TMainForm& m) { m.KeyClear(); };
        // These functions already take just the main window, as Handler does, so they are stored
        // without a wrapper, and nothing is added here after they return.
        h["EditCutItem"] = MenuEditCut;
        h["EditCopyItem"] = MenuEditCopy;
        h["EditCopyCombinedItem"] = MenuEditCopyCombined;
        h["EditPasteItem"] = MenuEditPaste;
        h["EditSelectCutItem"] = [](TMainForm& m) {
            DocTrimToSelection(m);
            RefreshAfterCommand(m);
        };
        h["EditResampleItem"] = [](TMainForm& m) {
            if (auto* dialog = qobject_cast<TFormResample*>(m.FindForm("FormResample")))
                DocResample(m, *dialog);
            RefreshAfterCommand(m);
        };
        h["EditLayerCombineItem"] = [](TMainForm& m) { RunWithRasterizeOptions(m, DocCombineLayers); };
        h["EditDraftDeleteItem"] = [](TMainForm& m) {
            DocDeleteDraftLayers(m);
            RefreshAfterCommand(m);
        };
        h["EditResizeItem"] = [](TMainForm& m) {
            if (auto* dialog = qobject_cast<TFormResize2*>(m.FindForm("FormResize2")))
                DocResize(m, *dialog);
            RefreshAfterCommand(m);
        };
        // The numbers are the kinds RotateCanvas expects, so they belong to the item names beside
        // them; the order of the rows has no meaning.
        const std::pair<const char*, int32_t> turns[] = { { "EditRotateRightItem", 0 }, { "EditRotateLeftItem", 1 },
            { "EditRotateMirrorItem", 2 }, { "EditRotateUpsideItem", 3 }, { "EditRotate180Item", 4 } };
        for (const auto& entry : turns) {
            // Copied out because the table is a local of the filling lambda, while the handlers
            // live as long as the program; a captured reference to entry would dangle.
            const int32_t kind = entry.second;
            h[entry.first] = [kind](TMainForm& m) {
                RotateCanvas(m, kind);
                RefreshAfterCommand(m);
            };
        }
        h["SelectAllItem"] = [](TMainForm& m) { RunWholeSelectionCommand(m, EditSelectAll); };
        h["SelectClearItem"] = [](TMainForm& m) { RunWholeSelectionCommand(m, EditSelectClear); };
        h["SelectInverseItem"] = [](TMainForm& m) { RunWholeSelectionCommand(m, EditSelectInverse); };
        h["SelectRectItem"] = [](TMainForm& m) {
            DocSelectToRect(m);
            // The selection is announced before the general refresh, in the same order as in
            // RunWholeSelectionCommand. It is announced whether or not the command changed
            // anything, since no result is looked at.
            AnnounceSelection(m);
            RefreshAfterCommand(m);
        };
        h["SelectConvertItem"] = [](TMainForm& m) {
            // The last argument is all that separates this item from SelectConvertAddItem below,
            // which passes true.
            DocSelectFromLayer(m, ActiveLayerIndex(m), false);
            AnnounceSelection(m);
            RefreshAfterCommand(m);
        };
        h["SelectConvertAddItem"] = [](TMainForm& m) {
            DocSelectFromLayer(m, ActiveLayerIndex(m), true);
            AnnounceSelection(m);
            RefreshAfterCommand(m);
        };
        const std::pair<const char*, void (*)(TMainForm&, ISelectWidthDialogs&)> widths[]
            = { { "SelectExtendItem", DocSelectExtend }, { "SelectShrinkItem", DocSelectShrink },
                  { "SelectGaussItem", DocSelectGauss } };
        for (const auto& entry : widths) {
            const auto command = entry.second;
            h[entry.first] = [command](TMainForm& m) {
                RunWithWidthDialogs(m, command);
                RefreshAfterCommand(m);
            };
        }
        h["SelectBorderItem"] = [](TMainForm& m) { RunWithWidthDialogs(m, DocSelectBorder); };
        h["SelectTransformItem"] = [](TMainForm& m) {
            // The item works both ways: while a transform is open it asks what to do with it,
            // otherwise it opens one. The answer of ConfirmPendingTransform can be ignored because
            // no further action waits on it.
            const TMDIChild* window = ActiveDocumentWindow(m);
            if (window && window->IsTransformOpen())
                m.ConfirmPendingTransform();
            else
                m.StartSelectionTransform();
        };
        h["FilterDrawCloudItem"] = [](TMainForm& m) {
            DocDrawCloud(m, 0);
            RefreshAfterCommand(m);
        };
        h["FilterDrawSandItem"] = [](TMainForm& m) {
            DocDrawCloud(m, 1);
            RefreshAfterCommand(m);
        };
        h["SelectAntsItem"] = [](TMainForm& m) { m.SetSelectIndicator(false); };
        h["SelectColorItem"] = [](TMainForm& m) { m.SetSelectIndicator(true); };
        h["SelectSettingItem"] = [](TMainForm& m) { m.SelectSettingItemClick(); };
        for (const auto& entry : kFilterDialogs) {
            const char* form = entry.second;
            h[entry.first] = [form](TMainForm& m) {
                // The dialog is looked up at each run, not when the table is filled, since it may
                // be created later; until then the item does nothing. The captured form points to
                // a string literal, which lives as long as the program.
                if (auto* dialog = qobject_cast<TFormFilter*>(m.FindForm(form)))
                    dialog->Execute();
            };
        }
        h["FilterColorLevelItem"] = [](TMainForm& m) {
            // Levels cannot be a row of kColorFilterDialogs: that loop calls Execute without an
            // argument on a TFormFilter, and this dialog is reached as its own class with an
            // argument.
            if (auto* dialog = qobject_cast<TFormFilterLevel*>(m.FindForm("FormFilterLevel")))
                dialog->Execute(-1);
            RefreshAfterCommand(m);
        };
        for (const auto& entry : kColorFilterDialogs) {
            const char* form = entry.second;
            h[entry.first] = [form](TMainForm& m) {
                if (auto* dialog = qobject_cast<TFormFilter*>(m.FindForm(form)))
                    dialog->Execute();
                RefreshAfterCommand(m);
            };
        }
        h["ViewZoomInItem"] = [](TMainForm& m) {
            if (TMDIChild* w = ActiveDocumentWindow(m))
                w->ZoomInStep();
        };
        h["ViewZoomOutItem"] = [](TMainForm& m) {
            if (TMDIChild* w = ActiveDocumentWindow(m))
                w->ZoomOutStep();
        };
        // Factors, not percentages: 1.0 shows the page at 100 percent and the 12 item really means
        // 12.5. The thirds are written as divisions so that 300 pixels come out as 100, where 0.33
        // would give 99. Two items share the factor 1.0.
        const std::pair<const char*, double> zooms[] = { { "ViewZoom100Item", 1.0 }, { "ViewZoom12Item", 0.125 },
            { "ViewZoom25Item", 0.25 }, { "ViewZoom33Item", 1.0 / 3.0 }, { "ViewZoom50Item", 0.5 },
            { "ViewZoom66Item", 2.0 / 3.0 }, { "ViewZoom100bItem", 1.0 }, { "ViewZoom150Item", 1.5 },
            { "ViewZoom200Item", 2.0 }, { "ViewZoom300Item", 3.0 } };
        // Plain copies: clang 14 cannot capture structured bindings.
        for (const auto& entry : zooms) {
            const double zoom = entry.second;
            h[entry.first] = [zoom](TMainForm& m) { m.SetActiveZoom(zoom); };
        }
        // A checked item that copies its mark into a setting, and one that
        // inverts the setting (its mark follows when the menu opens).
        const std::pair<const char*, bool CMangaSystem::*> copies[] = { { "ViewZoomFitItem", &CMangaSystem::FitZoom },
            { "ViewLayerPreviewItem", &CMangaSystem::LayerPreview } };
        for (const auto& entry : copies) {
            const char* name = entry.first;
            bool CMangaSystem::*field = entry.second;
            h[name] = [name, field](TMainForm& m) {
                // Reads the mark after Qt has flipped it: with FitZoom off and the item unchecked,
                // a click first sets the mark and then stores true. RunMenuItem called directly
                // flips no mark, so it would only store the current one again.
                if (m.system)
                    m.system->*field = m.mainMenu->Item(name)->isChecked();
                RefreshAfterCommand(m);
            };
        }
        const std::pair<const char*, bool CMangaSystem::*> inverts[] = { { "ViewRulerItem", &CMangaSystem::RulerShow },
            { "ViewAAItem", &CMangaSystem::RotAA }, { "ViewBrushsizeItem", &CMangaSystem::BrushsizeShow },
            { "ViewCheckerItem", &CMangaSystem::CheckerBG }, { "ViewEmphasisItem", &CMangaSystem::ActiveEmphasis } };
        for (const auto& entry : inverts) {
            bool CMangaSystem::*field = entry.second;
            h[entry.first] = [field](TMainForm& m) {
                // The mark plays no part here. Every run inverts the field, so two runs in a row
                // leave it as it was, unlike the copying items above.
                if (m.system)
                    Toggle(m.system->*field);
                RefreshAfterCommand(m);
            };
        }
        h["ViewGridSetItem"] = [](TMainForm& m) {
            if (auto* dialog = qobject_cast<TFormGridSet*>(m.FindForm("FormGridSet")))
                DocGridSettings(m, *dialog);
            RefreshAfterCommand(m);
        };
        h["ViewGridItem"] = [](TMainForm& m) {
            // The two grid switches are fields of system->grid, not of CMangaSystem itself, so a
            // bool CMangaSystem member pointer cannot name them and they need handlers of their
            // own.
            if (m.system)
                m.system->grid.GridShow = m.mainMenu->Item("ViewGridItem")->isChecked();
            RefreshAfterCommand(m);
        };
        h["ViewPixelGridItem"] = [](TMainForm& m) {
            if (m.system)
                m.system->grid.GridZoomEnabled = m.mainMenu->Item("ViewPixelGridItem")->isChecked();
            RefreshAfterCommand(m);
        };
        // The kinds of ChangeViewOrientation: 0 flips the view, 1 turns it back to an angle of
        // zero, and 2 takes the default branch, which calls ResetRotation.
        h["ViewMirrorItem"] = [](TMainForm& m) { m.ChangeViewOrientation(0); };
        h["ViewRotEndItem"] = [](TMainForm& m) { m.ChangeViewOrientation(1); };
        h["ViewAllEndItem"] = [](TMainForm& m) { m.ChangeViewOrientation(2); };
        h["ViewOldItem"] = [](TMainForm& m) { m.SetDisplayPriority(false); };
        h["ViewNewItem"] = [](TMainForm& m) { m.SetDisplayPriority(true); };
        for (const auto& entry : kPanelItems) {
            const char* form = entry.second;
            h[entry.first] = [form](TMainForm& m) {
                if (auto* panel = qobject_cast<TFloatingPanel*>(m.FindForm(form)))
                    panel->ToggleShown();
            };
        }
        h["WindowTabItem"] = [](TMainForm& m) {
            m.TogglePanels();
            RefreshAfterCommand(m);
        };
        h["WindowTabSettingItem"] = [](TMainForm& m) { m.WindowTabSettingItemClick(); };
        h["FileEnvItem"] = [](TMainForm& m) { m.FileEnvItemClick(); };
        h["WindowInitItem"] = [](TMainForm& m) { m.WindowInitItemClick(); };
        h["WindowCanvasFixItem"] = [](TMainForm& m) { m.WindowCanvasFixItemClick(); };
        // Only the pages 0 to 4 come through this table. WindowItemClick connects the items it
        // creates for later pages straight to ActivateDocumentWindow.
        for (int i = 0; i < 5; ++i)
            h["MDIChildItem" + std::to_string(i)] = [i](TMainForm& m) { m.ActivateDocumentWindow(i); };
        h["HelpOnlineItem"] = [](TMainForm& m) {
            const QString help = LocalHelpFile(m.programFolder);
            if (help.isEmpty())
                return;
            const SavedCursor cursor = SetWaitCursor();
            QDesktopServices::openUrl(QUrl::fromLocalFile(help));
            RestoreCursor(cursor);
        };
        h["HelpFolderItem"] = [](TMainForm& m) {
            // Without a settings folder that could be made there is nothing to show, so the item
            // does nothing.
            if (!m.settingsKept)
                return;
            const SavedCursor cursor = SetWaitCursor();
            QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(m.settingsFolder)));
            RestoreCursor(cursor);
        };
        h["HelpVersionItem"] = [](TMainForm& m) { m.HelpVersionItemClick(); };
        h["FilterColorMonoYItem"] = [](TMainForm& m) { m.FilterColorMono(0); };
        h["FilterColorMonoRGBItem"] = [](TMainForm& m) { m.FilterColorMono(1); };
        return h;
    }();
    return handlers;
}

// The menus whose state is decided when they open.
using StateHandler = void (TMainForm::*)();
// Keyed by the name of the menu and used in three places: when a menu is about to show, before a
// shortcut runs an item of it, and for menus still open after a shortcut. A menu entered here
// takes part in all three; one left out gets no state decided on opening.
const std::map<std::string, StateHandler, std::less<>> kStateHandlers = {
    { "FileItem", &TMainForm::FileItemClick },
    { "EditItem", &TMainForm::EditItemClick },
    { "SelectItem", &TMainForm::SelectItemClick },
    { "FilterItem", &TMainForm::FilterItemClick },
    { "ViewItem", &TMainForm::ViewItemClick },
    { "WindowItem", &TMainForm::WindowItemClick },
};

// Looks only at the mipmap that belongs to the layer's kind, so tiles in another one do not count.
// A mipmap without a base level counts as empty, and the null test has to come before the call on
// it.
bool HasPixels(const CMangaLayer& layer)
{
    switch (layer.kind) {
    case TLayerKind::Bits32:
        return layer.mipmap32.Base() && layer.mipmap32.Base()->HasAnyTile();
    case TLayerKind::Bits8:
        return layer.mipmap8.Base() && layer.mipmap8.Base()->HasAnyTile();
    case TLayerKind::Bits1:
        return layer.mipmap1.Base() && layer.mipmap1.Base()->HasAnyTile();
    default:
        // Every other kind reports no pixels even when it has content; GatherMenuFacts counts a
        // layer's vector objects separately.
        return false;
    }
}

} // namespace

// Needs mainMenu to be built, since each row of kMenuRows is looked up in it by name. Submenu rows
// get what must happen as they open; the other rows get their click and, if they have one, their
// key.
void TMainForm::ConnectMainMenu()
{
    for (int i = 0; i < kMenuRowCount; ++i) {
        const std::string name = kMenuRows[i].name;
        QAction* action = mainMenu->Item(name);
        if (kMenuRows[i].flags & kMenuSubmenu) {
            // A menu is one of the program's own windows: its picture is
            // made from the room kept for them, when a page filled the rest.
            connect(mainMenu->Submenu(name), &QMenu::aboutToShow, this, [] { GiveBackMemoryReserve(); });
            // Connected after the memory reserve is given back, and Qt calls slots in the order
            // they were connected, so the state is decided with that room already available.
            if (const auto found = kStateHandlers.find(name); found != kStateHandlers.end())
                connect(mainMenu->Submenu(name), &QMenu::aboutToShow, this, CommandRoad(this, found->second));
            // A submenu runs no command, so it gets neither a triggered connection nor a key, even
            // if its row names one.
            continue;
        }
        // The name is captured by copy because it is a local of the loop. The handler is looked up
        // at each click, so clicks, shortcuts and direct calls all meet in RunMenuItem.
        connect(action, &QAction::triggered, this, CommandRoad([this, name] { RunMenuItem(name); }));
        if (*kMenuRows[i].keys)
            BindMenuKey(name, kMenuRows[i].keys);
    }
    // A sequence must not stand both here and in a row of kMenuRows. With two shortcuts enabled
    // for the same keys Qt reports the press as ambiguous instead of emitting activated, and
    // neither command would run.
    for (const auto& [name, keys] : kCommandKeys)
        BindMenuKey(name, keys);
    mainMenu->Item("HelpOnlineItem")->setEnabled(!LocalHelpFile(programFolder).isEmpty());
}

void TMainForm::BindMenuKey(const std::string& name, const char* keys)
{
    // One binding per key, for the whole program: it works whatever has
    // the focus in the main window, its menus, the menu bar or a panel,
    // and a modal dialog holds it off. Each press runs the command once,
    // however long the key is held.
    auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(keys)), this);
    shortcut->setContext(Qt::ApplicationShortcut);
    shortcut->setAutoRepeat(false);
    // Gives the shortcut a name it can be found by among the window's children, such as
    // EditFillItemShortcut for EditFillItem.
    shortcut->setObjectName(QString::fromStdString(name + "Shortcut"));
    connect(shortcut, &QShortcut::activated, this, CommandRoad([this, name] {
        if (TakesMenuKeys())
            RunMenuShortcut(name);
    }));
}

bool TMainForm::TakesMenuKeys() const
{
    // A dialog that closed can stay the active window until the window
    // system names another; a key pressed meanwhile is the program's.
    const QWidget* active = QApplication::activeWindow();
    // Three cases take the key: no active window, one that is already hidden, and one of the
    // program's own. A visible window that is neither the main window nor a docked panel leaves
    // the key alone. The null test has to stay first, because isVisible is called on the pointer.
    return !active || !active->isVisible() || IsOwnWindowActive();
}

// Runs the command whatever state the item is in: a disabled action emits no triggered, but a
// direct call here meets no such check. The table is asked first, so an entry there takes
// precedence over a command of the same name in menuCommands.
void TMainForm::RunMenuItem(const std::string& name)
{
    if (const auto found = Handlers().find(name); found != Handlers().end())
        found->second(*this);
    else
        services.menuCommands->Run(*this, name);
}

void TMainForm::RunMenuShortcut(const std::string& name)
{
    // A key decides the state of its menu first, as opening the menu would,
    // so that the command meets the same conditions either way; an item in
    // a disabled submenu is out of reach of its key too.
    if (const auto found = kStateHandlers.find(mainMenu->TopMenuOf(name)); found != kStateHandlers.end())
        (this->*found->second)();
    // Tested only now, since the state handler above may just have enabled or disabled the item.
    // The action is triggered instead of calling RunMenuItem because trigger also flips the mark
    // of a checkable item, which handlers such as that of ViewGridItem then copy.
    if (mainMenu->IsReachable(name))
        mainMenu->Item(name)->trigger();
    // Runs even when the item was out of reach, and costs little then: menus that are not on
    // screen are skipped.
    RefreshOpenMenus();
}

// Closed menus are left alone, because they decide their state anyway when they are about to show.
void TMainForm::RefreshOpenMenus()
{
    // A menu decides its items when it opens; a command its key ran while
    // it stays open (Ctrl+Z with the Edit menu up) changes what they offer.
    for (const auto& [name, decide] : kStateHandlers)
        if (const QMenu* menu = mainMenu->Submenu(name); menu && menu->isVisible())
            (this->*decide)();
}

void TMainForm::ApplyMenuState(const TMenuState& state)
{
    for (const auto& [name, item] : state) {
        // A name the menu does not know is skipped, so a state may speak of an item that has not
        // been created.
        QAction* action = mainMenu->Item(name);
        if (!action)
            continue;
        // Each field is optional, and an unset one leaves the action as it was. A state that only
        // ever enabled an item would never disable it again, so both outcomes have to be given.
        if (item.enabled)
            action->setEnabled(*item.enabled);
        if (item.checked)
            action->setChecked(*item.checked);
        if (item.visible)
            action->setVisible(*item.visible);
        if (item.caption) {
            // A caption of its own keeps the key shown after it.
            QString text = QString::fromStdString(*item.caption);
            // The text from the tab on is carried over: with the action showing Undo, tab, Ctrl+Z
            // and a new caption Undo stroke, the result is Undo stroke, tab, Ctrl+Z. A caption
            // that brings its own tab replaces the key text as well.
            if (const qsizetype tab = action->text().indexOf(QLatin1Char('\t')); tab >= 0 && !text.contains('\t'))
                text += action->text().mid(tab);
            action->setText(text);
        }
    }
}

// Takes one snapshot of what the menu rules ask about, without changing anything. Whatever is
// missing, such as the progress window, the engine settings, a panel or the page, leaves its facts
// at the defaults of TMenuFacts.
TMenuFacts TMainForm::GatherMenuFacts() const
{
    TMenuFacts f;
    if (ProgressWindow* progress = GetProgressWindow())
        f.progressVisible = progress->IsProgressVisible();
    if (system) {
        f.selectIndicator = system->selectIndicator;
        f.fitZoom = system->FitZoom;
        f.ruler = system->RulerShow;
        f.grid = system->grid.GridShow;
        f.pixelGrid = system->grid.GridZoomEnabled;
        f.brushOutline = system->BrushsizeShow;
        f.emphasis = system->ActiveEmphasis;
        f.checker = system->CheckerBG;
        f.layerPreview = system->LayerPreview;
        f.newView = system->NewView;
        f.rotAA = system->RotAA;
    }
    // Asked anew for each snapshot, because other programs can change the clipboard at any time
    // without this window hearing of it.
    f.clipboardImage = IsClipboardImageAvailable();
    f.clipboardXml = IsClipboardXmlText();
    if (const auto* objects = qobject_cast<const TFormObject*>(FindForm("FormObject")))
        f.clipboardVectors = objects->ClipboardHasVectors();
    f.panelsShown = panelsShown;
    if (const auto* brush = qobject_cast<const TFormBrush*>(FindForm("FormBrush")))
        f.patternSelected = brush->IsPatternSelected();
    // Index i means the same panel in both tables, which is why their lengths are compared at
    // compile time. A panel that was not created counts as hidden.
    for (size_t i = 0; i < f.panelVisible.size(); ++i) {
        const QWidget* panel = FindForm(kPanelItems[i].second);
        f.panelVisible[i] = panel && panel->isVisible();
    }

    TMDIChild* window = ActiveDocumentWindow(*this);
    // The positions in this list are the numbers of the Window menu's page items:
    // ActivateDocumentWindow asks for the same list again and takes the index from the item.
    const std::vector<TMDIChild*> windows = DocumentWindows(*this);
    for (size_t i = 0; i < windows.size(); ++i) {
        // A window without an engine still gets an entry, with an empty path; leaving it out would
        // shift the pages after it to the wrong items.
        f.childPaths.push_back(windows[i]->engine ? windows[i]->engine->GetFilePath() : std::string());
        if (windows[i] == window)
            f.activeChild = static_cast<int>(i);
    }
    // Everything below describes the active page and keeps its defaults without one. Facts that
    // hold without a page have to be gathered above this return.
    if (!window)
        return f;
    f.hasWindow = true;
    f.transformOpen = window->IsTransformOpen();
    f.canUndo = window->CanUndoNow();
    f.canRedo = window->CanRedoNow();
    f.viewMirrored = window->view.Info().IsMirrored();
    // Compared with exactly zero, so even a tiny angle counts as rotated.
    f.viewRotated = window->view.Info().Rotation() != 0.0;
    // Normal means neither minimised nor maximised, the same condition under which
    // WindowCanvasFixItemClick agrees to store the geometry.
    f.activeNormal = !(window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized));
    // All four values must match. This becomes true right after WindowCanvasFixItemClick has
    // stored them, and false again once the window is moved or resized by a single pixel.
    f.atStoredGeometry = window->x() == settings.child.left && window->y() == settings.child.top
        && window->width() == settings.child.width && window->height() == settings.child.height;
    // The window can exist without an engine; the layer and selection facts then keep their
    // defaults although hasWindow is set.
    if (const CMangaEngine* engine = window->engine.get()) {
        f.layerCount = engine->GetLayerCount();
        f.hasDraftLayers = DocHasDraftLayers(*this);
        if (const CMangaLayer* layer = engine->GetActiveLayer()) {
            f.layerKind = static_cast<int>(layer->kind);
            f.layerLocked = layer->prop.locked;
            f.layerVisible = layer->prop.visible;
            f.layerHasPixels = HasPixels(*layer);
            // Counted for every kind of layer, independently of layerHasPixels, so the menu rules
            // can tell a layer without pixels from one without objects.
            f.layerObjectCount = layer->vectors.objects.GetCount();
        }
        if (const CMangaSelect* selection = engine->GetActiveSelection()) {
            f.selectionNotEmpty = selection->mask.HasAnyTile();
            f.selectionShape = selection->state;
        }
    }
    return f;
}

// Works in three steps, as the Select and Filter handlers do: gather the facts, let a function
// given nothing else decide the state, apply it. A new rule belongs in that function, and a new
// fact it needs in GatherMenuFacts.
void TMainForm::EditItemClick()
{
    ApplyMenuState(EditMenuState(GatherMenuFacts()));
}

void TMainForm::SelectItemClick()
{
    ApplyMenuState(SelectMenuState(GatherMenuFacts()));
}

void TMainForm::FilterItemClick()
{
    ApplyMenuState(FilterMenuState(GatherMenuFacts()));
}

void TMainForm::ViewItemClick()
{
    ApplyMenuState(ViewMenuState(GatherMenuFacts()));
    // Because this handler also runs before a shortcut of the View menu and for a View menu still
    // open after one, the refresh happens on those occasions too, not only when the menu opens.
    RefreshAfterCommand(*this);
}

void TMainForm::WindowItemClick()
{
    // One snapshot serves both the loop and the state, so the items made and the items described
    // belong to the same list of pages.
    const TMenuFacts facts = GatherMenuFacts();
    // The sixth page on gets an item of its own the first time it is listed.
    for (int i = 0; i < static_cast<int>(facts.childPaths.size()); ++i) {
        bool created = false;
        QAction* action = mainMenu->WindowItem(i, created);
        // Connected only when the item was just made. Connecting at every opening would pile up
        // connections, and one click would then activate the page once for each of them.
        if (created)
            connect(action, &QAction::triggered, this, CommandRoad([this, i] { ActivateDocumentWindow(i); }));
    }
    // Has to follow the loop: ApplyMenuState finds items by name and skips unknown ones, so an
    // item made later would miss its caption and mark until the next opening.
    ApplyMenuState(WindowMenuState(facts));
}

// Collects numbered items into arrays by putting the index after a prefix, so the last entry of
// recentFileItems is ReOpenItem15. The lambda is generic because the arrays differ in size. The
// menu must be built first, as the pointers are taken from it.
void TMainForm::FillMenuTables()
{
    const auto fill = [this](auto& table, const char* prefix) {
        for (size_t i = 0; i < table.size(); ++i)
            table[i] = mainMenu->Item(prefix + std::to_string(i));
    };
    fill(mainMenu->windowItems, "MDIChildItem");
    fill(recentFileItems, "ReOpenItem");
    fill(recentFolderItems, "ReOpenFolder");
    fill(saveFolderItems, "ReSaveFolder");
}

void TMainForm::AppendMenuShortcutTexts()
{
    // Qt shows the part of a caption after a tab in the shortcut column. These texts bind nothing:
    // the Ins, Shift+Ins and Del keys come from kCommandKeys, and the other rows describe a
    // gesture or a state, not a key sequence.
    const std::pair<const char*, const char*> texts[] = {
        { "ViewRotEndItem", "\t无变换" },
        { "EditClearItem", "\tDelete" },
        { "EditFillItem", "\tInsert" },
        { "EditFillPatternItem", "\tShift+Insert" },
        { "SelectConvertItem", "\tCtrl+图层" },
        { "SelectConvertAddItem", "\tCtrl+Shift+图层" },
    };
    // Appends to the caption as it stands, so this step may run only once; a second run would add
    // the texts again. It also has to come before a state sets a caption for these items, since
    // ApplyMenuState carries over only a key text already there.
    for (const auto& [name, text] : texts)
        if (QAction* action = mainMenu->Item(name))
            action->setText(action->text() + QString::fromUtf8(text));
}

void TMainForm::DisableTabletMenu()
{
    mainMenu->Item("FileTabletItem")->setEnabled(false);
}

void TMainForm::EditUndoRedo(int mode)
{
    TMDIChild* window = ActiveDocumentWindow(*this);
    // The engine is dereferenced for the step below, so a window without one is turned away
    // together with no window at all.
    if (!window || !window->engine)
        return;
    // Undo while the view is dragged about would restore pixels under a
    // moving picture; Space starts such a drag.
    if (IsKeyDown(VK_SPACE) || window->input.PanKeyActive() || window->input.RotateKeyActive()
        || window->input.ViewDragStarted())
        return;
    // A step memory could not restore stays where it was; the user hears
    // why, and the panels take the page's layers anew (they may be the
    // copies put back).
    const CFirstRefusalScope refusal;
    // The refusal scope above must already exist here, so that a buffer refused during this step
    // is noticed by the test that follows. The returned change says what the panels have to take
    // anew.
    TChange change = ExecuteUndoRedo(mode, window->input.window, *window->engine, window->view, window->undo);
    if (BufferRefusedInScope()) {
        WarnOutOfMemory(this);
        // The span includes both ends, so a page with five layers gives 0 to 4. The whole stack is
        // named because the step's own change no longer covers what was put back.
        change.layers = TLayerRange::Span(0, window->engine->GetLayerCount() - 1);
        change.relayout = true;
    }
    // Comes after the change may have been widened, so the panels hear of the step once, with the
    // full range.
    Announce(*this, change, window);
    RefreshAfterCommand(*this);
}

void TMainForm::SetActiveZoom(double zoom)
{
    TMDIChild* window = ActiveDocumentWindow(*this);
    if (!window)
        return;
    window->ZoomTo(zoom);
    RefreshAfterCommand(*this);
}

// Acts on the active page's view only; the page's pixels are not touched. Any kind other than 0
// and 1 takes the default branch.
void TMainForm::ChangeViewOrientation(int kind)
{
    TMDIChild* window = ActiveDocumentWindow(*this);
    if (!window)
        return;
    const SavedCursor cursor = SetWaitCursor();
    CMangaViewBCB& view = window->view;
    switch (kind) {
    case 0:
        view.FlipHorizontal(window->input.window);
        break;
    case 1:
        // Without the engine settings the rotation is set with smoothing off; the test of system
        // keeps the read of RotAA from a null pointer.
        view.SetRotation(window->input.window, 0.0, system && system->RotAA, false);
        break;
    default:
        view.ResetRotation(window->input.window);
        break;
    }
    Announce(*this, ChangeOf(&TChange::view), window);
    window->UpdateStatusBar();
    RestoreCursor(cursor);
    RefreshAfterCommand(*this);
}

void TMainForm::SetDisplayPriority(bool pixelFirst)
{
    // Choosing the display already in use ends here, which spares every open page a new layout and
    // a redraw.
    if (!system || system->NewView == pixelFirst)
        return;
    const std::vector<TMDIChild*> windows = DocumentWindows(*this);
    // Each page keeps the point under its view's centre across the switch.
    std::vector<DPoint> centres;
    for (TMDIChild* window : windows)
        centres.push_back(window->view.GetCenterDocPoint());
    // Has to stand between the two loops: the centres are read while the old display still
    // applies, and the layouts below are made for the new one. Both loops use the same list, so
    // centres[i] belongs to windows[i].
    system->NewView = pixelFirst;
    // The relayout for the other display comes first: it places the page
    // anew, and the centre is put back on top of it.
    for (size_t i = 0; i < windows.size(); ++i) {
        CMangaView& view = windows[i]->view;
        windows[i]->FormResize();
        view.CenterOn(centres[i].x, centres[i].y);
        view.UpdateLayout(true, false, -1);
        view.UpdateScrollPosition();
        // Drawn last, once layout, centre and scroll position agree; an earlier redraw would show
        // the page in a place it is about to leave.
        windows[i]->RedrawDocument();
    }
}

void TMainForm::SetSelectIndicator(bool colour)
{
    if (system) {
        if (colour)
            system->ToggleSelectColor();
        else
            system->ToggleSelectAnts();
    }
    RefreshAfterCommand(*this);
}

void TMainForm::SetTabletMode(int mode)
{
    // Stored before the tablet is opened again, because ReinitTablet takes the mode from the
    // settings and not from an argument.
    settings.tabletMode = mode;
    // The marks follow at once, not only when the File menu next opens.
    mainMenu->Item("FileTabletMode0Item")->setChecked(mode == 0);
    // Both marks are set outright, so exactly one is on for mode 0 or 1; any other value would
    // clear both.
    mainMenu->Item("FileTabletMode1Item")->setChecked(mode == 1);
    // May do nothing, without a tablet or during a stroke. The new mode is kept in the settings
    // all the same and applies the next time the tablet is opened again.
    FileTabletInitItemClick();
    RefreshAfterCommand(*this);
}

bool TMainForm::ReinitTablet()
{
    // Both refusals come before the wait cursor is set, so they need no cleaning up, and the
    // caller learns from false that the tablet was left as it was.
    if (!tablet)
        return false;
    if (TMDIChild* window = ActiveDocumentWindow(*this); window && window->input.StrokeStarted())
        return false;
    const SavedCursor cursor = SetWaitCursor();
    tablet->Reopen(settings.tabletMode);
    RestoreCursor(cursor);
    return true;
}

void TMainForm::FileTabletInitItemClick()
{
    // The message appears only when the tablet really was opened again; otherwise the status bar
    // keeps its text.
    if (ReinitTablet())
        // Qt reads every pen through one source: the context is always 1.
        SetStatusText(0, QString::fromStdString(GetMessageText(kMsgTabletInit)) + QStringLiteral(" (#1)"));
}

void TMainForm::ActivateDocumentWindow(int index)
{
    const std::vector<TMDIChild*> windows = DocumentWindows(*this);
    // The list is taken at the time of the click, so an index beyond the pages now open, as after
    // one was closed, is ignored.
    if (index < 0 || index >= static_cast<int>(windows.size()))
        return;
    MDIArea->setActiveSubWindow(windows[static_cast<size_t>(index)]);
    // The focus is set apart from the activation, so that the keys pressed next go to the page.
    windows[static_cast<size_t>(index)]->setFocus();
    RefreshAfterCommand(*this);
}

void TMainForm::WindowTabSettingItemClick()
{
    if (auto* form = qobject_cast<TFormTab*>(FindForm("FormTab")))
        form->Edit(settings.hidePanel);
}

void TMainForm::WindowInitItemClick()
{
    // Every answer but OK leaves panels and child geometry untouched.
    if (AppMessageBox(nullptr, GetMessageText(kMsgResetWindows), kIconInformation, kButtonsOkCancel) != kResultOk)
        return;
    services.menuCommands->ResetPanelPositions(*this);
    // The second half of the reset: the call above puts the panels back, this one the place and
    // size kept for document windows.
    SetDefaultChildGeometry();
    RefreshAfterCommand(*this);
}

void TMainForm::WindowCanvasFixItemClick()
{
    TMDIChild* window = ActiveDocumentWindow(*this);
    // A minimised or maximised window has a place and size that come from that state, and storing
    // them would give later comparisons with the stored geometry a meaningless target.
    if (!window || (window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)))
        return;
    // These are the four values GatherMenuFacts compares with the window for atStoredGeometry,
    // read through the same calls, so the two agree directly after storing.
    settings.child.left = window->x();
    settings.child.top = window->y();
    settings.child.width = window->width();
    settings.child.height = window->height();
}

void TMainForm::HelpVersionItemClick()
{
    // exec returns only once the box is closed, so the refresh follows the user's visit to it;
    // without the box only the refresh runs.
    if (auto* box = qobject_cast<TAboutBox*>(FindForm("AboutBox")))
        box->exec();
    RefreshAfterCommand(*this);
}

} // namespace kiln
