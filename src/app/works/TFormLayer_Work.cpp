// The work tab of the layer panel: the tab bar, the menus "管理" and "页面"
// with their enabling and commands, and how the panel follows saved and
// closed page windows.
#include "app/panels/layers/TFormLayer.h"
#include "app/shell/CommandRoad.h"

#include "app/document/TMDIChild.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/shell/NamedWidget.h"
#include "app/works/TFormNewProject.h"
#include "app/works/TFormProjectPages.h"
#include "engine/CMangaEngine.h"
#include "lists/CMangaViewLayer.h"
#include "lists/PanelScrollBar.h"
#include "platform/Cursor.h"
#include "platform/MessageBox.h"
#include "platform/ProgressWindow.h"
#include "platform_qt/QtTextOutput.h"
#include "util/AppMessageBox.h"
#include "util/PathText.h"
#include "view/qt/QtViewScrollBar.h"
#include "works/PageNumbers.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabBar>
#include <QUrl>

namespace kiln {

namespace {

// Indexes of the two tabs in TabControl. ShowOpenedPage passes the layer tab as a literal 1, so a
// change here must be made there as well.
constexpr int kWorkTab = 0;
constexpr int kLayerTab = 1;
constexpr const char* kWorkWriteFailed = "作品文件写入失败，更改没有保存到文件：";
constexpr const char* kConfirmClear = "确实要从作品中移除该页面吗？";

// Qt turns the mark of a checkable entry before it emits triggered. Most marks are therefore set
// again from the work's state each time their menu opens.
QAction* Entry(QMenu* menu, const char* name, const char* caption, bool checkable = false)
{
    QAction* item = Named(menu->addAction(QString::fromUtf8(caption)), name);
    item->setCheckable(checkable);
    return item;
}

QMenu* Submenu(QMenu* menu, const char* name, const char* caption)
{
    return Named(menu->addMenu(QString::fromUtf8(caption)), name);
}

// Null when the form found under that name is of another class or there is none; the callers then
// return without a message.
template <class Dialog> Dialog* FormOf(const TMainForm& main, const char* name)
{
    return qobject_cast<Dialog*>(main.FindForm(name));
}

} // namespace

// MainMenu and the three layer menus must exist before this runs, because the closing
// ShowTabMenus(false) touches both sets. The new menus start hidden and appear with the work tab.
void TFormLayer::BuildWorkMenus()
{
    ManageItem = Named(MainMenu->addMenu(QString::fromUtf8("管理(&M)")), "ManageItem");
    ManagePropertyItem = Entry(ManageItem, "ManagePropertyItem", "属性(&P)...");
    ManageItem->addSeparator();
    ManageExportItem = Submenu(ManageItem, "ManageExportItem", "导出(&E)");
    ManageExportFileItem = Entry(ManageExportItem, "ManageExportFileItem", "PSD 文件(&F)...");
    ManageExportWebItem = Entry(ManageExportItem, "ManageExportWebItem", "导出为 Web 所用格式(&W)...");
    ManageExportPrintItem = Entry(ManageExportItem, "ManageExportPrintItem", "打印(&P)...");
    ManageExportItem->addSeparator();
    ManageExportEmptyItem = Entry(ManageExportItem, "ManageExportEmptyItem", "导出空白页面(&E)", true);
    // No slot is connected to this entry: its check mark is the setting itself, and the print
    // command reads it when it runs.
    ManageExportEmptyItem->setChecked(true);
    ManageExportOptionItem = Entry(ManageItem, "ManageExportOptionItem", "页码设置(&O)...");
    ManageItem->addSeparator();
    ManageViewItem = Submenu(ManageItem, "ManageViewItem", "视图(&V)");
    ManageViewLargeItem = Entry(ManageViewItem, "ManageViewLargeItem", "大图标(&L)", true);
    ManageViewMiddleItem = Entry(ManageViewItem, "ManageViewMiddleItem", "中等图标(&M)", true);
    ManageViewSmallItem = Entry(ManageViewItem, "ManageViewSmallItem", "小图标(&S)", true);
    ManageViewItem->addSeparator();
    ManageViewPreviewItem = Entry(ManageViewItem, "ManageViewPreviewItem", "预览(&P)", true);
    ManageFolderItem = Entry(ManageItem, "ManageFolderItem", "打开所在文件夹(&F)...");
    ManageCloseItem = Entry(ManageItem, "ManageCloseItem", "关闭(&X)");

    PageItem = Named(MainMenu->addMenu(QString::fromUtf8("页面(&P)")), "PageItem");
    PageCreateItem = Entry(PageItem, "PageCreateItem", "创建(&C)...");
    PageItem->addSeparator();
    PageSpreadItem = Entry(PageItem, "PageSpreadItem", "跨页(&S)", true);
    PageNombreItem = Submenu(PageItem, "PageNombreItem", "调整页码(&N)");
    PageNombreDefaultItem = Entry(PageNombreItem, "PageNombreDefaultItem", "默认配置(&D)", true);
    PageNombreItem->addSeparator();
    PageNombreCenterItem = Entry(PageNombreItem, "PageNombreCenterItem", "配置到页面中心(&C)", true);
    PageNombreOutsideItem = Entry(PageNombreItem, "PageNombreOutsideItem", "配置到页面外侧(&O)", true);
    PageNombreInsideItem = Entry(PageNombreItem, "PageNombreInsideItem", "配置到页面内侧(&I)", true);
    PageNombreHideItem = Entry(PageNombreItem, "PageNombreHideItem", "配置为隐蔽页码(&H)", true);
    PageNombreItem->addSeparator();
    PageNombreAdjustItem = Entry(PageNombreItem, "PageNombreAdjustItem", "调整单个页面的位置(&A)...");
    PageNombreDisableItem = Entry(PageItem, "PageNombreDisableItem", "禁用页码(&D)", true);
    PageItem->addSeparator();
    PageInsertItem = Entry(PageItem, "PageInsertItem", "插入(&I)...");
    PageDeleteItem = Entry(PageItem, "PageDeleteItem", "删除(&R)...");
    PageItem->addSeparator();
    PageClearItem = Entry(PageItem, "PageClearItem", "清除(&C)...");
    // Enabling and check marks are worked out just before a menu opens, so the commands need not
    // update them after a change.
    connect(ManageItem, &QMenu::aboutToShow, this, &TFormLayer::ManageItemClick);
    connect(PageItem, &QMenu::aboutToShow, this, &TFormLayer::PageItemClick);
    connect(ManagePropertyItem, &QAction::triggered, this, CommandRoad(this, &TFormLayer::ManagePropertyItemClick));
    connect(ManageCloseItem, &QAction::triggered, this, CommandRoad(this, &TFormLayer::ManageCloseItemClick));
    connect(ManageFolderItem, &QAction::triggered, this, CommandRoad(this, &TFormLayer::ManageFolderItemClick));
    // The sizes 150, 110 and 70 are compared again in ManageItemClick to place the check mark;
    // change both places together.
    connect(ManageViewLargeItem, &QAction::triggered, this, CommandRoad([this] { SetPageThumbSize(150); }));
    connect(ManageViewMiddleItem, &QAction::triggered, this, CommandRoad([this] { SetPageThumbSize(110); }));
    connect(ManageViewSmallItem, &QAction::triggered, this, CommandRoad([this] { SetPageThumbSize(70); }));
    connect(
        ManageViewPreviewItem, &QAction::triggered, this, CommandRoad(this, &TFormLayer::ManageViewPreviewItemClick));
    connect(
        ManageExportPrintItem, &QAction::triggered, this, CommandRoad(this, &TFormLayer::ManageExportPrintItemClick));
    connect(
        ManageExportOptionItem, &QAction::triggered, this, CommandRoad(this, &TFormLayer::ManageExportOptionItemClick));
    // OpenPage takes the page from the selection but the number and the facing page from its
    // argument, so the two must name the same page.
    connect(PageCreateItem, &QAction::triggered, this, CommandRoad([this] { OpenPage(project.selected); }));
    connect(PageSpreadItem, &QAction::triggered, this, CommandRoad(this, &TFormLayer::PageSpreadItemClick));
    connect(
        PageNombreDefaultItem, &QAction::triggered, this, CommandRoad(this, &TFormLayer::PageNombreDefaultItemClick));
    // The arguments 0 to 3 are the values stored in nombrePos, in the order of the placements
    // array in PageItemClick.
    connect(PageNombreCenterItem, &QAction::triggered, this, CommandRoad([this] { PageNombrePlacementClick(0); }));
    connect(PageNombreOutsideItem, &QAction::triggered, this, CommandRoad([this] { PageNombrePlacementClick(1); }));
    connect(PageNombreInsideItem, &QAction::triggered, this, CommandRoad([this] { PageNombrePlacementClick(2); }));
    connect(PageNombreHideItem, &QAction::triggered, this, CommandRoad([this] { PageNombrePlacementClick(3); }));
    connect(PageNombreAdjustItem, &QAction::triggered, this, CommandRoad(this, &TFormLayer::PageNombreAdjustItemClick));
    connect(
        PageNombreDisableItem, &QAction::triggered, this, CommandRoad(this, &TFormLayer::PageNombreDisableItemClick));
    connect(PageInsertItem, &QAction::triggered, this, CommandRoad(this, &TFormLayer::PageInsertItemClick));
    connect(PageDeleteItem, &QAction::triggered, this, CommandRoad(this, &TFormLayer::PageDeleteItemClick));
    connect(PageClearItem, &QAction::triggered, this, CommandRoad(this, &TFormLayer::PageClearItemClick));
    ShowTabMenus(false);
}

// A menu's title in the menu bar belongs to its menuAction, so that is what is shown or hidden,
// not the menu widget.
void TFormLayer::ShowTabMenus(bool work)
{
    for (QMenu* menu : { LayerItem, EditItem, ConvertItem })
        menu->menuAction()->setVisible(!work);
    for (QMenu* menu : { ManageItem, PageItem })
        menu->menuAction()->setVisible(work);
}

// isHidden tells only whether the bar itself was hidden. With isVisible, a closed panel would look
// like a closed work.
bool TFormLayer::IsProjectTabShown() const
{
    return !TabControl->isHidden();
}

// HideProjectTab leaves the current index as it was, so the index alone could still name the work
// tab after the work is closed.
bool TFormLayer::IsProjectTab() const
{
    return IsProjectTabShown() && TabControl->currentIndex() == kWorkTab;
}

// The bar is shown first because UpdateTabPage asks IsProjectTab, which is false as long as the
// bar is hidden. With the tab already shown nothing is laid out, so callers that changed the work
// call FormResize themselves.
void TFormLayer::ShowProjectTab()
{
    if (IsProjectTabShown())
        return;
    TabControl->show();
    PlaceControls();
    UpdateTabPage();
    setWindowTitle(QString::fromUtf8("作品/图层"));
}

// Brings back the plain layer panel whichever tab was in front: Panel may have been hidden by the
// work tab and is shown again. The contents of project are left alone.
void TFormLayer::HideProjectTab()
{
    if (!IsProjectTabShown())
        return;
    TabControl->hide();
    Panel->show();
    ShowTabMenus(false);
    PlaceControls();
    layerList->SetScrollBar(m_bar.get(), GetHeaderHeight());
    FormResize();
    setWindowTitle(QString::fromUtf8("图层"));
}

// Brings everything that depends on the front tab into line with it: panel, menus, layout, scroll
// position. It can be called when the tab has not changed.
void TFormLayer::UpdateTabPage()
{
    const bool work = IsProjectTab();
    Panel->setVisible(!work);
    ShowTabMenus(work);
    PlaceControls();
    FormResize();
    // The range is the shown list's only after the layout.
    SetScrollPosition(*m_bar, work ? workScrollPos : layerScrollPos);
    Repaint();
    // Back on the layers, the status line is the page's again at once, not
    // at the next tick of the memory count.
    if (!work)
        UpdateMemoryStatus();
}

void TFormLayer::TabControlChange()
{
    // The hovered page belongs to the page list and feeds IsPageHovered, so it is dropped before
    // the other tab is laid out.
    project.ResetHover();
    UpdateTabPage();
}

// One scroll bar serves both lists, so its position is kept for the tab in front and UpdateTabPage
// puts it back. With layers left at 40 and pages at 200, returning to the layers sets 40 again.
// Without a work tab the position is the layers'.
void TFormLayer::ScrollBarYScroll(int position)
{
    (IsProjectTab() ? workScrollPos : layerScrollPos) = position;
}

void TFormLayer::ShowWorkAfterLastWindow()
{
    if (!IsProjectTabShown())
        return;
    // With signals blocked, setCurrentIndex starts no handler of the tab change. UpdateTabPage is
    // called directly instead, which also covers the work tab being in front already, when Qt
    // would send no signal.
    const QSignalBlocker quiet(TabControl);
    TabControl->setCurrentIndex(kWorkTab);
    UpdateTabPage();
}

// Reads the thumbnail again after a page's file was saved. The paths are compared as plain text,
// so path must be spelled as GetPagePath builds it.
void TFormLayer::RefreshSavedPage(const std::string& path)
{
    if (!IsProjectTabShown())
        return;
    bool found = false;
    // The search goes on after a match, since several pages may name the same file; the list is
    // painted once, after the last of them.
    for (int32_t i = 0; i < project.GetPageCount(); ++i) {
        if (project.pages[size_t(i)].HasFile() && project.GetPagePath(i) == path) {
            bool changed = false;
            project.LoadPageThumbnail(i, changed);
            found = true;
        }
    }
    if (found)
        Repaint();
}

// A hidden tab means that no work is open, even while project still holds the pages of the last
// one.
bool TFormLayer::IsOpenWorkPage(const std::string& path) const
{
    return IsProjectTabShown() && project.HasPagePath(path);
}

void TFormLayer::SetPageThumbSize(int32_t size)
{
    const WaitCursorScope wait;
    // The new size must be set before the thumbnails are rescaled to it; the layout follows, as
    // the rows of pages change with the size.
    project.SetThumbSize(size);
    project.RescaleThumbnails();
    FormResize();
}

// Appends to the caller's list without clearing it. Windows without an engine have no file path to
// compare and are passed over.
void TFormLayer::CollectPageWindows(std::vector<TMDIChild*>& windows) const
{
    for (TMDIChild* window : DocumentWindows(m_main))
        if (window->engine && project.HasPagePath(window->engine->GetFilePath()))
            windows.push_back(window);
}

// Brings the numbers in one open document into line with the work: stamped when numbering is on,
// removed when it is off. A document that is not a page of the work is left untouched.
void TFormLayer::RefreshWindowPageNumbers(TMDIChild& window)
{
    if (!window.engine)
        return;
    int32_t index = -1;
    const CMangaPage* page = project.FindPageByPath(window.engine->GetFilePath(), &index);
    if (!page)
        return;
    if (project.nombre) {
        StampPageNumbers(project, *page, *window.engine, TPageNumberFonts { NumberText(), m_main.fonts }, index);
    } else {
        ClearPageNumbers(*window.engine);
    }
    window.FormResize();
}

// Made at first use and then kept; the panel owns it, and callers only borrow the reference.
// Stamping numbers and loading pages for print share this one object.
ITextOutput& TFormLayer::NumberText()
{
    if (!m_numberText)
        m_numberText = std::make_unique<QtTextOutput>();
    return *m_numberText;
}

// Null when the selected page's document is not open. Only the path decides, so the window need
// not be the active one.
TMDIChild* TFormLayer::FindSelectedPageWindow() const
{
    const std::string path = project.GetSelectedPagePath();
    for (TMDIChild* window : DocumentWindows(m_main))
        if (window->engine && window->engine->GetFilePath() == path)
            return window;
    return nullptr;
}

// Changes the open document only and does not save the work, which lets the page-number dialogs
// call it for each live change and again on Cancel. A page without a window needs nothing now:
// ShowOpenedPage stamps it when OpenPage opens its file.
void TFormLayer::RefreshSelectedPageNumbers()
{
    if (TMDIChild* window = FindSelectedPageWindow())
        RefreshWindowPageNumbers(*window);
}

void TFormLayer::CommitPageNumberChange()
{
    RefreshSelectedPageNumbers();
    SaveWork();
}

// After a failed write the change stays in project, so the next command that saves tries again.
// The message names the work file, and most callers go on regardless of the result.
bool TFormLayer::SaveWork()
{
    if (project.Save())
        return true;
    AppMessageBox(this, std::string(kWorkWriteFailed) + "\n\n" + project.path, kIconWarning, kButtonsOk);
    return false;
}

// The caller has filled project.pages already, since the first page is selected here, or -1 when
// there are none. The path is set before SaveWork, which names it in its message. The work is
// shown even when the write failed; the return value tells the caller.
bool TFormLayer::StartNewWork(const std::string& path)
{
    project.ResetNombre();
    project.path = path;
    project.selected = project.pages.empty() ? -1 : 0;
    const bool saved = SaveWork();
    ShowOpenedWork(false);
    return saved;
}

void TFormLayer::ShowOpenedWork(bool showPanel)
{
    if (showPanel)
        ShowAndRemember();
    // Set back before ShowProjectTab, whose UpdateTabPage moves the scroll bar to this position if
    // the work tab is in front.
    workScrollPos = 0;
    ShowProjectTab();
    // When a work replaces another, the tab is already shown and ShowProjectTab returns at once,
    // so the layout for the new pages is done here.
    FormResize();
}

void TFormLayer::ManageItemClick()
{
    ManageExportOptionItem->setEnabled(project.nombre);
    const ProgressWindow* progress = GetProgressWindow();
    // A visible progress window means an operation is in the middle of its run, so the work cannot
    // be closed under it. No installed progress window counts as no run.
    ManageCloseItem->setEnabled(!progress || !progress->IsProgressVisible());
    ManageViewLargeItem->setChecked(project.thumbSize == 150);
    ManageViewMiddleItem->setChecked(project.thumbSize == 110);
    ManageViewSmallItem->setChecked(project.thumbSize == 70);
    ManageViewPreviewItem->setChecked(project.preview);
    ManageExportFileItem->setEnabled(false);
    ManageExportWebItem->setEnabled(false);
}

// Sets the general state first and narrows it below; later lines overwrite earlier ones, so their
// order matters.
void TFormLayer::PageItemClick()
{
    const CMangaPage* page = project.GetSelectedPage();
    // Entries that act on a page have none to act on.
    for (QAction* item :
        { PageCreateItem, PageSpreadItem, PageNombreDisableItem, PageInsertItem, PageDeleteItem, PageClearItem })
        item->setEnabled(page != nullptr);
    PageNombreItem->setEnabled(page != nullptr);
    if (!page)
        return;
    // v is the work's placement, w the page's own, with -1 for a page that follows the work. With
    // v = 1 and w = -1 the default entry is checked and grey, and no placement is checked. With w
    // = 2 the default entry can be chosen and "inside" is checked. The entry equal to v is grey in
    // both cases, as the default entry stands for it.
    const int32_t v = project.nombreInfo.nombrePos;
    const int32_t w = page->nombrePos;
    PageNombreItem->setEnabled(project.nombre && !page->nombreDisabled && page->hasGuide);
    PageNombreDisableItem->setEnabled(project.nombre && page->hasGuide);
    PageNombreDefaultItem->setEnabled(w != -1 && w != v);
    PageNombreDefaultItem->setChecked(w == -1 || w == v);
    QAction* const placements[]
        = { PageNombreCenterItem, PageNombreOutsideItem, PageNombreInsideItem, PageNombreHideItem };
    for (int32_t value = 0; value < 4; ++value) {
        placements[value]->setEnabled(value != v);
        placements[value]->setChecked(value == w);
    }
    PageCreateItem->setEnabled(!page->HasFile());
    PageClearItem->setEnabled(page->HasFile());
    PageSpreadItem->setChecked(page->spread);
    PageNombreDisableItem->setChecked(page->nombreDisabled);
    PageDeleteItem->setEnabled(project.GetPageCount() >= 2);
    // The placement in force is the page's own, or the work's for -1. At 3 the number is hidden
    // and the position entry is grey: w = -1 with v = 3 gives 3.
    PageNombreAdjustItem->setEnabled((w == -1 ? v : w) != 3);
    // Must come after the general enabling, which it overrides. Without a facing page there is no
    // sheet to spread over. If the facing page is a spread, its document covers this page too, so
    // neither a spread nor a document of its own is offered; OpenPage refuses the same case.
    const int32_t facing = project.GetFacingPage(project.selected);
    const CMangaPage* other = project.GetPage(facing);
    if (!other) {
        PageSpreadItem->setEnabled(false);
    } else if (other->spread) {
        PageSpreadItem->setEnabled(false);
        PageCreateItem->setEnabled(false);
    } else {
        PageSpreadItem->setEnabled(true);
    }
}

void TFormLayer::ManagePropertyItemClick()
{
    auto* form = FormOf<TFormNewProject>(m_main, "FormNewProject");
    if (!form)
        return;
    form->setWindowTitle(QString::fromUtf8("作品设置"));
    form->ShowSettings(project);
    // The page count is shown for information and locked, because pages are added and removed by
    // the page menu's own commands.
    form->ComboBoxPageNum->setEditText(QString::number(project.GetPageCount()));
    form->ComboBoxPageBegin->setEditText(QString::number(project.begin));
    form->ComboBoxFeed->setCurrentIndex(project.dir);
    form->SetPageCountEnabled(false);
    if (form->exec() != QDialog::Accepted)
        return;
    form->ReadSettings(project, false);
    SaveWork();
    ShowProjectTab();
    FormResize();
    // The settings can change the numbering of the whole work, so every open page window is
    // brought up to date, not just the selected page's.
    std::vector<TMDIChild*> windows;
    CollectPageWindows(windows);
    for (TMDIChild* window : windows)
        RefreshWindowPageNumbers(*window);
}

void TFormLayer::ManageCloseItemClick()
{
    SaveWork();
    HideProjectTab();
}

void TFormLayer::ManageFolderItemClick()
{
    const WaitCursorScope wait;
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(PathDirectory(project.path))));
}

