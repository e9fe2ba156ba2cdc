// The File menu: the state of its items each time it opens, the recent
// lists in it, and the save, save as and close commands.
#include "app/mainwindow/TMainForm.h"

#include "app/document/TMDIChild.h"
#include "app/files/OpenDocument.h"
#include "app/files/RecentLists.h"
#include "app/files/SaveDocument.h"
#include "app/files/ShowOpenDialog.h"
#include "app/mainwindow/MainMenu.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "engine/CMangaEngine.h"
#include "fileio/ClipboardImage.h"
#include "fileio/FileTypes.h"
#include "platform/ProgressWindow.h"
#include "util/AppMessageBox.h"
#include "util/MessageCatalogue.h"
#include "util/PathText.h"

#include <QAction>
#include <QEvent>
#include <QMdiArea>
#include <QMenu>

namespace kiln {

namespace {

constexpr int kMsgUnsupportedExtension = 6;

// Double-clicks on the empty area behind the document windows.
class TDoubleClickFilter : public QObject {
public:
    // The main form becomes the filter's parent and deletes it, so m_main stays valid for as long
    // as the filter can be called.
    explicit TDoubleClickFilter(TMainForm& main)
        : QObject(&main)
        , m_main(main)
    {
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The double-click is acted on but not swallowed: the base class returns false, so the
        // watched widget still receives the event.
        if (event->type() == QEvent::MouseButtonDblClick)
            m_main.FormDblClick();
        return QObject::eventFilter(watched, event);
    }

private:
    TMainForm& m_main;
};

// An item the menu tree may lack is left alone.
void SetEnabled(QAction* item, bool enabled)
{
    if (item)
        item->setEnabled(enabled);
}

} // namespace

// The first sixteen entries get a one-key mnemonic in keyboard order: index 0 gives "&1", index 9
// "&0", index 10 "&q" and index 15 "&y". An index outside 0 to 15 shows "?" instead of reading
// past the table.
std::string RecentFileCaption(int32_t index, const std::string& path)
{
    static const char kKeys[] = "1234567890qwerty";
    const char key = index >= 0 && index < 16 ? kKeys[index] : '?';
    return std::string("&") + key + "  " + path;
}

std::string RecentFolderCaption(int32_t index, const std::string& folder)
{
    // Folders are numbered from 1, so index 0 reads "&1" followed by two spaces and the folder.
    return "&" + std::to_string(index + 1) + "  " + folder;
}

bool OpenRecentFile(TMainForm& main, int32_t index)
{
    if (index < 0 || index >= main.recentFiles.GetCount())
        return false;
    // A copy, so the path stays the same whatever the calls below do to the recent list.
    const std::string path = main.recentFiles.GetItem(index);
    bool result = false;
    // The extension is compared in lower case, so a file ending in ".PNG" is judged like one
    // ending in ".png". A refused file brings up the message and leaves result false; the refresh
    // below runs in both cases.
    if (IsOpenableExtension(PathExtensionLower(path)))
        result = OpenDocumentFile(main, path, true, false);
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
    const std::string folder = main.recentFolders.GetItem(index);
    // The refresh comes before the dialog here, while OpenRecentFile refreshes after its work; the
    // folder was copied out of the list first.
    RefreshAfterCommand(main);
    return ShowOpenDialog(main, folder);
}

bool SaveToRecentFolder(TMainForm& main, int32_t index)
{
    TMDIChild* window = ActiveDocumentWindow(main);
    // Besides a valid index this needs an active document window, since there is otherwise nothing
    // to save.
    if (index < 0 || index >= main.recentFolders.GetCount() || !window)
        return false;
    const std::string folder = main.recentFolders.GetItem(index);
    RefreshAfterCommand(main);
    return SaveDocumentAs(main, *window, folder);
}

// Must run before FileItemClick, which uses the three recent-list submenus without a null check.
void TMainForm::BindFileMenu()
{
    // The items the File menu's state and the recent lists change, as the
    // main menu made them.
    const auto item = [this](const char* name) { return mainMenu->Item(name); };
    FileItem = mainMenu->Submenu("FileItem");
    FileNewItem = item("FileNewItem");
    FileOpenItem = item("FileOpenItem");
    FileRecentFileItem = mainMenu->Submenu("FileRecentFileItem");
    FileRecentFolderItem = mainMenu->Submenu("FileRecentFolderItem");
    FileCloseItem = item("FileCloseItem");
    FileSaveItem = item("FileSaveItem");
    FileSaveAsItem = item("FileSaveAsItem");
    FileSaveAsFolderItem = mainMenu->Submenu("FileSaveAsFolderItem");
    FileRasterNewItem = item("FileRasterNewItem");
    FileRasterCopyItem = item("FileRasterCopyItem");
    FilePrintItem = item("FilePrintItem");
    FileNewClipItem = item("FileNewClipItem");
    FileTabletMode0Item = item("FileTabletMode0Item");
    FileTabletMode1Item = item("FileTabletMode1Item");
    // QMdiArea is a scroll area, so mouse events on its empty background arrive at the viewport
    // and not at the area itself.
    MDIArea->viewport()->installEventFilter(new TDoubleClickFilter(*this));
}

void TMainForm::FileItemClick()
{
    // Everything that needs a document starts disabled, so the state left from the last opening
    // cannot survive when no page is open or a progress window is showing.
    for (QAction* item :
        { FileSaveItem, FileSaveAsItem, FileCloseItem, FileRasterNewItem, FileRasterCopyItem, FilePrintItem })
        SetEnabled(item, false);
    bool saveAsFolder = false;
    if (FileNewClipItem)
        SetEnabled(FileNewClipItem, IsClipboardImageAvailable());
    if (FileTabletMode0Item)
        FileTabletMode0Item->setChecked(settings.tabletMode == 0);
    if (FileTabletMode1Item)
        FileTabletMode1Item->setChecked(settings.tabletMode == 1);

    const ProgressWindow* progress = GetProgressWindow();
    TMDIChild* window = ActiveDocumentWindow(*this);
    if ((!progress || !progress->IsProgressVisible()) && window && window->engine) {
        const std::string path = window->engine->GetFilePath();
        // Save needs a file to write back to: a page whose path is "Untitled", or whose extension
        // cannot be written, leaves Save off while Save As stays available.
        bool canSave = path != "Untitled" && IsSaveableExtension(PathExtensionLower(path));
        // An open transform blocks saving, closing and the new raster item, but printing below
        // stays enabled.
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
    // behind. The loop below indexes without a check: recentFileItems must hold at least as many
    // actions as the list can have entries.
    for (QAction* item : recentFileItems)
        item->setVisible(false);
    for (int32_t i = 0; i < recentFiles.GetCount(); ++i) {
        QAction* item = recentFileItems[size_t(i)];
        item->setText(QString::fromStdString(RecentFileCaption(i, recentFiles.GetItem(i))));
        item->setVisible(true);
    }

    FileRecentFolderItem->setEnabled(recentFolders.GetCount() > 0);
    FileSaveAsFolderItem->setEnabled(saveAsFolder && recentFolders.GetCount() > 0);
    // One index serves both submenus, so saveFolderItems must be at least as long as
    // recentFolderItems.
    for (size_t i = 0; i < recentFolderItems.size(); ++i) {
        recentFolderItems[i]->setVisible(false);
        saveFolderItems[i]->setVisible(false);
    }
    for (int32_t i = 0; i < recentFolders.GetCount(); ++i) {
        const QString caption = QString::fromStdString(RecentFolderCaption(i, recentFolders.GetItem(i)));
        // The same folder gets the same position and caption under opening and under saving, so
        // one index means one folder in OpenRecentFolder and SaveToRecentFolder.
        for (QAction* item : { recentFolderItems[size_t(i)], saveFolderItems[size_t(i)] }) {
            item->setText(caption);
            item->setVisible(true);
        }
    }
}

void TMainForm::FileSaveItemClick()
{
    TMDIChild* window = ActiveDocumentWindow(*this);
    if (!window || !window->engine)
        return;
    // The result is not looked at; the refresh follows whether or not the page was written.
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

void TMainForm::FormDblClick()
{
    // With no last opened file the folder is passed empty, without asking FolderOfPath to split an
    // empty path.
    ShowOpenDialog(*this, settings.lastOpenFile.empty() ? std::string() : FolderOfPath(settings.lastOpenFile));
}

} // namespace kiln
