#include "image/CImageBase.h"

#include <cmath>
#include <cstdlib>

#include "util/SmallMath.h"

namespace kiln {

namespace {
size_t g_allocationLimit = 0;
} // namespace

void CImageBase::SetGeometry(int32_t w, int32_t h, double bytesPerPixel)
{
    width = w;
    height = h;
    stride = static_cast<int32_t>(std::ceil(w * bytesPerPixel));
    squarePow2 = 0;
    squareMask = 0;
    if (w == h) {
        squarePow2 = IsPowerOfTwo(w) ? 1 : 0;
        squareMask = w - 1;
    }
}

int32_t CImageBase::ClampSide(int32_t v)
{
    if (v < 1)
        return 1;
    return v > kMaxSide ? kMaxSide : v;
}

void CImageBase::SetAllocationLimit(size_t bytes)
{
    g_allocationLimit = bytes;
}

void* CImageBase::AllocatePixels(size_t bytes)
{
    if (g_allocationLimit != 0 && bytes > g_allocationLimit)
        return nullptr;
    return std::malloc(bytes);
}

void CImageBase::FreePixels(void* p)
{
    std::free(p);
}

void CImageBase::SetEmptyGeometry()
{
    width = height = stride = 0;
    squarePow2 = 0;
    squareMask = 0;
}

} // namespace kiln
