/*
 * Opens a file by its path and enters it in the main window's records. OpenDocumentFile gives the
 * call to an installed handler, or else checks that the file exists, sends brush scripts to the
 * brush panel, asks about locks and pages already open, and reads the page. The finished document
 * moves into a window, is registered with its path, and is locked last. A refusal at any check
 * ends the call before anything is read.
 */
#include "app/OpenDocument.h"

#include "app/DocumentLocks.h"
#include "app/DocumentWindows.h"
#include "app/RefreshDispatch.h"
#include "app/SaveDocument.h"
#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "app/WindowCalls.h"
#include "engine/CMangaEngine.h"
#include "fileio/NativeDocument.h"
#include "util/AppMessageBox.h"
#include "util/FileSystem.h"
#include "util/MessageCatalogue.h"
#include "util/PathText.h"
#include "util/Progress.h"

#include <memory>
#include <vector>

namespace kiln {

namespace {

constexpr int kMsgMissingFonts = 15;
constexpr int kMsgReadFailed = 85;
constexpr int kMsgAlreadyOpen = 86;
constexpr int kMsgFileMissing = 87;
constexpr const char* kLockedQuestion = "文件已被其他用户锁定。\n是否继续该操作？";
constexpr const char* kLockedBy = " 正在编辑";

OpenDocumentHandler& Handler()
{
    // Local to the function, so it exists at the first call whatever the order of static
    // initialisation.
    static OpenDocumentHandler handler;
    return handler;
}

FontInstalledQuery& FontQuery()
{
    static FontInstalledQuery query;
    return query;
}

MessageResult Ask(TMainForm& main, const std::string& text, int icon, int buttons)
{
    return AppMessageBox(static_cast<QWidget*>(&main), text, icon, buttons);
}

// False when the user (or the lock setting) refuses to open path.
bool PassesLockAndOpenChecks(TMainForm& main, const std::string& path)
{
    if (main.sideFiles.fileLock) {
        // Comes before the lock file test, because a page open here has been through LockDocument
        // and could otherwise be reported as locked by someone else. With locking on, it is
        // refused without a message from here.
        if (FindOpenDocument(main, path))
            return false;
        if (DoesFileExist(LockFilePath(path))) {
            const std::string text = std::string(kLockedQuestion) + "\n\n" + ReadLockUser(path) + kLockedBy;
            return Ask(main, text, kIconWarning, kButtonsOkCancel) == kResultOk;
        }
        return true;
    }
    // Without file locking the same page may be opened a second time once the user agrees.
    if (FindOpenDocument(main, path))
        return Ask(main, path + "\n\n" + GetMessageText(kMsgAlreadyOpen), kIconInformation, kButtonsOkCancel)
            == kResultOk;
    return true;
}

// The native page: read into a new document object, which a window takes
// over only when the read succeeded.
bool OpenNativeBranch(TMainForm& main, const std::string& path, bool addToRecent, bool asTemplate)
{
    BeginProgress(false);
    // TODO: every page shares the snap panel's alignment record once that
    // panel is in the program.
    auto doc = std::make_unique<CMangaEngine>(nullptr, main.system);
    const bool read = OpenNativeDocument(*doc, path, nullptr, GetProgressCallback());
    // Ended before the result is looked at, so a failed read closes the progress bracket too.
    EndProgress();
    IDocumentWindows* windows = main.services.documentWindows;
    if (!read || !windows)
        return false;
    // A page opened as a template starts afresh and does not carry over the creation time and
    // revision read from the file.
    if (asTemplate) {
        doc->createTime = 0;
        doc->revision = 0;
    }
    if (!windows->Open(std::move(doc)))
        return false;
    // doc has been moved away, so the page is reached again through the active window; this relies
    // on Open having made the new window active.
    TMDIChild* window = ActiveDocumentWindow(main);
    if (!window || !window->engine)
        return false;
    RegisterOpenedDocument(main, window, path, addToRecent);
    WarnMissingFonts(*window->engine);
    return true;
}

bool OpenDocumentFileOf(TMainForm& main, const std::string& path, bool addToRecent, bool asTemplate)
{
    if (!DoesFileExist(path)) {
        Ask(main, path + "\n\n" + GetMessageText(kMsgFileMissing), kIconWarning, kButtonsOk);
        return false;
    }
    const std::string extension = PathExtensionLower(path);
    if (extension == ".bs") {
        // The script is imported, not opened as a page, so the answer is false without an error
        // message, and neither the recent lists nor the lock are touched.
        GetWindowCalls().BrushImportBrushScript(path);
        return false;
    }
    if (!PassesLockAndOpenChecks(main, path))
        return false;

    // TODO: the older comic files, PSD, TIFF, PNG, works, BMP and the
    // general image loader join here as their readers come into the
    // program; until then only native pages load.
    bool loaded = false;
    // Any other extension leaves loaded false and ends in the read-failed message.
    if (extension == ".mdp")
        loaded = OpenNativeBranch(main, path, addToRecent, asTemplate);

    // Also reached when the page was read well but no window took it.
    if (!loaded) {
        Ask(main, GetMessageText(kMsgReadFailed) + "\n\n" + path, kIconWarning, kButtonsOk);
        return false;
    }
    if (addToRecent)
        main.lastOpenFile = path;
    // Locked only after the open succeeded, so a failed or refused open leaves no lock behind from
    // here.
    LockDocument(main, path);
    return true;
}

} // namespace

bool OpenDocumentFile(const std::string& path, bool addToRecent, bool asTemplate)
{
    if (Handler())
        return Handler()(path, addToRecent, asTemplate);
    // The program's own way needs a main window; before one exists the answer is false.
    TMainForm* main = TMainForm::Instance();
    return main && OpenDocumentFileOf(*main, path, addToRecent, asTemplate);
}

void SetOpenDocumentHandler(OpenDocumentHandler handler)
{
    Handler() = std::move(handler);
}

bool FindOpenDocument(const TMainForm& main, const std::string& path)
{
    // A ".mdibin" path stands for the ".mdi" beside it: asking for "a.mdibin" finds a window whose
    // page is "a.mdi". Paths are compared as plain text, so another spelling of the same file does
    // not match.
    std::string wanted = path;
    if (PathExtensionLower(wanted) == ".mdibin")
        wanted = ReplaceExtension(wanted, ".mdi");
    for (const TMDIChild* window : DocumentWindows(main))
        if (window->engine && window->engine->GetFilePath() == wanted)
            return true;
    return false;
}

void RegisterOpenedDocument(TMainForm& main, TMDIChild* window, const std::string& path, bool addToRecent)
{
    if (!window)
        return;
    PrepareDocumentView(*window);
    RelayoutDocumentPanels(main);
    if (addToRecent) {
        main.recentFiles.Add(path);
        main.recentFolders.Add(FolderOfPath(path));
    }
    // Later FindOpenDocument calls match against this path, so a page without it would not be
    // recognised as open.
    if (window->engine)
        window->engine->SetFilePath(path);
    // The caption names the file at once, not at the next refresh.
    window->UpdateStatusBar();
}

void WarnMissingFonts(const CMangaEngine& doc)
{
    // Without an installed query there is no telling which fonts are missing, so no warning is
    // given.
    if (!FontQuery())
        return;
    std::vector<std::string> used;
    doc.CollectUsedFonts(used);
    std::string text;
    for (const std::string& name : used)
        if (!FontQuery()(name))
            text += name + "\n";
    if (!text.empty())
        AppMessageBox(nullptr, GetMessageText(kMsgMissingFonts) + "\n\n" + text, kIconWarning, kButtonsOk);
}

void SetFontInstalledQuery(FontInstalledQuery query)
{
    FontQuery() = std::move(query);
}

} // namespace kiln
