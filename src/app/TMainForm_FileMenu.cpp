// The File menu: its items, their state each time it opens, the recent
// lists in it, and the save, save as and close commands.
#include "app/TMainForm.h"

#include "app/OpenDocument.h"
#include "app/RecentLists.h"
#include "app/RefreshDispatch.h"
#include "app/SaveDocument.h"
#include "app/ShowOpenDialog.h"
#include "app/TMDIChild.h"
#include "engine/CMangaEngine.h"
#include "fileio/FileExtensions.h"
#include "platform/ProgressWindow.h"
#include "util/AppMessageBox.h"
#include "util/MessageCatalogue.h"
#include "util/PathText.h"

#include <QAction>
#include <QEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>

namespace kiln {

namespace {

constexpr int kMsgUnsupportedExtension = 6;

// Double-clicks on the empty area behind the document windows.
class TDoubleClickFilter : public QObject {
public:
    // The main window becomes the filter's parent, so Qt frees the filter with it and m_main stays
    // valid for as long as events can arrive.
    explicit TDoubleClickFilter(TMainForm& main)
        : QObject(&main)
        , m_main(main)
    {
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick)
            m_main.FormDblClick();
        // The base class answers false, so the double-click still reaches the viewport after
        // FormDblClick has run.
        return QObject::eventFilter(watched, event);
    }

private:
    TMainForm& m_main;
};

// Some File menu items are made outside CreateFileMenu and may be null, so a missing item is
// skipped instead of dereferenced.
void SetEnabled(QAction* item, bool enabled)
{
    if (item)
        item->setEnabled(enabled);
}

} // namespace

// The character after "&" is the item's access key, taken from the position in the list: index 0
// gives "&1", index 9 gives "&0", index 10 gives "&q" and index 15 gives "&y". An index outside 0
// to 15 gets "?" and never reads past the table.
std::string RecentFileCaption(int32_t index, const std::string& path)
{
    static const char kKeys[] = "1234567890qwerty";
    const char key = index >= 0 && index < 16 ? kKeys[index] : '?';
    return std::string("&") + key + "  " + path;
}

// Folders are numbered from one, so index 0 becomes "&1" and index 2 becomes "&3", each followed
// by two spaces and the folder.
std::string RecentFolderCaption(int32_t index, const std::string& folder)
{
    return "&" + std::to_string(index + 1) + "  " + folder;
}

// Returns true only when the document opened. An index outside the list returns at once without a
// refresh, while an unsupported extension shows a message, refreshes and returns false.
bool OpenRecentFile(TMainForm& main, int32_t index)
{
    if (index < 0 || index >= main.recentFiles.GetCount())
        return false;
    // The path is copied out first, so it stays usable even if opening the file changes the order
    // of the recent list.
    const std::string path = main.recentFiles.GetItem(index);
    bool result = false;
    if (IsOpenableExtension(PathExtensionLower(path)))
        result = OpenDocumentFile(path, true, false);
    else
        AppMessageBox(
            static_cast<QWidget*>(&main), GetMessageText(kMsgUnsupportedExtension), kIconInformation, kButtonsOk);
    RefreshAfterCommand(main);
    return result;
}

bool OpenRecentFolder(TMainForm& main, int32_t index)
{
    if (index < 0 || index >= main.recentFolders.GetCount())
        return false;
    // The folder is copied before the refresh, so the dialog gets the entry that was clicked
    // whatever the refresh does to the list.
    const std::string folder = main.recentFolders.GetItem(index);
    RefreshAfterCommand(main);
    return ShowOpenDialog(main, folder);
}

// Needs both a valid index and an active document window; without either it returns false before
// any refresh. The result is otherwise that of SaveDocumentAs, started in the chosen folder.
bool SaveToRecentFolder(TMainForm& main, int32_t index)
{
    TMDIChild* window = ActiveDocumentWindow(main);
    if (index < 0 || index >= main.recentFolders.GetCount() || !window)
        return false;
    const std::string folder = main.recentFolders.GetItem(index);
    RefreshAfterCommand(main);
    return SaveDocumentAs(main, *window, folder);
}

