#pragma once
#include "engine/RefreshFlags.h"

namespace kiln {

class CMangaEngine;
class CMangaUndo;
class CMangaView;
class IViewSurface;

// One undo (mode 0) or redo (mode 1) step of the document shown by view in
// window: the engine's step, with the view laid out, recentred and redrawn
// as the record asks. Returns the panels left stale for UpdatePanels.
RefreshFlags ExecuteUndoRedo(
    int mode, IViewSurface* window, CMangaEngine& document, CMangaView& view, CMangaUndo& store);

} // namespace kiln
