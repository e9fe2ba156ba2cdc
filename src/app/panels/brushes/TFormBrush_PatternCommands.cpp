// The pattern page's "图案(&P)" menu: adding, deleting, moving and renaming
// pattern files of the shown group, opening its folder, and the preview
// box. Files change first; the list follows the folder afterwards. Every
// file operation's result is checked: the list never shows a pattern whose
// file is not there.
#include "app/files/DialogFolder.h"
#include "app/files/OpenDocument.h"
#include "app/panels/brushes/TFormBrush.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QUrl>
#include <filesystem>
#include <system_error>

#include "app/document/TMDIChild.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/panels/brushes/PatternLibrary.h"
#include "app/panels/brushes/TFormTextureName.h"
#include "app/panels/brushes/TFormTextureProperty.h"
#include "app/shell/AppServices.h"
#include "engine/CMangaEngine.h"
#include "image/CImage32.h"
#include "lists/CMangaTextureView.h"
#include "platform_qt/CBitmapWindow.h"
#include "util/AppMessageBox.h"
#include "util/FileSystem.h"
#include "util/MessageCatalogue.h"
#include "util/PathText.h"

namespace kiln {

namespace {

// Combo box items from index 6 on are not pattern groups, so the commands that change files are
// off for them.
constexpr int32_t kPatternGroupCount = 6;
constexpr int kMessageUnsupported = 20;
constexpr int kMessageTooLarge = 18;
constexpr int kMessageNameTaken = 21;
constexpr int kMessageDeletePrompt = 19;
constexpr int kMessagePatternFormats = 17;

namespace fs = std::filesystem;

fs::path FsPath(const std::string& path)
{
    // The path strings are read as UTF-8: the char8_t view tells fs::path so, where a plain char
    // string would be taken in the platform's narrow encoding.
    return fs::path(reinterpret_cast<const char8_t*>(path.c_str()));
}

bool CopyFile(const std::string& from, const std::string& to)
{
    // The error_code forms report failure through the result instead of throwing. An existing
    // target is overwritten, so callers that must not lose a file check for it first.
    std::error_code error;
    return fs::copy_file(FsPath(from), FsPath(to), fs::copy_options::overwrite_existing, error) && !error;
}

bool RemoveFile(const std::string& path)
{
    std::error_code error;
    // A file that was not there gives false as well.
    return fs::remove(FsPath(path), error) && !error;
}

// A rename, or a copy and a removal where the rename cannot cross file
// systems; false when the file did not arrive.
bool MoveFile(const std::string& from, const std::string& to)
{
    std::error_code error;
    fs::rename(FsPath(from), FsPath(to), error);
    if (!error)
        return true;
    if (!CopyFile(from, to))
        return false;
    // The file has arrived, so a source that cannot be removed does not turn the move into a
    // failure.
    RemoveFile(from);
    return true;
}

// The pictures of a file the user chose to add: false, with one message,
// for a file the group would not list or no pattern reader can load
// ("unsupported format"), one too large for the pattern library (the
// pattern's resolution is too large), or one the memory left could not
// read: the group would list such a file without pictures.
bool LoadChosenPattern(QWidget* parent, TReducedPicture& picture, const std::string& path)
{
    // A refused file name skips the loading, so this first value stands and leads to the
    // unsupported message.
    TPatternRefusal why = TPatternRefusal::kUnreadable;
    if (IsPatternFileName(path) && LoadPatternPictures(picture, path, &why))
        return true;
    // A good file the memory could not read is neither.
    if (why == TPatternRefusal::kNoMemory) {
        WarnOutOfMemory(parent);
        return false;
    }
    const int message = why == TPatternRefusal::kTooLarge ? kMessageTooLarge : kMessageUnsupported;
    AppMessageBox(parent, GetMessageText(message) + "\n\n" + PathFileName(path), kIconWarning, kButtonsOk);
    return false;
}

} // namespace

const CTextureInfo* TFormBrush::SelectedPattern() const
{
    // Points into patterns and is valid only until that list changes; callers copy the path before
    // they erase or reload.
    return IsPatternSelected() ? &patterns[static_cast<size_t>(textureView->selected)] : nullptr;
}

void TFormBrush::TextureItemClick()
{
    const int32_t group = ComboBoxTexture->currentIndex();
    const bool patternGroup = group >= 0 && group < kPatternGroupCount;
    // Moving, renaming and deleting need at least one pattern, adding only a group.
    const bool listed = !patterns.empty() && patternGroup;
    const TMDIChild* window = ActiveDocumentWindow(m_main);
    TextureAddFileItem->setEnabled(patternGroup);
    // A document still called Untitled has no saved file that could be copied.
    TextureAddDocumentItem->setEnabled(
        patternGroup && window && window->engine && window->engine->GetFilePath() != "Untitled");
    TextureMoveItem->setEnabled(listed);
    TextureNameItem->setEnabled(listed);
    TextureDeleteItem->setEnabled(listed);
    UpdatePatternMoveMenu();
}

// Runs after a refused file too; the list is then just drawn again as it was.
void TFormBrush::AfterPatternAdded()
{
    textureView->DrawPreview();
    FormResize();
    SavePatternGroupView();
}

void TFormBrush::AddPatternFromFile()
{
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("OpenPatternDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QString::fromStdString(
        GetMessageText(kMessagePatternFormats) + " (*.bmp *.png *.tga *.jpeg *.jpg *.psd *.ds2)"));
    dialog.setDirectory(StartDialogFolder(dialog.nameFilters()));
    if (!ExecFileDialog(dialog))
        return;
    const std::string path = dialog.selectedFiles().front().toStdString();
    TReducedPicture picture;
    if (LoadChosenPattern(this, picture, path))
        AddPatternFile(picture, path);
    AfterPatternAdded();
}

