#pragma once
#include "engine/CMangaLayer.h"
#include "image/TBltInfo1.h"
#include "image/TBltInfo32.h"
#include "image/TBltInfo8.h"

namespace kiln {

// Runs build(from, to) on the layer's tiled image of its kind and the image
// of the same depth in out (built pixels, or a layer made beside); false for
// a vector layer.
template <class Out, class Build> bool BuildForKind(const CMangaLayer& layer, Out& out, const Build& build)
{
    switch (layer.kind) {
    case TLayerKind::Bits32:
        return build(layer.pixels32, out.pixels32);
    case TLayerKind::Bits8:
        return build(layer.pixels8, out.pixels8);
    case TLayerKind::Bits1:
        return build(layer.pixels1, out.pixels1);
    case TLayerKind::Vector:
        break;
    }
    return false;
}

// to becomes the rect-sized image of from placed at (ofsx, ofsy) on the
// canvas, rect in canvas coordinates: what falls outside rect is lost.
template <class Tiled> void RebaseInto(const Tiled& from, int32_t ofsx, int32_t ofsy, const NRECT& rect, Tiled& to)
{
    to.Resize(rect.width, rect.height);
    const typename Tiled::BltInfo copyInfo {};
    to.Blt(copyInfo, static_cast<int32_t>(int64_t { ofsx } - rect.x), static_cast<int32_t>(int64_t { ofsy } - rect.y),
        from, 0, 0, from.Width(), from.Height());
    to.FreeEmptyTiles();
}

} // namespace kiln
