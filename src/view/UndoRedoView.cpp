/*
 * Runs one undo or redo step of a document by giving the engine's step an adapter, which passes
 * its layout, redraw and recentring requests on to the view and window.
 */
#include "view/UndoRedoView.h"

#include "engine/UndoRedo.h"
#include "view/CMangaView.h"

namespace kiln {

namespace {

class CViewUndoDisplay final : public IUndoDisplay {
public:
    CViewUndoDisplay(CMangaView& view, CViewWindow* window)
        : m_view(view)
        , m_window(window)
    {
    }

    void Layout(int32_t layer) override { m_view.UpdateLayout(true, false, layer); }
    void Redraw() override { m_view.Redraw(m_window, true, false, false); }
    void RedrawRect(int32_t x, int32_t y, int32_t w, int32_t h) override { m_view.RedrawRect(m_window, x, y, w, h); }
    void CenterOnCanvas() override { m_view.CenterOnCanvas(); }

private:
    CMangaView& m_view;
    CViewWindow* m_window;
};

} // namespace

TChange ExecuteUndoRedo(int mode, CViewWindow* window, CMangaEngine& document, CMangaView& view, CMangaUndo& store)
{
    // The adapter only borrows the view and window, so it must not outlive this call.
    CViewUndoDisplay display(view, window);
    return ExecuteUndoRedo(mode, document, store, display);
}

} // namespace kiln
