/*
 * Paints the two stamp previews over whatever the picture already shows. The pattern preview works
 * pixel by pixel with wrapped pattern coordinates, while the clone preview copies a piece of the
 * layer into a window of the picture's size and then blends that window on in one step. Neither
 * keeps state between calls.
 */
#include "app/panels/tools/ToolOptionPreviews.h"

#include "engine/CMangaLayer.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/TBltInfo1.h"
#include "image/TBltInfo32.h"
#include "image/TBltInfo8.h"

namespace kiln {

void PaintPatternPreview(CImage32& picture, const CImage32* pattern32, const CImage8* pattern8, const CImage1* pattern1)
{
    for (int32_t y = 0; y < picture.height; ++y)
        for (int32_t x = 0; x < picture.width; ++x) {
            uint32_t colour = 0;
            if (pattern32 && pattern32->width > 0 && pattern32->height > 0) {
                colour = pattern32->GetPixelWrap(x, y);
            } else if (pattern8 && pattern8->width > 0 && pattern8->height > 0) {
                // Inverted in unsigned arithmetic: a value of 200 gives 55, so the pixel becomes
                // the opaque 0xFF373737.
                const uint32_t grey = 255u - pattern8->GetPixelWrap(x, y);
                colour = 0xFF000000u | grey << 16 | grey << 8 | grey;
            } else if (pattern1 && pattern1->width > 0 && pattern1->height > 0) {
                colour = pattern1->GetPixelWrap(x, y) ? 0xFF000000u : 0xFFFFFFFFu;
            } else {
                // The pattern tests do not depend on the pixel, so this leaves at the very first
                // one, with the picture untouched.
                return;
            }
            picture.PaintPixel(x, y, colour, 255);
        }
}

void PaintClonePreview(CImage32& picture, const CMangaLayer& layer, int32_t x, int32_t y)
{
    const int32_t w = picture.width, h = picture.height;
    // Where the layer's top-left lands in the window. With a 64 wide picture and x = 100, cx is
    // -68, so layer column 100 falls on column 32.
    const int32_t cx = w / 2 - x, cy = h / 2 - y;
    const int32_t lw = layer.GetWidth(), lh = layer.GetHeight();
    const uint32_t colour = layer.prop.color;
    switch (layer.kind) {
    case TLayerKind::Bits32: {
        CImageTile32 window;
        window.Resize(w, h);
        // White goes in first, since the copy replaces only what the layer covers.
        window.Fill(0xFFFFFFFFu);
        window.Blt(TBltInfo32 { .op = BltOp::Copy }, cx, cy, layer.pixels32, 0, 0, lw, lh);
        const TBltInfo32 normal { .op = BltOp::Normal };
        picture.BltTile32All(&normal, 0, 0, window);
        return;
    }
    case TLayerKind::Bits8: {
        CImageTile8 window;
        window.Resize(w, h);
        window.Blt(TBltInfo8 { .op = BltOp::Copy }, cx, cy, layer.pixels8, 0, 0, lw, lh);
        const TBltInfo32 blend { .op = BltOp::Blend, .paintColor = colour };
        picture.BltTile8All(&blend, 0, 0, window);
        return;
    }
    case TLayerKind::Bits1: {
        CImageTile1 window;
        window.Resize(w, h);
        TBltInfo1 copy;
        copy.op = BltOp::Copy;
        window.Blt(copy, cx, cy, layer.pixels1, 0, 0, lw, lh);
        const TBltInfo32 paint { .op = BltOp::Normal, .paintColor = colour };
        picture.BltTile1All(&paint, 0, 0, window);
        return;
    }
    default:
        return;
    }
}

} // namespace kiln