void TFormBrush::TextureAddDocumentItemClick()
{
    const TMDIChild* window = ActiveDocumentWindow(m_main);
    if (!window || !window->engine)
        return;
    // The file as saved, not the pixels being edited.
    const std::string path = window->engine->GetFilePath();
    TReducedPicture picture;
    if (LoadChosenPattern(this, picture, path))
        AddPatternFile(picture, path);
    AfterPatternAdded();
}

// Copies the file into the folder of the current group, writes its thumb and loop caches, and
// appends and selects the new entry. False means that nothing was added to the list. Redrawing is
// left to the caller, so a drop of several files does it once.
bool TFormBrush::AddPatternFile(const TReducedPicture& picture, const std::string& source)
{
    const int32_t group = ComboBoxTexture->currentIndex();
    const std::string folder = GetPatternFolder(group);
    const std::string name = PathFileName(source);
    const std::string destination = folder + name;
    // A dropped file the group would not list is not copied in.
    if (!IsPatternFileName(name))
        return false;
    // Has to come before CopyFile, which would overwrite the pattern already there.
    if (DoesFileExist(destination)) {
        AppMessageBox(this, GetMessageText(kMessageNameTaken) + "\n\n" + name, kIconInformation, kButtonsOk);
        return false;
    }
    if (!CopyFile(source, destination))
        return false;
    CTextureInfo entry;
    entry.fileName = name;
    entry.filePath = destination;
    const std::string cache = GetPatternCacheName(name);
    MakePatternThumb(picture, entry.thumbImage, folder + "thumb/" + cache);
    MakePatternLoop(picture, entry.loopImage, folder + "loop/" + cache);
    if (PathExtension(source) == ".ds2")
        ReadToneSample(entry);
    entry.MakeIcons();
    patterns.push_back(std::move(entry));
    textureView->Select(static_cast<int32_t>(patterns.size()) - 1);
    // Makes PreparePastePattern load afresh, as its comparison with the old path no longer
    // matches.
    if (TFormTextureProperty* dialog = TextureProperty())
        dialog->path.clear();
    return true;
}

