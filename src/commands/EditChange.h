#pragma once
#include <cstdint>

#include "engine/CMangaLayer.h"
#include "engine/TChange.h"
#include "util/NRECT.h"

namespace kiln {

// What an edit of the pixels of layer (stack index index) within rect
// changed, with the window's picture drawn anew: rect is in the layer's
// pixels and is said where the layer's offset shows it on the canvas; the
// null rectangle stands for the whole canvas.
inline TChange LayerPixelsEdited(const CMangaLayer& layer, int32_t index, const NRECT& rect = {})
{
    NRECT canvas = rect;
    if (!canvas.IsNull()) {
        canvas.x += layer.prop.ofsx;
        canvas.y += layer.prop.ofsy;
    }
    TChange change = TChange::Pixels(index, canvas);
    change.redraw = true;
    return change;
}

// The same, for a layer whose objects changed with its picture.
inline TChange LayerObjectsEdited(const CMangaLayer& layer, int32_t index, const NRECT& rect = {})
{
    TChange change = LayerPixelsEdited(layer, index, rect);
    change.objects.Add(index);
    return change;
}

} // namespace kiln
