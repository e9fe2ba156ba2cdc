#pragma once
#include <cstdint>

#include "platform/TProgressInfo.h"

namespace kiln {

class CImage8;
class CImage32;

// Mirrors of plain images in place: the whole image, or only the pixels of
// a rectangle (clipped to the image), which mirror inside it. Progress is
// reported per line as a percentage; a stop request leaves the lines not
// yet done as they were and answers false.
bool FlipHorizontal(CImage32& image, ProgressCallback progress);
bool FlipHorizontal(CImage8& image, ProgressCallback progress);
bool FlipHorizontalRect(CImage32& image, int32_t x, int32_t y, int32_t w, int32_t h, ProgressCallback progress);
bool FlipHorizontalRect(CImage8& image, int32_t x, int32_t y, int32_t w, int32_t h, ProgressCallback progress);
bool FlipVertical(CImage32& image, ProgressCallback progress);
bool FlipVertical(CImage8& image, ProgressCallback progress);
bool FlipVerticalRect(CImage32& image, int32_t x, int32_t y, int32_t w, int32_t h, ProgressCallback progress);
bool FlipVerticalRect(CImage8& image, int32_t x, int32_t y, int32_t w, int32_t h, ProgressCallback progress);

} // namespace kiln
