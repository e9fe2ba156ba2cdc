#include "image/CImageBase.h"
#include "image/PixelBufferCounts.h"

#include <atomic>
#include <cmath>
#include <cstring>

#include "util/CTileAllocator.h"
#include "util/FirstRefusal.h"
#include "util/GrantCount.h"
#include "util/SmallMath.h"

namespace kiln {

namespace {
size_t g_allocationLimit = 0;
// Tiles are allocated from the task pool's threads too.
std::atomic<int64_t> g_allocationFailures { 0 };
std::atomic<int64_t> g_allocationAttempts { 0 };
std::atomic<int64_t> g_buffersHeld { 0 };
// Buffers the heap still grants under the test hook; negative: no count.
std::atomic<int64_t> g_buffersGranted { -1 };

// The test hooks' verdict on a buffer of bytes: true when it is refused.
bool RefusedByTestHook(size_t bytes)
{
    if (g_allocationLimit != 0 && bytes > g_allocationLimit)
        return true;
    return !TakeGrant(g_buffersGranted);
}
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
    return v > kMaxImageSide ? kMaxImageSide : v;
}

void CImageBase::SetAllocationLimit(size_t bytes)
{
    g_allocationLimit = bytes;
}

int64_t CImageBase::AllocationFailures()
{
    return g_allocationFailures.load(std::memory_order_relaxed);
}

void CImageBase::CountRefusedBuffer()
{
    g_allocationFailures.fetch_add(1, std::memory_order_relaxed);
    NoteBufferRefused();
}

void SetPixelBufferCountLimit(int64_t buffers)
{
    g_buffersGranted.store(buffers, std::memory_order_relaxed);
}

int64_t PixelBufferAttempts()
{
    return g_allocationAttempts.load(std::memory_order_relaxed);
}

int64_t PixelBuffersHeld()
{
    return g_buffersHeld.load(std::memory_order_relaxed);
}

bool CImageBase::KeepsBuffer(int32_t& w, int32_t& h, const void* buffer) const
{
    w = ClampSide(w);
    h = ClampSide(h);
    return buffer && w == width && h == height;
}

void* CImageBase::AllocateImage(int32_t w, int32_t h, double bytesPerPixel)
{
    SetGeometry(w, h, bytesPerPixel);
    // At most 32760 * 4 bytes a row and 32760 rows: size_t holds it.
    const size_t bytes = ByteSize();
    // Tile sizes come from the tile allocator's huge-page chunks, the rest
    // from malloc. Once a page that is being made lost a buffer, the heap is
    // not asked again for it.
    void* p = nullptr;
    if (!BufferRefusedInScope()) {
        g_allocationAttempts.fetch_add(1, std::memory_order_relaxed);
        p = RefusedByTestHook(bytes) ? nullptr : CTileAllocator::Instance().Allocate(bytes);
    }
    if (!p) {
        SetEmptyGeometry();
        g_allocationFailures.fetch_add(1, std::memory_order_relaxed);
        NoteBufferRefused();
        return nullptr;
    }
    g_buffersHeld.fetch_add(1, std::memory_order_relaxed);
    return p;
}

void CImageBase::CopyBytes(void* dst, const void* src, size_t bytes)
{
    std::memcpy(dst, src, bytes);
}

void CImageBase::FreePixels(void* p)
{
    if (p)
        g_buffersHeld.fetch_sub(1, std::memory_order_relaxed);
    CTileAllocator::Free(p);
}

void CImageBase::SetEmptyGeometry()
{
    width = height = stride = 0;
    squarePow2 = 0;
    squareMask = 0;
}

} // namespace kiln
