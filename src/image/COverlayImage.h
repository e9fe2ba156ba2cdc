#pragma once
#include <cstdint>

#include "image/CImageTile.h"
#include "image/CMipmapTile.h"

namespace kiln {

class CImage32;

// A neighbouring page shown beside the current one: a tiled 32-bit image
// with its own seven-level chain and the document position of its top-left
// corner. The document composites it over the rendered page; the chain's
// base is always this object's own image, so the object is not copyable.
class COverlayImage {
public:
    COverlayImage();
    ~COverlayImage();
    COverlayImage(const COverlayImage&) = delete;
    COverlayImage& operator=(const COverlayImage&) = delete;

    void SetOffset(int32_t x, int32_t y);
    // Copies image in (tiles only where it has non-zero pixels), then
    // resizes and rebuilds the chain; true.
    bool SetImage(const CImage32& image);

    const CImageTile32& Image() const { return m_image; }
    const CMangaMipmap32& Mipmap() const { return m_mipmap; }
    int32_t OffsetX() const { return m_offsetX; }
    int32_t OffsetY() const { return m_offsetY; }

private:
    CImageTile32 m_image;
    CMangaMipmap32 m_mipmap;
    int32_t m_offsetX = 0;
    int32_t m_offsetY = 0;
};

} // namespace kiln
