#pragma once
#include "engine/CMangaLayer.h"
#include "engine/RefreshFlags.h"

#include <string>
#include <vector>

namespace kiln {

class CMangaUndo;
class CMangaViewBCB;
class TMainForm;
class TMDIChild;

// The objects of a vector layer.
using TVectorList = decltype(CMangaLayer::vectors);

// The one place that knows which window shows what. Operations return a
// refresh mask instead of updating windows; their callers hand it here.

// Serves the bits of flags in a fixed order: the brush panels first, then
// the active document window (redraw before layout, the view's scroll bars
// and layer preview, the layer list's scroll), then the other panels, the
// colour-range dialog last, so panels read a document window that is
// already up to date. Document-window bits do nothing without an active
// one; the panels cope with no document themselves.
void UpdatePanels(TMainForm& main, RefreshFlags flags);

// After a menu command on the active document: the input handler's key
// state is re-derived and the window redrawn; the navigator's buttons and
// undo texts always.
void RefreshAfterCommand(TMainForm& main);

// Layout of the active document window, then of the navigator, layer and
// object panels; nothing without a document window.
void RelayoutDocumentPanels(TMainForm& main);

// A new document window in the main window's MDI area, shown, with caption.
TMDIChild* CreateDocumentWindow(TMainForm& main, const std::string& caption);

// The active document window, or null; the ready one only once its page is
// in place.
TMDIChild* ActiveDocumentWindow(const TMainForm& main);
TMDIChild* ActiveReadyDocumentWindow(const TMainForm& main);
// Every document window of main, in the MDI area's order.
std::vector<TMDIChild*> DocumentWindows(const TMainForm& main);

// The parts of the active document window of main; null without a
// document window, a document, an active layer or (for the last two) a
// vector layer with a current object.
CMangaViewBCB* ActiveDocumentView(const TMainForm& main);
CMangaUndo* ActiveDocumentUndo(const TMainForm& main);
CMangaLayer* ActiveDocumentLayer(const TMainForm& main);
TVectorList* ActiveVectorList(const TMainForm& main);
CMangaVector* ActiveVectorObject(const TMainForm& main);

} // namespace kiln
