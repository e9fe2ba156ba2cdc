#pragma once
#include <cstdint>

#include <QImage>

class QPaintDevice;

namespace kiln {

class CImage1;

// A 1-bit bitmap that Qt paints into (the text renderer draws its glyphs in
// white on black here), read back into a CImage1. The bitmap's rows are
// padded to 4 bytes; bits run least significant first, as in CImage1.
class CImageWin {
public:
    CImageWin() = default;
    CImageWin(const CImageWin&) = delete;
    CImageWin& operator=(const CImageWin&) = delete;

    void Free();
    // A width x height bitmap, all black (0). False, with no bitmap, for a
    // side outside 1..32760 or when memory runs out.
    bool Create(int32_t width, int32_t height);
    // The bitmap for QPainter; null before Create.
    QPaintDevice* GetDC();
    // Resizes target to the bitmap's size and copies it: white is a set
    // pixel. False without a bitmap or when target cannot be sized.
    bool CopyTo(CImage1& target) const;

    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    // Bytes per row of the bitmap.
    int32_t Stride() const { return static_cast<int32_t>(m_bits.bytesPerLine()); }

private:
    int32_t m_width = 0;
    int32_t m_height = 0;
    QImage m_bits; // Format_MonoLSB: index 0 black, 1 white
};

} // namespace kiln
