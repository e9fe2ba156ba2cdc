// The object panel's commands that change which objects the active vector
// layer holds without a dialog of their own: delete, duplicate and a
// picture file placed as an image object.
#include "app/files/DialogFolder.h"
#include "app/files/TFormOpenPreview.h"
#include "app/panels/objects/TFormObject.h"

#include "app/document/TMDIChild.h"
#include "app/files/ShowOpenDialog.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaUndo.h"
#include "engine/CMangaVector.h"
#include "fileio/FileTypes.h"
#include "fileio/ImageReduced.h"
#include "image/CImage32.h"
#include "util/AppMessageBox.h"
#include "util/PathText.h"

namespace kiln {

void TFormObject::ObjectDeleteItemClick()
{
    TMDIChild* window = ActiveDocumentWindow(m_main);
    auto* list = GetVectorList();
    if (!window || !list || list->objects.GetCount() == 0)
        return;
    CMangaEngine& document = *window->engine;
    CMangaLayer& layer = *document.GetActiveLayer();
    if (layer.prop.locked)
        return;
    const int32_t li = document.GetActiveLayerIndex();
    if (list->CountSelected() == 1) {
        const int32_t c = list->objects.GetCurrentIndex();
        window->undo.PushVectorDelete(*list->objects.Get(c), li, c, "Vector (Delete)");
        list->flags.RemoveAt(c);
        list->objects.RemoveAt(c);
        list->UpdateCurrent();
    } else {
        window->undo.PushLayer(layer, li, "Vector (Deletes)");
        layer.DeleteSelectedVectors();
    }
    layer.MarkChanged();
    document.SetAllDirty();
    window->FormResize();
    // The layer's row counts the objects and shows them in its thumbnail.
    UpdatePanels(m_main, RefreshLayerPanel | RefreshObjectPanelLayout | RefreshFillerPanelLayout);
}

void TFormObject::ObjectCopyItemClick()
{
    TMDIChild* window = ActiveDocumentWindow(m_main);
    auto* list = GetVectorList();
    if (!window || !list)
        return;
    CMangaEngine& document = *window->engine;
    CMangaLayer& layer = *document.GetActiveLayer();
    const int32_t c = list->objects.GetCurrentIndex();
    const CMangaVector* source = list->objects.Get(c);
    if (!source)
        return;
    CMangaVector* copy = document.AddVectorObject(&layer, c + 1);
    if (!copy)
        return;
    window->undo.PushVectorAdd(document.GetActiveLayerIndex(), c + 1, "Vector (Copy)");
    copy->CopyFrom(*source, &document);
    RefreshAfterVectorEdit(*window, layer);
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
    CImage32 picture;
    int32_t dpi = 0;
    // Decoded as File > Open decodes, under the import budget, before the
    // whole picture is laid out.
    if (!LoadImageWhole(picture, path, PathExtensionLower(path), dpi)) {
        AppMessageBox(static_cast<QWidget*>(window), "读取文件失败\n\n" + path, kIconWarning, kButtonsOk);
        return;
    }
    CMangaEngine& document = *window->engine;
    CMangaLayer* layer = document.GetActiveLayer();
    if (!layer)
        return;
    const int32_t pos = layer->GetVectorInsertPos();
    CMangaVector* object = document.AddVectorObject(layer, pos);
    if (!object)
        return;
    window->undo.PushVectorAdd(document.GetActiveLayerIndex(), pos, "Vector (Add)");
    object->SetRasterImage32(picture, TMangaVectorKind::Image);
    object->prop.name = PathFileName(path);
    object->prop.dpi = document.GetDPI();
    document.SetModified();
    RefreshAfterVectorEdit(*window, *layer);
}

} // namespace kiln
