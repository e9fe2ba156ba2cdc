/*
 * Keeps one process-wide renderer pointer, null until set; it is not deleted here.
 */
#include "engine/IVectorRenderer.h"

namespace kiln {

namespace {
IVectorRenderer* g_renderer = nullptr;
}

void SetVectorRenderer(IVectorRenderer* renderer)
{
    g_renderer = renderer;
}

IVectorRenderer* GetVectorRenderer()
{
    return g_renderer;
}

} // namespace kiln
