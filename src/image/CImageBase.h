#pragma once
#include <cstddef>
#include <cstdint>

#include "image/ImageLimits.h"

namespace kiln {

// Geometry shared by the 1-, 8- and 32-bit raster images: size, bytes per
// row and the square power-of-two facts that tiling code keys on. The
// fields change only through SetGeometry, called by each image's Resize.
//
// An image whose buffer could not be allocated has width = height = stride
// = 0 and no buffer; every checked operation then finds nothing inside it.
class CImageBase {
public:
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;
    uint8_t squarePow2 = 0;
    int32_t squareMask = 0;

    // Stores the size, stride = ceil(width * bytesPerPixel) and the square
    // facts. Callers clamp the size first.
    void SetGeometry(int32_t w, int32_t h, double bytesPerPixel);

    // Caps one side to 1..kMaxImageSide.
    static int32_t ClampSide(int32_t v);

    // Test hook: buffers larger than `bytes` fail as if the heap were
    // exhausted (0 lifts the limit), so the failure path can be exercised.
    static void SetAllocationLimit(size_t bytes);

    // How many pixel buffers the heap (or the limit above) has refused since
    // the program started. A road that makes a page compares it before and
    // after: a tile that could not be had would otherwise leave a silent
    // hole in the page.
    static int64_t AllocationFailures();
    // A buffer a picture's pixels need that lives outside the images (a
    // tile coder, a decoder library's working memory) was refused by the
    // heap: counted as a refused pixel buffer, so the road that reads the
    // picture says memory ran out, and a first-refusal scope ends the read.
    static void CountRefusedBuffer();

protected:
    // Shared frame of the images' Resize: caps w and h and tells whether the
    // current buffer already has that size, so nothing is to be done.
    bool KeepsBuffer(int32_t& w, int32_t& h, const void* buffer) const;
    // Sets the geometry of a capped w x h image and allocates its buffer;
    // null, with the geometry left empty, when the heap refuses.
    void* AllocateImage(int32_t w, int32_t h, double bytesPerPixel);
    static void FreePixels(void* p);
    // The geometry of an image without a buffer.
    void SetEmptyGeometry();
    size_t ByteSize() const { return static_cast<size_t>(stride) * static_cast<size_t>(height); }

    // Shared body of the images' moves: dst's buffer is freed, src's
    // buffer and geometry become dst's, and src is left empty.
    template <class Image, class Pixel>
    static void MoveImage(Image& dst, Pixel*& dstPixels, Image& src, Pixel*& srcPixels)
    {
        if (&src == &dst)
            return;
        dst.Free();
        static_cast<CImageBase&>(dst) = static_cast<const CImageBase&>(src);
        dstPixels = srcPixels;
        srcPixels = nullptr;
        src.SetEmptyGeometry();
    }

    // Shared body of the images' Copy: a deep copy through the image's own
    // Resize; copying an empty image empties dst and gives false.
    template <class Image> static bool CopyImage(Image& dst, const Image& src)
    {
        if (&src == &dst)
            return dst.Data() != nullptr;
        if (!src.Data()) {
            dst.Free();
            return false;
        }
        if (!dst.Resize(src.width, src.height))
            return false;
        CopyBytes(dst.Data(), src.Data(), src.ByteSize());
        return true;
    }

private:
    static void CopyBytes(void* dst, const void* src, size_t bytes);
};

} // namespace kiln
