/*
 * Carries pixels between CImage32 and Qt in both directions. WrapImage32 shares the image's
 * memory, while OpaqueCopy and CaptureDC make copies that need nothing from their source
 * afterwards.
 */
#include "platform_qt/ImageAdapter.h"

#include "image/CImage32.h"

#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <cstring>

namespace kiln {

QImage WrapImage32(CImage32& image)
{
    if (!image.Data())
        return QImage();
    // The buffer is passed as writable, so painting on the QImage changes the image itself. Rows
    // follow each other without padding: a width of 10 gives 40 bytes per row.
    return QImage(reinterpret_cast<uchar*>(image.Data()), image.width, image.height,
        static_cast<qsizetype>(image.width) * 4, QImage::Format_ARGB32);
}

// The two rows must not overlap; __restrict promises the compiler that.
void CopyOpaqueRow(const uint32_t* __restrict in, uint32_t* __restrict out, int32_t count)
{
    // Whole blocks of a fixed size, so the compiler vectorises the loop
    // without run-time checks: every window blit goes through here.
    constexpr int32_t kBlock = 16;
    int32_t k = 0;
    for (; k + kBlock <= count; k += kBlock)
        for (int32_t j = 0; j < kBlock; ++j)
            out[k + j] = in[k + j] | 0xff000000u;
    // Takes the remainder: for a count of 35 the blocks cover 0..31 and this loop 32..34.
    for (; k < count; ++k)
        out[k] = in[k] | 0xff000000u;
}

QImage OpaqueCopy(const CImage32& image)
{
    if (!image.Data())
        return QImage();
    QImage copy(image.width, image.height, QImage::Format_RGB32);
    if (copy.isNull())
        return copy;
    for (int32_t y = 0; y < image.height; ++y)
        CopyOpaqueRow(image.PixelPtr(0, y), reinterpret_cast<uint32_t*>(copy.scanLine(y)), image.width);
    return copy;
}

bool CaptureDC(CImage32& image, QWidget& window, int32_t w, int32_t h)
{
    if (!image.Resize(w, h))
        return false;
    image.Fill(0);
    // Qt leaves the part of a grab beyond the widget undefined.
    const QRect area = QRect(0, 0, image.width, image.height) & window.rect();
    if (!area.isEmpty()) {
        const QImage shot = window.grab(area).toImage().convertToFormat(QImage::Format_ARGB32);
        // The smaller of the two sizes keeps the row copies inside both images.
        const int32_t cw = std::min<int32_t>(area.width(), shot.width());
        const int32_t ch = std::min<int32_t>(area.height(), shot.height());
        for (int32_t y = 0; y < ch; ++y)
            std::memcpy(image.PixelPtr(0, y), shot.constScanLine(y), static_cast<size_t>(cw) * 4);
    }
    // Comes last so that it covers the filled part outside the window as well as the grabbed
    // pixels.
    image.Operate(1, 0xff000000u);
    return true;
}

} // namespace kiln
