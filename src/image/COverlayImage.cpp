#include "image/COverlayImage.h"

#include "image/CImage32.h"

namespace kiln {

COverlayImage::COverlayImage()
{
    m_mipmap.SetBase(&m_image);
    m_mipmap.Resize();
}

// Members go in reverse order: the chain before the image it points to.
COverlayImage::~COverlayImage() = default;

void COverlayImage::SetOffset(int32_t x, int32_t y)
{
    m_offsetX = x;
    m_offsetY = y;
}

bool COverlayImage::SetImage(const CImage32& image)
{
    m_image.CopyFromImage(image);
    m_mipmap.SetBase(&m_image);
    m_mipmap.Resize();
    return m_mipmap.Rebuild();
}

} // namespace kiln
