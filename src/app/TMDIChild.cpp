#include "app/TMDIChild.h"

#include "view/CViewOverlayHooks.h"

#include "app/WindowCalls.h"
#include "engine/CMangaEngine.h"

namespace kiln {

// TODO: the window's creation handler (empty engine, scroll bars, wiring of
// the input handler, size and place) comes with the document window; until
// then a new window holds no page.
TMDIChild::TMDIChild(QWidget* parent)
    : QMdiSubWindow(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    view.hooks = &ViewOverlayHooks();
}

TMDIChild::~TMDIChild() = default;

void TMDIChild::RedrawDocument()
{
    GetWindowCalls().RedrawDocument(*this);
}

void TMDIChild::FormResize()
{
    GetWindowCalls().DocumentFormResize(*this);
}

bool TMDIChild::IsTransformOpen() const
{
    return GetWindowCalls().IsTransformOpen(*this);
}

void TMDIChild::ApplyTransform()
{
    GetWindowCalls().ApplyTransform(*this);
}

void TMDIChild::CancelTransform()
{
    GetWindowCalls().CancelTransform(*this);
}

} // namespace kiln
