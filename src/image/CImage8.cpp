#include "image/CImage8.h"

#include <cstring>
#include <utility>

#include "image/ImageClip.h"
#include "image/PixelKernels.h"
#include "image/PixelScan.h"
#include "util/NRECT.h"
#include "util/SmallMath.h"

namespace kiln {

CImage8::CImage8() { Resize(1, 1); }

CImage8::CImage8(int32_t w, int32_t h) { Resize(w, h); }

CImage8::CImage8(const CImage8 &other) { Copy(other); }

CImage8 &CImage8::operator=(const CImage8 &other) {
  Copy(other);
  return *this;
}

CImage8::~CImage8() { Free(); }

void CImage8::Free() {
  FreePixels(m_pixels);
  m_pixels = nullptr;
  // Without a buffer the image must not claim a size anyone could index.
  SetEmptyGeometry();
}

bool CImage8::Resize(int32_t w, int32_t h) {
  w = ClampSide(w);
  h = ClampSide(h);
  if (m_pixels && w == width && h == height)
    return true;
  Free();
  m_pixels = static_cast<uint8_t *>(
      AllocatePixels(static_cast<size_t>(w) * static_cast<size_t>(h)));
  if (!m_pixels)
    return false;
  SetGeometry(w, h, 1.0);
  return true;
}

bool CImage8::Copy(const CImage8 &source) {
  if (&source == this)
    return m_pixels != nullptr;
  if (!source.m_pixels) {
    Free();
    return false;
  }
  if (!Resize(source.width, source.height))
    return false;
  std::memcpy(m_pixels, source.m_pixels,
              static_cast<size_t>(width) * static_cast<size_t>(height));
  return true;
}

uint8_t CImage8::GetPixelWrap(int32_t x, int32_t y) const {
  if (!m_pixels)
    return 0;
  return *At(PositiveModulo(x, width), PositiveModulo(y, height));
}

void CImage8::BlendPixel(int32_t x, int32_t y, uint8_t v, uint8_t opacity) {
  if (Inside(x, y))
    Blend8(At(x, y), &v, opacity);
}

uint8_t CImage8::Average2x2(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= width - 1 || y >= height - 1)
    return 0;
  return Average2x2Unchecked(x, y);
}

uint8_t CImage8::Average2x2Unchecked(int32_t x, int32_t y) const {
  return AverageGray2x2(At(x, y), width);
}

void CImage8::Fill(uint8_t v) {
  if (m_pixels)
    std::memset(m_pixels, v,
                static_cast<size_t>(width) * static_cast<size_t>(height));
}

bool CImage8::BlendHLine(int32_t x0, int32_t x1, int32_t y, uint8_t v,
                         uint8_t opacity) {
  if (static_cast<uint32_t>(y) >= static_cast<uint32_t>(height))
    return false;
  if (x1 < x0)
    std::swap(x0, x1);
  if (x1 < 0 || x0 >= width)
    return false;
  x0 = x0 < 0 ? 0 : x0;
  x1 = x1 >= width ? width - 1 : x1;
  uint8_t *row = At(0, y);
  for (int32_t x = x0; x <= x1; ++x)
    Blend8(row + x, &v, opacity);
  return true;
}

bool CImage8::IsUniformValue(uint8_t v) const {
  return AllBytesEqual(
      m_pixels, static_cast<size_t>(width) * static_cast<size_t>(height), v);
}

bool CImage8::IsUniform(uint8_t &v) const {
  v = GetPixel(0, 0);
  return IsUniformValue(v);
}

bool CImage8::IsUniform() const {
  uint8_t v;
  return IsUniform(v);
}

bool CImage8::OperateRect(int32_t x, int32_t y, int32_t w, int32_t h, int kind,
                          uint8_t value) {
  NRECT r(x, y, w, h);
  if (!ClipRectToImage(width, height, r))
    return false;
  for (int32_t j = r.y; j < r.y + r.height; ++j) {
    uint8_t *p = At(r.x, j);
    const int32_t n = r.width;
    // One loop per kind keeps each one a plain vectorisable pass.
    switch (kind) {
    case 0:
      for (int32_t i = 0; i < n; ++i)
        p[i] &= value;
      break;
    case 1:
      for (int32_t i = 0; i < n; ++i)
        p[i] |= value;
      break;
    case 2:
      for (int32_t i = 0; i < n; ++i)
        p[i] ^= value;
      break;
    case 3:
      for (int32_t i = 0; i < n; ++i)
        p[i] = static_cast<uint8_t>(~p[i]);
      break;
    default:
      return true;
    }
  }
  return true;
}

bool CImage8::Operate(int kind, uint8_t value) {
  return OperateRect(0, 0, width, height, kind, value);
}

} // namespace kiln
