#include "app/panels/objects/TFormObject.h"

#include "app/document/TMDIChild.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "engine/CMangaVector.h"
#include "fileio/ScannerImage.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "util/MessageCatalogue.h"

namespace kiln {

namespace {

constexpr int kScannedName = 0; // "从 TWAIN32 设备导入"

} // namespace

void TFormObject::ObjectImportTwainItemClick()
{
    CImage32 image32;
    CImage8 image8;
    CImage1 image1;
    int32_t depth = 0;
    int32_t dpi = 0;
    if (!AcquireTwainImage(&image32, &image8, &image1, depth, dpi))
        return;
    TMDIChild* window = ActiveDocumentWindow(m_main);
    if (!window || !window->engine)
        return;
    CMangaEngine& document = *window->engine;
    CMangaLayer* layer = document.GetActiveLayer();
    if (!layer)
        return;
    const int32_t position = layer->GetVectorInsertPos();
    CMangaVector* object = document.AddVectorObject(layer, position);
    if (!object)
        return;
    // Recorded like every other added object, so that the index records
    // older than it still find their objects, and closing asks about it.
    window->undo.PushVectorAdd(document.GetActiveLayerIndex(), position, "Vector (Add)");
    object->owner = &document;
    if (depth == 1)
        object->SetRasterImage1(image1, TMangaVectorKind::Image);
    else if (depth == 8)
        object->SetRasterImage8(image8, TMangaVectorKind::Image);
    else
        object->SetRasterImage32(image32, TMangaVectorKind::Image);
    object->prop.name = GetMessageText(kScannedName);
    object->prop.dpi = dpi;
    RelayoutDocumentPanels(m_main);
}

} // namespace kiln
