/*
 * Owns a 1-bit QImage for Qt to paint into and copies it row by row into a CImage1. Create must
 * succeed before GetDC or CopyTo has anything to give; it drops the old bitmap first, so a failed
 * Create leaves none.
 */
#include "platform_qt/CImageWin.h"

#include "image/CImage1.h"
#include "image/CImageBase.h"

#include <cstring>

namespace kiln {

void CImageWin::Free()
{
    m_bits = QImage();
    m_width = m_height = 0;
}

bool CImageWin::Create(int32_t width, int32_t height)
{
    Free();
    if (width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide)
        return false;
    QImage bits(width, height, QImage::Format_MonoLSB);
    if (bits.isNull())
        return false;
    bits.setColorTable({ qRgb(0, 0, 0), qRgb(255, 255, 255) });
    // A new QImage starts with undefined pixels.
    bits.fill(0);
    m_bits = bits;
    m_width = width;
    m_height = height;
    return true;
}

QPaintDevice* CImageWin::GetDC()
{
    return m_bits.isNull() ? nullptr : &m_bits;
}

bool CImageWin::CopyTo(CImage1& target) const
{
    if (m_bits.isNull() || !target.Resize(m_width, m_height))
        return false;
    // Rounds up to whole bytes: 10 pixels take 2 bytes, and lastMask is then 0x03 for the 2 pixels
    // in the last one.
    const size_t bytes = static_cast<size_t>(m_width + 7) / 8;
    // The bits past the width are padding; CImage1 keeps them clear.
    const uint8_t lastMask = (m_width & 7) ? static_cast<uint8_t>((1u << (m_width & 7)) - 1) : 0xff;
    for (int32_t y = 0; y < m_height; ++y) {
        uint8_t* out = target.RowPtr(y);
        std::memcpy(out, m_bits.constScanLine(y), bytes);
        out[bytes - 1] &= lastMask;
    }
    return true;
}

} // namespace kiln
