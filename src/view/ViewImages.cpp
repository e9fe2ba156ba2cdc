/*
 * Takes a screen image from the view's backend, or allocates a plain CImage32 when there is none.
 */
#include "view/ViewImages.h"

#include "image/CImage32.h"

namespace kiln {

std::unique_ptr<CImage32> NewScreenImage(ViewImageBackend* backend, int32_t width, int32_t height)
{
    if (backend)
        return backend->NewScreenImage(width, height);
    return std::make_unique<CImage32>(width, height);
}

} // namespace kiln
