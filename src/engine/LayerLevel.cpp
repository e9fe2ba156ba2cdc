/*
 * Picks the image a layer is shown from at a mip level and draws it with the blit that suits its
 * depth. LayerLevel fills one pointer of a TLayerLevel, and the draw and size functions branch on
 * whichever is set. The pointers borrow the layer's own images, so a result must not outlive the
 * layer. With none set, drawing does nothing and both sizes are 0.
 */
#include "engine/LayerLevel.h"

#include "engine/CMangaLayer.h"
#include "image/BltTileScaled.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "image/TBltInfo32.h"

namespace kiln {

TLayerLevel LayerLevel(const CMangaLayer& layer, int level, bool halftone)
{
    TLayerLevel out;
    TLayerKind kind = layer.kind;
    // Only the local kind changes, so the layer itself stays 8-bit. With a screen and halftone
    // set, level 0 gives pixels1, and level 2 gives mipmap1.Level(2) through bits8.
    if (kind == TLayerKind::Bits8 && halftone && layer.prop.halftoneType != 0)
        kind = TLayerKind::Bits1;
    switch (kind) {
    case TLayerKind::Bits32:
        // Level 0 is the layer's full-size image, not an entry of the mip chain.
        out.bits32 = level == 0 ? &layer.pixels32 : layer.mipmap32.Level(level);
        break;
    case TLayerKind::Bits8:
        out.bits8 = level == 0 ? &layer.pixels8 : layer.mipmap8.Level(level);
        break;
    case TLayerKind::Bits1:
        if (level == 0)
            out.bits1 = &layer.pixels1;
        else
            out.bits8 = layer.mipmap1.Level(level);
        break;
    case TLayerKind::Vector:
        // All three pointers stay null, so Empty() tells the caller to draw a vector layer another
        // way.
        break;
    }
    return out;
}

void DrawLevel(const TLayerLevel& source, const TBltInfo32& info, CImage32& target, int32_t x, int32_t y)
{
    if (source.bits32)
        source.bits32->BlendOnto(info, target, x, y);
    else if (source.bits8)
        source.bits8->BltToImage32(info, target, x, y);
    else if (source.bits1)
        source.bits1->BltToImage32(info, target, x, y);
}

void DrawLevelRect(const TLayerLevel& source, const TBltInfo32& info, CImage32& target, int32_t dx, int32_t dy,
    int32_t sx, int32_t sy, int32_t w, int32_t h)
{
    if (source.bits32)
        target.BltTile32(&info, dx, dy, *source.bits32, sx, sy, w, h);
    else if (source.bits8)
        source.bits8->BltRectToImage32(info, target, dx, dy, sx, sy, w, h);
    else if (source.bits1)
        target.BltTile1(&info, dx, dy, *source.bits1, sx, sy, w, h);
}

void DrawLevelScaled(const TLayerLevel& source, const TBltInfo32& info, CImage32& target, double dx, double dy,
    double dw, double dh, double sx, double sy, double sw, double sh)
{
    // Sizes are doubles, so a scaled edge may fall between pixels: a level 301 wide drawn at 0.5
    // passes dw = 150.5 with sw = 301.
    if (source.bits32)
        BltTileScaled32(info, target, dx, dy, dw, dh, *source.bits32, sx, sy, sw, sh);
    else if (source.bits8)
        BltTileScaled8(info, target, dx, dy, dw, dh, *source.bits8, sx, sy, sw, sh);
    else if (source.bits1)
        BltTileScaled1(info, target, dx, dy, dw, dh, *source.bits1, sx, sy, sw, sh);
}

int32_t LevelWidth(const TLayerLevel& source)
{
    // This is the size of the reduced image, not of the layer, so a caller scales it only by what
    // the level leaves over.
    return source.bits32 ? source.bits32->Width()
        : source.bits8   ? source.bits8->Width()
        : source.bits1   ? source.bits1->Width()
                         : 0;
}

int32_t LevelHeight(const TLayerLevel& source)
{
    return source.bits32 ? source.bits32->Height()
        : source.bits8   ? source.bits8->Height()
        : source.bits1   ? source.bits1->Height()
                         : 0;
}

} // namespace kiln