// Must run after MDIArea exists, because the last step installs a filter on its viewport. The
// recent entries are created here once, hidden and without text; FileItemClick later fills and
// shows as many as the lists hold.
void TMainForm::CreateFileMenu()
{
    // The items of the open and save roads, with their handlers; the main
    // menu adds the rest of the File menu and the other menus around it.
    FileItem = menuBar()->addMenu(QStringLiteral("文件(&F)"));
    FileItem->setObjectName(QStringLiteral("FileItem"));
    FileItem->menuAction()->setObjectName(QStringLiteral("FileItem"));
    const auto item = [this](QMenu* menu, const char* name, const QString& caption, void (TMainForm::*slot)()) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    // The menu and its action share one object name, so a search by name finds either the QMenu or
    // the QAction.
    const auto submenu = [this](const char* name, const QString& caption) {
        QMenu* menu = FileItem->addMenu(caption);
        menu->setObjectName(QString::fromLatin1(name));
        menu->menuAction()->setObjectName(QString::fromLatin1(name));
        return menu;
    };
    FileNewItem = item(FileItem, "FileNewItem", QStringLiteral("新建(&N)..."), &TMainForm::FileNewItemClick);
    FileOpenItem = item(FileItem, "FileOpenItem", QStringLiteral("打开(&O)..."), &TMainForm::FileOpenItemClick);
    FileOpenItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    FileRecentFileItem = submenu("FileRecentFileItem", QStringLiteral("最近打开文件(&F)"));
    FileRecentFolderItem = submenu("FileRecentFolderItem", QStringLiteral("最近打开文件夹(&D)"));
    FileItem->addSeparator();
    FileCloseItem = item(FileItem, "FileCloseItem", QStringLiteral("关闭(&C)"), &TMainForm::FileCloseItemClick);
    FileSaveItem = item(FileItem, "FileSaveItem", QStringLiteral("保存(&S)"), &TMainForm::FileSaveItemClick);
    FileSaveItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    FileSaveAsItem = item(FileItem, "FileSaveAsItem", QStringLiteral("另存为(&A)..."), &TMainForm::FileSaveAsItemClick);
    FileSaveAsFolderItem = submenu("FileSaveAsFolderItem", QStringLiteral("另存为(&V)"));

    // The lambda copies i, since the loop variable is gone by the time the item is clicked. The
    // action's place in the array is therefore also its index in recentFiles.
    for (size_t i = 0; i < recentFileItems.size(); ++i) {
        QAction* action = FileRecentFileItem->addAction(QString());
        action->setObjectName(QStringLiteral("ReOpenItem%1").arg(i));
        action->setVisible(false);
        connect(action, &QAction::triggered, this, [this, i] { OpenRecentFile(*this, int32_t(i)); });
        recentFileItems[i] = action;
    }
    // Each pass makes a pair for the same folder index, one that opens from the folder and one
    // that saves to it, so both submenus list the folders in the same order.
    for (size_t i = 0; i < recentFolderItems.size(); ++i) {
        QAction* open = FileRecentFolderItem->addAction(QString());
        open->setObjectName(QStringLiteral("ReOpenFolder%1").arg(i));
        open->setVisible(false);
        connect(open, &QAction::triggered, this, [this, i] { OpenRecentFolder(*this, int32_t(i)); });
        recentFolderItems[i] = open;
        QAction* save = FileSaveAsFolderItem->addAction(QString());
        save->setObjectName(QStringLiteral("ReSaveFolder%1").arg(i));
        save->setVisible(false);
        connect(save, &QAction::triggered, this, [this, i] { SaveToRecentFolder(*this, int32_t(i)); });
        saveFolderItems[i] = save;
    }
    // aboutToShow arrives before the menu is drawn, so the user sees states and captions that
    // FileItemClick has just brought up to date.
    connect(FileItem, &QMenu::aboutToShow, this, &TMainForm::FileItemClick);
    // QMdiArea is a scroll area whose mouse events go to its viewport, so a filter on the area
    // itself would miss the double-clicks.
    MDIArea->viewport()->installEventFilter(new TDoubleClickFilter(*this));
}