void TFormBrush::TextureDeleteItemClick()
{
    const int32_t group = ComboBoxTexture->currentIndex();
    const CTextureInfo* entry = SelectedPattern();
    if (group < 0 || group >= kPatternGroupCount || !entry)
        return;
    // Copied, because entry dangles after the erase below.
    const std::string path = entry->filePath;
    if (AppMessageBox(
            this, GetMessageText(kMessageDeletePrompt) + "\n\n" + entry->fileName, kIconInformation, kButtonsOkCancel)
        != kResultOk)
        return;
    // The file goes first: if it stays, so does its entry.
    if (!RemoveFile(path))
        return;
    patterns.erase(patterns.begin() + textureView->selected);
    const std::string folder = GetPatternFolder(group);
    const std::string cache = GetPatternCacheName(PathFileName(path));
    RemoveFile(folder + "thumb/" + cache);
    RemoveFile(folder + "loop/" + cache);
    // Deleting index 4 of 5 leaves 4 entries, so the selection goes back to 0; deleting index 2
    // keeps 2, now the entry that followed. In an emptied list IsPatternSelected still says no, as
    // 0 is not below a size of 0.
    if (textureView->selected >= static_cast<int32_t>(patterns.size()))
        textureView->Select(0);
    else
        textureView->Select(textureView->selected);
    FormResize();
    SavePatternGroupView();
}

// Moves the selected pattern's file into another group and reads the current group anew from its
// folder. Moving it to its own group ends at the name check, because the file itself is found
// there.
void TFormBrush::MovePattern(int32_t target)
{
    const CTextureInfo* entry = SelectedPattern();
    if (!entry || target < 0 || target >= kPatternGroupCount)
        return;
    const std::string path = entry->filePath;
    const std::string name = PathFileName(path);
    const std::string destination = GetPatternFolder(target) + name;
    if (DoesFileExist(destination)) {
        AppMessageBox(this, "移动的目标位置已经存在同名的文件", kIconWarning, kButtonsOk);
        return;
    }
    if (!MoveFile(path, destination))
        return;
    const std::string cache = GetPatternCacheName(name);
    // The caches are removed rather than moved along, since they lie beside the old file and would
    // be left without a pattern.
    RemoveFile(PathDirectory(path) + "thumb/" + cache);
    RemoveFile(PathDirectory(path) + "loop/" + cache);
    ReloadPatternGroup();
    FormResize();
    SavePatternGroupView();
}

// Renames the selected pattern's file; the extension is only shown and is put back onto the new
// stem, so the format cannot change by a rename.
void TFormBrush::TextureNameItemClick()
{
    const CTextureInfo* entry = SelectedPattern();
    auto* dialog = qobject_cast<TFormTextureName*>(m_main.FindForm("FormTextureName"));
    if (!entry || !dialog)
        return;
    const std::string path = entry->filePath;
    const std::string extension = PathExtension(path);
    dialog->EditName->setText(QString::fromStdString(PathStem(path)));
    dialog->LabelExt->setText(QString::fromStdString(extension));
    // Has to follow setText, so that the check sees the name just filled in.
    dialog->CheckName();
    if (dialog->exec() != QDialog::Accepted)
        return;
    const std::string newName = dialog->EditName->text().toStdString() + extension;
    const std::string newPath = PathDirectory(path) + newName;
    // An unchanged name ends here too, as the file itself is found.
    if (DoesFileExist(newPath)) {
        AppMessageBox(this, "文件名重复", kIconWarning, kButtonsOk);
        return;
    }
    if (!MoveFile(path, newPath))
        return;
    const std::string folder = GetPatternFolder(ComboBoxTexture->currentIndex());
    const std::string oldCache = GetPatternCacheName(PathFileName(path)), newCache = GetPatternCacheName(newName);
    // The caches follow the new name, which their own names are derived from. The results are
    // ignored, because the pattern itself has already been renamed.
    for (const char* sub : { "thumb/", "loop/" })
        MoveFile(folder + sub + oldCache, folder + sub + newCache);
    ReloadPatternGroup();
    FormResize();
    UpdatePatternBoxCursor();
}

void TFormBrush::TextureFolderItemClick()
{
    const std::string folder = GetPatternFolder(ComboBoxTexture->currentIndex());
    // A callback, when set, takes the place of the desktop's own way to open a folder.
    if (openFolder)
        openFolder(folder);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(folder)));
}

void TFormBrush::PaintBoxTextureMouseDown()
{
    // Without a selection the click has no effect, which UpdatePatternBoxCursor announces with the
    // forbidden cursor.
    if (IsPatternSelected())
        PastePattern();
}

void TFormBrush::UpdatePatternBoxCursor()
{
    PaintBoxTexture->setCursor(IsPatternSelected() ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
}

} // namespace kiln
