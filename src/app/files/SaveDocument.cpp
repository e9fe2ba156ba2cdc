#include "app/files/SaveDocument.h"

#include "app/document/TMDIChild.h"
#include "app/files/DialogFolder.h"
#include "app/files/DocumentLocks.h"
#include "app/files/DocumentSideFiles.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/panels/layers/TFormLayer.h"
#include "app/shell/WindowCalls.h"
#include "dialogs/TFormPSDOption.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/TCompositeOption.h"
#include "fileio/FileTypes.h"
#include "fileio/ImageWriters.h"
#include "fileio/NativeDocument.h"
#include "fileio/PsdWriter.h"
#include "image/CImageBase.h"
#include "image/CImageTile.h"
#include "platform/Cursor.h"
#include "platform_qt/MemoryReserve.h"
#include "util/AppMessageBox.h"
#include "util/FileSystem.h"
#include "util/FirstRefusal.h"
#include "util/MessageCatalogue.h"
#include "util/PathText.h"
#include "util/Progress.h"
#include "util/SafeFile.h"
#include "util/TimeText.h"
#include "view/CMangaView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <cstdio>
#include <new>

namespace kiln {

namespace {

constexpr int kMsgCannotOverwriteType = 4;
constexpr int kMsgBackupFailed = 12;
constexpr int kMsgSaveFailed = 13;
constexpr int kMsgScene3D = 44;
constexpr int kMsgModeNormal = 80;
constexpr int kMsgModeInverse = 83;
constexpr const char* kUntitled = "Untitled";

constexpr const char* kHardLinked = "保存已失败\n\n此文件还有其他名称（硬链接）。\n覆盖保存只会更新这一个名称，"
                                    "其他名称仍是旧内容，因此没有保存。\n\n请用“另存为”保存为新文件。";
constexpr const char* kOutOfMemory = "保存已失败\n\n可用内存不足。";

void Warn(TMDIChild& window, const std::string& text)
{
    AppMessageBox(static_cast<QWidget*>(&window), text, kIconWarning, kButtonsOk);
}

// The save-failure box; a save that memory ended, or a file refused for its
// other names, says so, since none of the usual reasons would be true.
void WarnSaveFailed(TMDIChild& window, const std::string& path, bool outOfMemory)
{
    // This box tells the refusal; the event's scope must not tell it again.
    if (outOfMemory)
        NoteRefusalAnswered();
    Warn(window,
        outOfMemory                                               ? std::string(kOutOfMemory)
            : ReplaceRefusal(path) == TReplaceRefusal::OtherNames ? std::string(kHardLinked)
                                                                  : GetMessageText(kMsgSaveFailed));
}

// Runs write, the part of a save that asks for memory, in a first-refusal
// scope: once a buffer is refused nothing more is asked for and no progress
// is shown, and a refused pixel buffer fails the save, since the file would
// hold a hole where it was. outOfMemory tells a failed write that memory
// ended it; nothing lets std::bad_alloc out.
template <class Write> bool WriteRefusingAfterFirst(Write write, bool& outOfMemory)
{
    const CFirstRefusalScope refusal;
    const int64_t failures = CImageBase::AllocationFailures();
    bool written = false;
    try {
        written = write();
    } catch (const std::bad_alloc&) {
        NoteBufferRefused();
    }
    outOfMemory = !written && (BufferRefusedInScope() || CImageBase::AllocationFailures() != failures);
    return written;
}

// Copies source over target through a temporary beside target.
bool CopyFileSafely(const std::string& source, const std::string& target)
{
    FILE* in = std::fopen(source.c_str(), "rb");
    if (!in)
        return false;
    TSafeWrite w;
    if (!BeginSafeWrite(target, w)) {
        std::fclose(in);
        return false;
    }
    char buffer[1 << 16];
    bool good = true;
    size_t got = 0;
    while (good && (got = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        good = std::fwrite(buffer, 1, got, w.file) == got;
    good = good && !std::ferror(in);
    std::fclose(in);
    if (!good) {
        DiscardSafeWrite(w);
        return false;
    }
    return CommitSafeWrite(w);
}

bool AdoptSavedPath(TMainForm& main, TMDIChild& window, CMangaEngine& page, const std::string& path, bool addToRecent);

// The page as an image file of the type: the composite the screen shows, on
// a transparent base, into the type's writer.
bool WriteImageFile(TMainForm& main, CMangaEngine& doc, const std::string& path, const TFileType& type,
    const TPsdSaveOptions& psd, const TCompositeOption& option)
{
    const int64_t failures = CImageBase::AllocationFailures();
    CImageTile32 composite;
    if (!composite.Resize(doc.width, doc.height))
        return false;
    const ProgressCallback progress = GetProgressCallback();
    // A tile the composite could not have is a hole, not a transparent
    // part of the page.
    if (!doc.RenderCombinedTiles32(composite, option, 0, doc.height, progress)
        || CImageBase::AllocationFailures() != failures)
        return false;
    const int32_t dpi = doc.GetDPI();
    switch (type.writer) {
    case TFileWriter::Png:
        return WritePngImage(path, composite, dpi, progress);
    case TFileWriter::Bmp:
        return WriteBmpImage(path, composite, dpi, progress);
    case TFileWriter::Tga:
        return WriteTgaImage(path, composite, progress);
    case TFileWriter::Jpeg:
        return WriteJpegImage(path, composite, main.settings.jpegQuality, dpi, progress);
    case TFileWriter::Tiff:
        return WriteTiffImage(path, composite, dpi, progress);
    case TFileWriter::Psd:
        return WritePsdDocument(path, doc, composite, psd, progress);
    case TFileWriter::Native:
    case TFileWriter::None:
        break;
    }
    return false;
}

// A PSD save asks its options; false when the user cancels. Without the
// options window the stored flatten choice (checked when none) holds.
bool AskPsdOptions(TMainForm& main, TPsdSaveOptions& psd, TCompositeOption& option)
{
    auto* form = qobject_cast<TFormPSDOption*>(main.FindForm("FormPSDOption"));
    if (!form) {
        main.config.GetBool("PSDOptionWindow", "LayerCombine", psd.combineLayers);
        return true;
    }
    form->UpdateControls();
    if (form->exec() != QDialog::Accepted)
        return false;
    psd.compress = form->CheckBoxCompress->isChecked();
    psd.combineLayers = form->CheckBoxCombine->isChecked();
    psd.greyscale = form->ComboBoxBpp->currentIndex() == 1;
    psd.ignoreHalftone = form->CheckBoxHalftone->isChecked();
    option.monoLayerColors = form->CheckBoxColor->isChecked();
    option.ignoreHalftone = psd.ignoreHalftone;
    return true;
}

// What the layer records will not hold is said before anything is written;
// false when the user then cancels.
bool AcceptPsdLosses(TMDIChild& window, const TPsdLosses& losses)
{
    if (!losses.Any())
        return true;
    std::string text = "以下内容无法写入 PSD 文件的图层:\n";
    const auto line = [&text](int32_t count, const std::string& what) {
        if (count > 0)
            text += "\n" + what + ": " + std::to_string(count);
    };
    line(losses.maskingLayers, "遮罩层 (保存为普通图层)");
    line(losses.inverseLayers,
        GetMessageText(kMsgModeInverse) + " 图层 (保存为 " + GetMessageText(kMsgModeNormal) + ")");
    line(losses.scenes, GetMessageText(kMsgScene3D) + " (拼合时不绘制)");
    text += "\n\n仍要保存吗?";
    return AppMessageBox(static_cast<QWidget*>(&window), text, kIconWarning, kButtonsOkCancel) == kResultOk;
}

// SaveDocument, telling also whether memory ended a failed save.
bool SaveDocumentTelling(TMainForm& main, TMDIChild& window, const std::string& path, const std::string& extension,
    bool addToRecent, bool& cancelled, bool& outOfMemory);

} // namespace

std::string FolderOfPath(const std::string& path)
{
    std::string folder = PathDirectory(path);
    if (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

bool CanWriteFolder(const std::string& path)
{
    const std::string folder = FolderOfPath(path);
    if (!IsNetworkFolder(folder.empty() ? "." : folder))
        return true;
    // The probe is the temporary of a safe write: a fresh name created
    // exclusively, so no file of the user's can be opened or removed. It
    // stands beside another name than the page's, so that a page its owner
    // made read-only is left to the save to refuse with its own message.
    const SavedCursor cursor = SetWaitCursor();
    TSafeWrite probe;
    const bool writable = BeginSafeWrite((folder.empty() ? std::string(".") : folder) + "/.probe", probe);
    if (writable)
        DiscardSafeWrite(probe);
    RestoreCursor(cursor);
    return writable;
}

void BackupDocument(TMainForm& main, TMDIChild& window, const std::string& path, const std::string& extension,
    const TSideFilePaths& paths)
{
    if (!main.settings.sideFiles.autoBackup || !DoesFileExist(path) || extension != ".mdp")
        return;
    CreateFolderTree(paths.backupFolder.string());
    if (!CopyFileSafely(path, paths.backup.string()))
        Warn(window, GetMessageText(kMsgBackupFailed));
}

bool SaveDocument(TMainForm& main, TMDIChild& window, const std::string& path, const std::string& extension,
    bool addToRecent, bool& cancelled)
{
    bool outOfMemory = false;
    return SaveDocumentTelling(main, window, path, extension, addToRecent, cancelled, outOfMemory);
}

namespace {

bool SaveDocumentTelling(TMainForm& main, TMDIChild& window, const std::string& path, const std::string& extension,
    bool addToRecent, bool& cancelled, bool& outOfMemory)
{
    cancelled = false;
    outOfMemory = false;
    CMangaEngine* doc = window.engine.get();
    if (!doc)
        return false;
    const TFileType* type = FindFileType(extension);
    if (!type || type->writer == TFileWriter::None)
        return false;
    if (!CanWriteFolder(path)) {
        Warn(window, "Access Failed\n\n" + FolderOfPath(path));
        cancelled = true;
        return false;
    }
    if (type->writer != TFileWriter::Native) {
        TPsdSaveOptions psd;
        TCompositeOption option;
        option.background = 0;
        if (type->writer == TFileWriter::Psd
            && (!AskPsdOptions(main, psd, option) || !AcceptPsdLosses(window, FindPsdLosses(*doc, psd)))) {
            cancelled = true;
            return false;
        }
        BeginProgress(false);
        const bool written = WriteRefusingAfterFirst(
            [&] { return WriteImageFile(main, *doc, path, *type, psd, option); }, outOfMemory);
        EndProgress();
        if (!written)
            return false;
        // A flattened copy, or layers the file holds otherwise than the page
        // (dots for greys, a plain layer for a mask), leave the window as it
        // was: its own path, its changes still to be saved, so nothing is
        // lost by closing it.
        if (!HoldsWholePage(*doc, *type, psd.combineLayers)
            || (type->writer == TFileWriter::Psd && !FindPsdLosses(*doc, psd).KeepsLayers()))
            return true;
        return AdoptSavedPath(main, window, *doc, path, addToRecent);
    }
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    const TSideFilePaths sideFiles = SideFilePaths(main.settings.sideFiles, path, local);
    BeginProgress(false);
    BackupDocument(main, window, path, extension, sideFiles);
    const bool saved = WriteRefusingAfterFirst(
        [&] { return SaveNativeDocument(*doc, path, GetProgressCallback(), RenderDocumentThumbnail); }, outOfMemory);
    if (saved) {
        WriteThumbnail(main, window, sideFiles);
        WriteTextExport(main, window, sideFiles);
    }
    EndProgress();
    if (!saved)
        return false;
    return AdoptSavedPath(main, window, *doc, path, addToRecent);
}

// After a save that holds the whole page: the window takes the path, its
// changes count as saved, the lock moves and the recent lists learn it.
bool AdoptSavedPath(TMainForm& main, TMDIChild& window, CMangaEngine& page, const std::string& path, bool addToRecent)
{
    CMangaEngine* doc = &page;
    const std::string oldPath = doc->GetFilePath();
    doc->SetFilePath(path);
    window.undo.MarkClean();
    doc->modified = false;
    // The old path's lock goes only now: a failed save keeps the page locked
    // where it still is.
    UnlockDocument(main, oldPath);
    LockDocument(main, path);
    if (addToRecent) {
        main.recentFiles.Add(path);
        main.recentFolders.Add(FolderOfPath(path));
    }
    window.UpdateStatusBar();
    RelayoutDocumentPanels(main);
    // The main window comes forward; its current document window stays
    // current (focusing the main window's own widget would take that away).
    main.activateWindow();
    if (auto* layers = qobject_cast<TFormLayer*>(main.FindForm("FormLayer")))
        layers->RefreshSavedPage(path);
    return true;
}

} // namespace

bool SaveDocumentInPlace(TMainForm& main, TMDIChild& window, const std::string& path, bool addToRecent)
{
    const std::string extension = PathExtensionLower(path);
    if (!IsSaveableExtension(extension)) {
        Warn(window, GetMessageText(kMsgCannotOverwriteType));
        return false;
    }
    bool cancelled = false, outOfMemory = false;
    const bool saved = SaveDocumentTelling(main, window, path, extension, addToRecent, cancelled, outOfMemory);
    // A save that silently failed would let the close question drop the
    // page as if it had been written.
    if (!saved && !cancelled)
        WarnSaveFailed(window, path, outOfMemory);
    return saved;
}

bool SaveDocumentAs(TMainForm& main, TMDIChild& window, const std::string& initialFolder)
{
    if (!window.engine)
        return false;
    // The dialog, its file-system thread and the boxes over it take the
    // room kept for them, even when the page filled the rest, and the
    // freed chunks kept for reuse go back to the system first.
    GiveBackMemoryReserve();
    HandBackFreedMemory();
    QFileDialog dialog(&window);
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    QStringList filters;
    for (const TFileType* type : SaveFileTypes())
        filters << QString::fromUtf8(type->saveCaption.data(), qsizetype(type->saveCaption.size()));
    dialog.setNameFilters(filters);
    // A name typed without an extension takes the chosen entry's, also for
    // the dialog's own question about a file that exists.
    const auto followFilter = [&dialog](const QString& filter) {
        if (const TFileType* type = FindSaveType(filter.toStdString()))
            dialog.setDefaultSuffix(
                QString::fromUtf8(type->extension.substr(1).data(), qsizetype(type->extension.size() - 1)));
    };
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, followFilter);

    // The page's own type is chosen first; a page of a type the dialog does
    // not offer starts at the native one.
    const std::string path = window.engine->GetFilePath();
    if (path != kUntitled)
        if (const TFileType* own = FindFileType(PathExtensionLower(path)); own && own->writer != TFileWriter::None)
            dialog.selectNameFilter(QString::fromUtf8(own->saveCaption.data(), qsizetype(own->saveCaption.size())));
    followFilter(dialog.selectedNameFilter());
    const std::string folder = !initialFolder.empty() ? initialFolder
        : !main.settings.lastSaveFile.empty()         ? FolderOfPath(main.settings.lastSaveFile)
                                                      : std::string();
    dialog.setDirectory(folder.empty() ? StartDialogFolder(filters) : QString::fromStdString(folder));
    dialog.selectFile(QString::fromStdString(PathStem(path)));
    if (!ExecFileDialog(dialog))
        return false;

    const TFileType* chosenType = FindSaveType(dialog.selectedNameFilter().toStdString());
    const std::string typed = dialog.selectedFiles().constFirst().toStdString();
    const std::string chosen = chosenType ? SavePathOfChoice(typed, *chosenType) : typed;
    bool cancelled = false, outOfMemory = false;
    const bool saved
        = SaveDocumentTelling(main, window, chosen, PathExtensionLower(chosen), true, cancelled, outOfMemory);
    if (saved)
        main.settings.lastSaveFile = chosen;
    else if (!cancelled)
        WarnSaveFailed(window, chosen, outOfMemory);
    return saved;
}

bool SaveDocumentAsInOwnFolder(TMainForm& main, TMDIChild& window)
{
    if (!window.engine)
        return false;
    const std::string path = window.engine->GetFilePath();
    return SaveDocumentAs(main, window, path == kUntitled ? std::string() : FolderOfPath(path));
}

} // namespace kiln

namespace kiln {

// The document window reaches the save road and the locks through its call
// set, which tests replace; by default a window saves through the main
// window it belongs to, and one without a main window cannot save.
bool WindowCalls::SaveDocumentAsInOwnFolder(TMDIChild& window)
{
    TMainForm* main = window.MainWindow();
    return main && kiln::SaveDocumentAsInOwnFolder(*main, window);
}

bool WindowCalls::SaveDocumentInPlace(TMDIChild& window, const std::string& path, bool addToRecent)
{
    TMainForm* main = window.MainWindow();
    return main && kiln::SaveDocumentInPlace(*main, window, path, addToRecent);
}

void WindowCalls::UnlockDocument(TMDIChild& window, const std::string& path)
{
    if (TMainForm* main = window.MainWindow())
        kiln::UnlockDocument(*main, path);
}

} // namespace kiln
