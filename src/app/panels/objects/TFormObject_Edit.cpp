// The object panel's commands that change which objects the active vector
// layer holds without a dialog of their own: delete, duplicate and a
// picture file placed as an image object.
#include "app/files/DialogFolder.h"
#include "app/files/OpenDocument.h"
#include "app/files/TFormOpenPreview.h"
#include "app/panels/objects/TFormObject.h"

#include "app/document/TMDIChild.h"
#include "app/files/ShowOpenDialog.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "commands/objects/VectorObjectEdits.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaVector.h"
#include "fileio/FileTypes.h"
#include "fileio/ImageFile.h"
#include "image/CImageBase.h"
#include "image/CImageTile.h"
#include "image/ImportBudget.h"
#include "util/AppMessageBox.h"
#include "util/PathText.h"
#include "util/Progress.h"

#include <utility>

namespace kiln {

void TFormObject::ObjectDeleteItemClick()
{
    TMDIChild* window = ActiveDocumentWindow(m_main);
    if (!window || !GetVectorList())
        return;
    TChange change = DeleteVectorObjects(window->input);
    if (change.Empty())
        return;
    change.relayout = true;
    Announce(m_main, change, window);
}

void TFormObject::ObjectCopyItemClick()
{
    TMDIChild* window = ActiveDocumentWindow(m_main);
    if (!window || !GetVectorList())
        return;
    ShowVectorEdit(*window, DuplicateVectorObject(window->input));
}

void TFormObject::ObjectAddImageItemClick()
{
    if (!ActiveDocumentWindow(m_main))
        return;
    TFormOpenPreview dialog(this);
    dialog.setObjectName(QStringLiteral("ImageFileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Pictures from other systems often carry upper-case extensions.
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    QStringList filters;
    for (const std::string& filter : NameFilters(GetImageFilter()))
        filters << QString::fromStdString(filter);
    dialog.setNameFilters(filters);
    dialog.setDirectory(StartDialogFolder(filters));
    if (!ExecFileDialog(dialog))
        return;
    AddImageObject(dialog.selectedFiles().constFirst().toStdString());
}

void TFormObject::AddImageObject(const std::string& path)
{
    TMDIChild* window = ActiveDocumentWindow(m_main);
    if (!window || !window->engine)
        return;
    // Decoded as File > Open decodes a page, under the import budget,
    // straight into the tiles the object then takes, with a progress window
    // whose Stop leaves the layer as it was.
    CImageTile32 picture;
    ClearProgressStop();
    const int32_t refusals = ImportRefusalCount();
    const int64_t failures = CImageBase::AllocationFailures();
    bool read = false;
    {
        const ProgressBracket progress(true);
        int32_t dpi = 0;
        // A click on Stop made after the reader's last report still
        // leaves the layer as it was.
        read = LoadImageTiles(picture, path, PathExtensionLower(path), dpi, GetStopNotingCallback())
            && EndStoppablePart();
    }
    if (!read) {
        // A stop needs no word, and a picture above the budget was refused
        // with its own message. One that ran out of memory is gone already.
        if (CImageBase::AllocationFailures() != failures)
            WarnOutOfMemory(static_cast<QWidget*>(window));
        else if (!ProgressStopped() && ImportRefusalCount() == refusals)
            AppMessageBox(static_cast<QWidget*>(window), "读取文件失败\n\n" + path, kIconWarning, kButtonsOk);
        return;
    }
    const std::string name = PathFileName(path);
    ShowVectorEdit(*window,
        AddVectorObject(
            window->input, -1, "Vector (Add)", [&](CMangaEngine& document, CMangaLayer&, CMangaVector& object) {
                object.SetRasterTiles32(std::move(picture), TMangaVectorKind::Image);
                object.prop.name = name;
                object.prop.dpi = document.GetDPI();
            }));
}

} // namespace kiln
