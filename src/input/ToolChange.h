#pragma once
#include "engine/TChange.h"

namespace kiln {

// What the window shows of the page moved (zoom, scroll, rotation,
// mirror); the brush size read-out and the navigator's outline follow it.
inline TChange ViewChange()
{
    TChange change;
    change.view = true;
    return change;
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
    TChange change;
    change.redraw = true;
    return change;
}

// The tool's options or what it shows (snap and guide mode, the stamp).
inline TChange ToolOptionsChange()
{
    TChange change;
    change.toolOptions = true;
    return change;
}

} // namespace kiln
