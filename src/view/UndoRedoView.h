#pragma once
#include "engine/RefreshFlags.h"

namespace kiln {

class CMangaEngine;
class CMangaUndo;
class CMangaView;
class CViewWindow;

// One undo (mode 0) or redo (mode 1) step of the document that view shows
// in window: the engine's step, with the view laid out, recentred and
// redrawn (whole, or only the restored rectangle) as the record asks.
// Returns the panels left stale, for UpdatePanels.
RefreshFlags ExecuteUndoRedo(
    int mode, CViewWindow* window, CMangaEngine& document, CMangaView& view, CMangaUndo& store);

} // namespace kiln