// Works in two parts: first the commands that depend on the active page, then the recent lists,
// which are rebuilt whether or not a page is open.
void TMainForm::FileItemClick()
{
    // Starting from disabled means that no window, a window without a page, or a visible progress
    // window needs no branch of its own.
    for (QAction* item :
        { FileSaveItem, FileSaveAsItem, FileCloseItem, FileRasterNewItem, FileRasterCopyItem, FilePrintItem })
        SetEnabled(item, false);
    bool saveAsFolder = false;
    // TODO: FileNewClipItem follows the clipboard (IsClipboardImageAvailable)
    // once both are in the program.
    if (FileTabletMode0Item)
        FileTabletMode0Item->setChecked(tabletMode == 0);
    if (FileTabletMode1Item)
        FileTabletMode1Item->setChecked(tabletMode == 1);

    const ProgressWindow* progress = GetProgressWindow();
    TMDIChild* window = ActiveDocumentWindow(*this);
    if ((!progress || !progress->IsProgressVisible()) && window && window->engine) {
        const std::string path = window->engine->GetFilePath();
        // Save needs a real file name with an extension that can be written. A page still called
        // "Untitled" therefore has Save off but can have Save As on.
        bool canSave = path != "Untitled" && IsSaveableExtension(PathExtensionLower(path));
        // An open transform holds back saving and closing until it is applied or cancelled;
        // printing below does not depend on it.
        const bool canAct = !window->IsTransformOpen();
        canSave = canSave && canAct;
        SetEnabled(FileSaveItem, canSave);
        for (QAction* item : { FileSaveAsItem, FileRasterNewItem, FileCloseItem })
            SetEnabled(item, canAct);
        saveAsFolder = canAct;
        SetEnabled(FilePrintItem, true);
    }

    FileRecentFileItem->setEnabled(recentFiles.GetCount() > 0);
    // All entries are hidden first, so a list that has become shorter leaves no old captions
    // behind. With three files, the first three are then shown again and the rest stay hidden.
    for (QAction* item : recentFileItems)
        item->setVisible(false);
    // The list must hold no more entries than recentFileItems has actions, because the index is
    // used directly.
    for (int32_t i = 0; i < recentFiles.GetCount(); ++i) {
        QAction* item = recentFileItems[size_t(i)];
        item->setText(QString::fromStdString(RecentFileCaption(i, recentFiles.GetItem(i))));
        item->setVisible(true);
    }

    FileRecentFolderItem->setEnabled(recentFolders.GetCount() > 0);
    // Saving into a recent folder needs a page that can be acted on as well as a folder to offer,
    // while opening from one needs only the folder.
    FileSaveAsFolderItem->setEnabled(saveAsFolder && recentFolders.GetCount() > 0);
    for (size_t i = 0; i < recentFolderItems.size(); ++i) {
        recentFolderItems[i]->setVisible(false);
        saveFolderItems[i]->setVisible(false);
    }
    for (int32_t i = 0; i < recentFolders.GetCount(); ++i) {
        const QString caption = QString::fromStdString(RecentFolderCaption(i, recentFolders.GetItem(i)));
        // One caption serves both actions of the pair, which keeps the open and save submenus
        // identical.
        for (QAction* item : { recentFolderItems[size_t(i)], saveFolderItems[size_t(i)] }) {
            item->setText(caption);
            item->setVisible(true);
        }
    }
}

void TMainForm::FileSaveItemClick()
{
    // Ctrl+S can arrive without the menu having been opened, so the window and its page are tested
    // here too.
    TMDIChild* window = ActiveDocumentWindow(*this);
    if (!window || !window->engine)
        return;
    SaveDocumentInPlace(*this, *window, window->engine->GetFilePath(), !window->IsOpenWorkPage());
    RefreshAfterCommand(*this);
}

void TMainForm::FileSaveAsItemClick()
{
    TMDIChild* window = ActiveDocumentWindow(*this);
    if (!window)
        return;
    SaveDocumentAsInOwnFolder(*this, *window);
    RefreshAfterCommand(*this);
}

void TMainForm::FileCloseItemClick()
{
    // The window's own close, with its question about a changed page.
    if (TMDIChild* window = ActiveDocumentWindow(*this))
        window->close();
}

// Starts the open dialog in the folder of the last opened file, or passes an empty folder when no
// file has been opened yet.
void TMainForm::FormDblClick()
{
    ShowOpenDialog(*this, lastOpenFile.empty() ? std::string() : FolderOfPath(lastOpenFile));
}

} // namespace kiln
