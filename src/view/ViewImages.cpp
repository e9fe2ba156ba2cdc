#include "view/ViewImages.h"

#include "image/CImage32.h"

namespace kiln {

namespace {
ViewImageBackend* g_backend = nullptr;
}

void SetViewImageBackend(ViewImageBackend* backend)
{
    g_backend = backend;
}

std::unique_ptr<CImage32> NewScreenImage(int32_t width, int32_t height)
{
    if (g_backend)
        return g_backend->NewScreenImage(width, height);
    return std::make_unique<CImage32>(width, height);
}

} // namespace kiln
