#pragma once
#include "engine/CMangaLayer.h"
#include "engine/RefreshFlags.h"
#include "engine/TChange.h"

#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace kiln {

class CMangaUndo;
class CMangaViewBCB;
class TAppServices;
class TMainForm;
class TMDIChild;

// The objects of a vector layer.
using TVectorList = decltype(CMangaLayer::vectors);

// The one place that reads refresh masks as changes. Operations return a
// refresh mask instead of updating windows; their callers hand it here.

// Serves the bits of flags in a fixed order: the brush first, then the
// active document window (redraw before layout, the view's scroll bars and
// layer preview, the active layer), then the colour, the page's layers,
// objects and picture, the view, the tool, the colour-range window last,
// so panels read a document window that is already up to date. The page's
// changes are said on the active window's notifier, or on the
// application's without one; document-window bits do nothing without an
// active window.
void UpdatePanels(TMainForm& main, RefreshFlags flags);

// Says each change of change once, in the order UpdatePanels serves its
// bits: the brush, the document window (redraw before layout, scroll bars,
// layer preview), the active document, the active layer, the colour, the
// layers, their properties and objects, the pixels, the view, the
// selection, the canvas, the history, the tool, the colour-range preview
// last. The page's changes name window (the active one when window is
// null, none without one); window actions need a window.
void Announce(TMainForm& main, const TChange& change, TMDIChild* window = nullptr);
// The same, said by what holds the services but no main window: a
// document window of its own page (window; its main window, when it has
// one, brings the colour-range window forward) or, with no window, a
// panel of the application's state (tool, colour, brush).
void Announce(TAppServices& services, const TChange& change, TMDIChild* window = nullptr);

// change with the document window laid out anew in place of its redraw
// (the layout draws the page).
inline TChange LaidOut(TChange change)
{
    change.redraw = false;
    change.relayout = true;
    return change;
}

// After a menu command on the active document: the input handler's key
// state is re-derived and the window redrawn; the history is said to have
// changed in every case.
void RefreshAfterCommand(TMainForm& main);

// Layout of the active document window, then the whole stack of its layers
// said to have changed; nothing without a document window.
void RelayoutDocumentPanels(TMainForm& main);

// A new document window in the main window's MDI area, shown, with caption.
TMDIChild* CreateDocumentWindow(TMainForm& main, const std::string& caption);

// Returns to the system what freed pages leave behind: the chunks the tile
// allocator keeps for reuse (the blur's kept scratch rows first, which
// would hold theirs) and the free pages the C heap keeps.
void HandBackFreedMemory();

// The active document window, or null; the ready one only once its page is
// in place.
TMDIChild* ActiveDocumentWindow(const TMainForm& main);

// The handler of a page notice for a panel that shows only main's active
// page: show runs, without the notice's arguments, when the notice names
// that page (or none, with no window open); another page's notice is not
// the panel's.
template <class Show> auto OnActivePage(const TMainForm& main, Show show)
{
    return [&main, show](auto... arguments) {
        const auto page = std::get<sizeof...(arguments) - 1>(std::tuple(arguments...));
        static_assert(std::is_same_v<decltype(page), TMDIChild* const>, "a page notice names its window last");
        if (page == ActiveDocumentWindow(main))
            show();
    };
}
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
