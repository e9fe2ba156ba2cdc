#pragma once
#include "engine/CMangaEngine.h"
#include "engine/TChange.h"

namespace kiln {

// What the window shows of the page moved (zoom, scroll, rotation,
// mirror); the brush size read-out and the navigator's outline follow it.
inline TChange ViewChange()
{
    return ChangeOf(&TChange::view);
}

// A zoom step: the view, with the window's scroll bars brought up to it.
inline TChange ZoomChange()
{
    TChange change = ViewChange();
    change.scrollBars = true;
    return change;
}

// The window's picture drawn anew, nothing of the page changed.
inline TChange RedrawChange()
{
    return ChangeOf(&TChange::redraw);
}

// The tool's options or what it shows (snap and guide mode, the stamp).
inline TChange ToolOptionsChange()
{
    return ChangeOf(&TChange::toolOptions);
}

// The active layer of engine drawn on over the whole canvas, with its
// objects when objects; nothing without an active layer.
inline TChange ActiveLayerEdited(const CMangaEngine* engine, bool objects)
{
    TChange change;
    const int32_t index = engine ? engine->GetActiveLayerIndex() : -1;
    if (index < 0)
        return change;
    change.AddPixels(index, {});
    if (objects)
        change.objects.Add(index);
    return change;
}

// As ActiveLayerEdited, drawn by a stroke or a tool's shape on release:
// the page's small picture catches up once drawing pauses.
inline TChange ActiveLayerDrawn(const CMangaEngine* engine, bool objects)
{
    TChange change = ActiveLayerEdited(engine, objects);
    change.drawn = !change.pixels.Empty();
    return change;
}

// The objects of the active layer of engine (which are chosen, which is
// the current one); nothing without an active layer.
inline TChange ActiveLayerObjects(const CMangaEngine* engine)
{
    const int32_t index = engine ? engine->GetActiveLayerIndex() : -1;
    return index < 0 ? TChange() : TChange::Objects(index);
}

} // namespace kiln
