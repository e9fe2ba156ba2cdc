#pragma once
#include "engine/TChange.h"

namespace kiln {

class CMangaEngine;
class CMangaUndo;
class CMangaView;
class CViewWindow;

// One undo (mode 0) or redo (mode 1) step of the document that view shows
// in window: the engine's step, with the view laid out, recentred and
// redrawn (whole, or only the restored rectangle) as the record asks.
// Returns what the step changed.
TChange ExecuteUndoRedo(int mode, CViewWindow* window, CMangaEngine& document, CMangaView& view, CMangaUndo& store);

} // namespace kiln