void TFormLayer::ManageViewPreviewItemClick()
{
    // The click has turned the check mark the menu set from the flag.
    project.preview = ManageViewPreviewItem->isChecked();
}

void TFormLayer::PageSpreadItemClick()
{
    CMangaPage* page = project.GetSelectedPage();
    if (!page)
        return;
    // Turns the flag itself, not the check mark; both agree, as PageItemClick set the mark from
    // the flag when the menu opened.
    page->spread = !page->spread;
    SaveWork();
    Repaint();
}

// Expects a placement from 0 to 3, or the work's own from the default command. The page's offsets
// were made for the old placement, so they are cleared before the new one is set.
void TFormLayer::PageNombrePlacementClick(int32_t value)
{
    CMangaPage* page = project.GetSelectedPage();
    if (!page)
        return;
    page->ClearNombreAdjust();
    page->nombrePos = value;
    CommitPageNumberChange();
    Repaint();
}

void TFormLayer::PageNombreDefaultItemClick()
{
    // The work's placement as it is now, so a later change of it does not
    // reach this page.
    PageNombrePlacementClick(project.nombreInfo.nombrePos);
}

void TFormLayer::PageNombreDisableItemClick()
{
    CMangaPage* page = project.GetSelectedPage();
    if (!page)
        return;
    page->nombreDisabled = !page->nombreDisabled;
    CommitPageNumberChange();
    Repaint();
}

