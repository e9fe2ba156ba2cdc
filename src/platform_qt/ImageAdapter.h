#pragma once
#include <cstdint>

#include <QImage>

class QWidget;

namespace kiln {

class CImage32;

// The one meeting point of the program's 32-bit images and Qt's: views of
// an image's pixels as a QImage, and copies from what Qt has drawn.

// The image's own pixels as a Format_ARGB32 QImage, without copying; valid
// while the image keeps its buffer. Null for an empty image.
QImage WrapImage32(CImage32& image);

// Screens have no use for alpha: pixels copied for showing get 0xff there,
// which Qt also expects of Format_RGB32 pixels.
void CopyOpaqueRow(const uint32_t* in, uint32_t* out, int32_t count);
// A Format_RGB32 copy of the image made that way; null for an empty image.
QImage OpaqueCopy(const CImage32& image);

// Copies the w x h block at (0, 0) of what the window shows into image,
// which is resized to w x h; every alpha byte becomes 255. Parts outside the
// window come out black. False when the image cannot be sized.
bool CaptureDC(CImage32& image, QWidget& window, int32_t w, int32_t h);

} // namespace kiln
