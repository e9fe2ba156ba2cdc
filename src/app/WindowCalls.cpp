/*
 * Forwards the default transform question to the view itself.
 */
#include "app/WindowCalls.h"

#include "view/CMangaView.h"

namespace kiln {

bool WindowCalls::IsTransformModified(const CMangaView& view)
{
    return view.IsTransformModified();
}

} // namespace kiln