void TFormLayer::PageInsertItemClick()
{
    auto* form = FormOf<TFormProjectInsert>(m_main, "FormProjectInsert");
    if (!form || !project.GetSelectedPage())
        return;
    // The form is kept between uses, so the count is set back to 1 at each opening.
    form->SetCount(1);
    if (form->exec() != QDialog::Accepted)
        return;
    project.InsertPagesAtSelection(form->Count());
    SaveWork();
    FormResize();
}

// The selection is not tested here: PageItemClick greys the entry when no page is selected, and
// also when the work has a single page.
void TFormLayer::PageDeleteItemClick()
{
    auto* form = FormOf<TFormProjectDelete>(m_main, "FormProjectDelete");
    if (!form)
        return;
    form->SetWork(&project);
    form->SetCount(1);
    // Comes last, once the form has both the work and the count.
    form->UpdateTarget();
    if (form->exec() != QDialog::Accepted)
        return;
    project.DeletePagesAtSelection(form->Count());
    SaveWork();
    FormResize();
}

// The page keeps its place and the page count stays the same; only its entry is emptied. The file
// name goes into the question before Reset, and any answer but OK leaves the page as it was.
void TFormLayer::PageClearItemClick()
{
    CMangaPage* page = project.GetSelectedPage();
    if (!page)
        return;
    const std::string text = std::string(kConfirmClear) + "\n\n" + page->filename;
    if (AppMessageBox(this, text, kIconInformation, kButtonsOkCancel) != kResultOk)
        return;
    page->Reset();
    SaveWork();
    Repaint();
}

} // namespace kiln
