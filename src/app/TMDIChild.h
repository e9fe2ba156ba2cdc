#pragma once
#include "engine/CMangaUndo.h"
#include "input/CMangaEvent.h"
#include "view/CMangaViewBCB.h"

#include <QMdiSubWindow>
#include <memory>

namespace kiln {

class CMangaEngine;

// The document window: one open page in the main window's MDI area, with
// everything that belongs to that page (the document, its undo store, the
// input handler and the view). The main window finds the active one and
// its parts through the accessors of RefreshDispatch.h.
//
// Closing the window frees it.
class TMDIChild : public QMdiSubWindow {
    Q_OBJECT
public:
    explicit TMDIChild(QWidget* parent = nullptr);
    ~TMDIChild() override;

    // Full redraw of the view, and the layout of view, scroll bars and
    // status bar.
    void RedrawDocument();
    void FormResize();
    // The selection transform of the view: whether one is open, and its
    // two ends.
    bool IsTransformOpen() const;
    void ApplyTransform();
    void CancelTransform();

    // The page; null until a document is attached.
    std::unique_ptr<CMangaEngine> engine;
    CMangaUndo undo;
    // The input handler (`event` would hide QObject::event).
    CMangaEvent input;
    CMangaViewBCB view;
    // The open or new-document road has put the page in place and fitted
    // the view.
    bool ready = false;
};

} // namespace kiln
