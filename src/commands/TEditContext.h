#pragma once
#include "brush/TBrushDrawOption.h"
#include "brush/TStrokePoint.h"
#include "engine/CMangaAlign.h"
#include "engine/fwd.h"

namespace kiln {

class CMangaBrush;
class CMangaControl;
class CMangaUndo;
class CMangaView;
class CViewWindow;
struct TMangaToolMode;

// The live stroke of a document window, as a command that draws with the
// current brush (the straight brush line) reaches it: the window's
// rasteriser, with the draw option and the stroke kind the current tool
// gives it.
class ILiveStroke {
public:
    virtual CMangaBrush& LiveBrush() = 0;
    // liveSample: with the per-sample extras of the eraser, stamp and
    // brush-tip display.
    virtual TBrushDrawOption StrokeDrawOption(bool liveSample) const = 0;
    // Sets the rasteriser's kind for the tool and brush; false when this
    // sample draws nothing.
    virtual bool ChooseStrokeKind(const TStrokePoint& sample) = 0;

protected:
    ~ILiveStroke() = default;
};

// What an edit command works with: the document behind the view, the undo
// store, the view with the window its frames go to, the application-wide
// tool state and tool mode, the snapping state and the live stroke. Each
// document window's input handler is one (and fills it in); a menu, a
// panel or a test may call a command with any context, without a pointer
// context. Nothing here is owned; a null member means the command has none
// and refuses what needs it.
class TEditContext {
public:
    TEditContext() = default;
    TEditContext(const TEditContext&) = delete;
    TEditContext& operator=(const TEditContext&) = delete;

    // The document behind the view; null for none.
    CMangaEngine* Engine() const;
    // The active layer of the document; null for none.
    CMangaLayer* ActiveLayer() const;
    // The document is in quick-mask mode.
    bool InQuickMask() const;
    // The snapping state the guides read and the view draws: the one the
    // document was made with, or the context's own for a document made
    // without one.
    CMangaAlign& Guide() const;

    CMangaView* view = nullptr;
    // The document window the view's frames go to; null shows nothing.
    CViewWindow* window = nullptr;
    CMangaUndo* undo = nullptr;
    CMangaControl* control = nullptr;
    TMangaToolMode* toolMode = nullptr;
    // Null draws no straight brush line.
    ILiveStroke* liveStroke = nullptr;

private:
    mutable CMangaAlign ownGuide;
};

} // namespace kiln
