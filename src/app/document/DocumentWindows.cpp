/*
 * Opens document windows and reaches the active one for callers that know only the interface. Open
 * attaches the page first, because the layout and the initial zoom read its size, and activates
 * the window before writing its status.
 */
#include "app/document/DocumentWindows.h"

#include "app/document/TMDIChild.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaSystem.h"

#include <QMdiArea>

namespace kiln {

bool TDocumentWindows::Open(std::unique_ptr<CMangaEngine> doc)
{
    TMDIChild* window = CreateDocumentWindow(m_main, std::string());
    if (!window)
        return false;
    window->AttachEngine(std::move(doc));
    window->undo.Clear();
    window->view.UpdateLayout(true, false, -1);
    PrepareDocumentView(*window);
    window->FormResize();
    if (m_main.MDIArea)
        m_main.MDIArea->setActiveSubWindow(window);
    window->UpdateStatusBar();
    return true;
}

CMangaEngine* TDocumentWindows::ActiveDocument()
{
    TMDIChild* window = ActiveDocumentWindow(m_main);
    return window ? window->engine.get() : nullptr;
}

void TDocumentWindows::UpdateActiveStatus()
{
    if (TMDIChild* window = ActiveDocumentWindow(m_main))
        window->UpdateStatusBar();
}

void PrepareDocumentView(TMDIChild& window)
{
    CMangaViewBCB& view = window.view;
    const CMangaEngine* doc = window.engine.get();
    if (doc && doc->system && doc->system->FitZoom && doc->width > 0 && doc->height > 0) {
        // The smaller ratio makes both sides fit: a 1600 x 2400 page in an 800 x 600 view gives
        // 0.5 and 0.25, so 0.25 is used. A page that already fits has a ratio of at least 1 and
        // keeps its zoom.
        const double rw = double(view.GetWidth()) / doc->width;
        const double rh = double(view.GetHeight()) / doc->height;
        const double r = rh < rw ? rh : rw;
        if (r < 1.0) {
            view.Info().SetZoom(r);
            view.Info().ZoomStepDown();
        }
    }
    view.CenterOnCanvas();
    window.ready = true;
}

} // namespace kiln
