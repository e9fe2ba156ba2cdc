#include "commands/EditPasteImage.h"

#include <algorithm>

#include "commands/CEditFrame.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaUndo.h"
#include "engine/EditRefresh.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/TBltInfo1.h"
#include "image/TBltInfo32.h"
#include "image/TBltInfo8.h"
#include "platform/Cursor.h"

namespace kiln {

namespace {

template <class Image, class Tiles>
void PasteAsLayer(CMangaEvent& event, const Image& image, const std::string& caption,
    CMangaLayer* (CMangaEngine::*add)(int32_t*), Tiles CMangaLayer::*pixels)
{
    WaitCursorScope wait;
    CEditFrame frame(event, CEditFrame::Scope::AnyLayer);
    // TODO: on a vector layer the picture becomes an image object
    // (AddVectorObject, SetRasterImage32/8/1, name message 69) once the
    // object's raster content is in the program.
    if (!frame || frame.Layer()->IsVector())
        return;
    CMangaEngine& document = frame.Document();
    int32_t index = 0;
    CMangaLayer* layer = (document.*add)(&index);
    if (!layer)
        return;
    frame.Undo().PushLayerAdd(index, caption);
    int32_t x = 0, y = 0;
    if (document.system)
        GetCopyOrigin(*document.system, x, y, &document);
    Tiles& tiles = layer->*pixels;
    tiles.Resize(std::max(x + image.width, tiles.Width()), std::max(y + image.height, tiles.Height()));
    document.UpdateLayerMipmaps(*layer);
    tiles.BltImage(typename Tiles::BltInfo {}, x, y, image);
    EditRefreshLayer(document, *layer);
}

} // namespace

void EditPasteImage32(CMangaEvent& event, const CImage32& image, const std::string& caption)
{
    PasteAsLayer(event, image, caption, &CMangaEngine::AddLayer32, &CMangaLayer::pixels32);
}

void EditPasteImage8(CMangaEvent& event, const CImage8& image, const std::string& caption)
{
    PasteAsLayer(event, image, caption, &CMangaEngine::AddLayer8, &CMangaLayer::pixels8);
}

void EditPasteImage1(CMangaEvent& event, const CImage1& image, const std::string& caption)
{
    PasteAsLayer(event, image, caption, &CMangaEngine::AddLayer1, &CMangaLayer::pixels1);
}

} // namespace kiln
