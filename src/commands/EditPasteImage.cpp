/*
 * Puts a copied picture on the page, keeping its depth. The three entry points differ only in the
 * member pointers they hand to PasteAsLayer, which opens the frame and looks at the active layer.
 * A vector layer sends the picture on to PasteAsObject; otherwise a new layer is added, enlarged,
 * drawn into and recorded last, so that a failed drawing can be taken back without touching the
 * history.
 */
#include "commands/EditPasteImage.h"

#include <algorithm>

#include "commands/CEditFrame.h"
#include "commands/EditChange.h"
#include "commands/EditRefreshVector.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaUndo.h"
#include "engine/CMangaVector.h"
#include "engine/EditRefresh.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/TBltInfo1.h"
#include "image/TBltInfo32.h"
#include "image/TBltInfo8.h"
#include "platform/Cursor.h"
#include "util/FirstRefusal.h"
#include "util/MessageCatalogue.h"

namespace kiln {

namespace {

// Message number of the name given to a pasted object.
constexpr int kPastedName = 69;

// On a vector layer the picture becomes an image object of its own depth,
// above the current or highest chosen object, at the copy origin.
template <class Image>
TChange PasteAsObject(CEditFrame& frame, const Image& image, const std::string& caption,
    void (CMangaVector::*setImage)(const Image&, TMangaVectorKind))
{
    // Uses the frame its caller opened, so the busy and active-layer checks have already been
    // passed.
    CMangaEngine& document = frame.Document();
    CMangaLayer& layer = *frame.Layer();
    const int32_t position = layer.GetVectorInsertPos();
    // The entry below is pushed only once the object exists, so a refused addition records
    // nothing.
    CMangaVector* object = document.AddVectorObject(&layer, position);
    if (!object)
        return {};
    frame.Undo().PushVectorAdd(frame.LayerIndex(), position, caption);
    // Stays (0, 0) when the document has no system to ask for a copy origin.
    int32_t x = 0, y = 0;
    if (document.system)
        GetCopyOrigin(*document.system, x, y, &document);
    (object->*setImage)(image, TMangaVectorKind::Image);
    object->prop.name = GetMessageText(kPastedName);
    object->SetPosition(x, y);
    object->prop.dpi = document.GetDPI();
    EditRefreshVectorLayer(frame.Context(), layer, object);
    // The layer's row counts its objects.
    TChange change = LayerObjectsEdited(layer, frame.LayerIndex());
    change.properties.Add(frame.LayerIndex());
    return change;
}

// The member pointers tie the image type to its matching add function, tile store and object
// setter, so a mismatched depth does not compile.
template <class Image, class Tiles>
TChange PasteAsLayer(TEditContext& context, const Image& image, const std::string& caption,
    CMangaLayer* (CMangaEngine::*add)(int32_t*), Tiles CMangaLayer::*pixels,
    void (CMangaVector::*setImage)(const Image&, TMangaVectorKind))
{
    WaitCursorScope wait;
    CEditFrame frame(context, CEditFrame::Scope::AnyLayer);
    if (!frame)
        return {};
    if (frame.Layer()->IsVector())
        return PasteAsObject(frame, image, caption, setImage);
    CMangaEngine& document = frame.Document();
    // The active index and the id counter are saved before the layer is added, since the rollback
    // below has to put both back.
    const int32_t active = document.GetActiveLayerIndex();
    const int32_t idCounter = document.layerIdCounter;
    int32_t index = 0;
    CMangaLayer* layer = (document.*add)(&index);
    if (!layer)
        return {};
    int32_t x = 0, y = 0;
    if (document.system)
        GetCopyOrigin(*document.system, x, y, &document);
    Tiles& tiles = layer->*pixels;
    // Enlarged before drawing, and never made smaller: a picture 600 wide at x = 300 on tiles 800
    // wide gives 900, while one 200 wide leaves 800.
    tiles.Resize(std::max(x + image.width, tiles.Width()), std::max(y + image.height, tiles.Height()));
    document.UpdateLayerMipmaps(*layer);
    tiles.BltImage(typename Tiles::BltInfo {}, x, y, image);
    // A tile memory refused would be a hole in the picture: the layer goes
    // again, unrecorded, and the page is as it was.
    if (BufferRefusedInScope()) {
        // Deleting the layer is not enough: without the next two lines the id counter and the
        // active layer would still show that a paste was tried.
        document.DeleteLayer(index);
        document.layerIdCounter = idCounter;
        document.SetActiveLayer(active);
        document.SetAllDirty();
        return {};
    }
    // Recorded once the layer is in place, as a layer addition is.
    frame.Undo().PushLayerAdd(index, caption);
    EditRefreshLayer(document, *layer);
    TChange change = TChange::Layers(TLayerRange::Of(index));
    change.redraw = true;
    return change;
}

} // namespace

TChange EditPasteImage32(TEditContext& context, const CImage32& image, const std::string& caption)
{
    return PasteAsLayer(
        context, image, caption, &CMangaEngine::AddLayer32, &CMangaLayer::pixels32, &CMangaVector::SetRasterImage32);
}

TChange EditPasteImage8(TEditContext& context, const CImage8& image, const std::string& caption)
{
    return PasteAsLayer(
        context, image, caption, &CMangaEngine::AddLayer8, &CMangaLayer::pixels8, &CMangaVector::SetRasterImage8);
}

TChange EditPasteImage1(TEditContext& context, const CImage1& image, const std::string& caption)
{
    return PasteAsLayer(
        context, image, caption, &CMangaEngine::AddLayer1, &CMangaLayer::pixels1, &CMangaVector::SetRasterImage1);
}

} // namespace kiln
