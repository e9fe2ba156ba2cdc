#pragma once
#include "platform/TProgressInfo.h"

namespace kiln {

class CImage1;
class CImage8;
class CImage32;

// Exact quarter and half turns of plain images, in place: every pixel moves
// to its turned place, nothing is resampled. W and H are the size before the
// turn:
//   clockwise quarter turn:         (x, y) -> (H - 1 - y, x), size H x W
//   counter-clockwise quarter turn: (x, y) -> (y, W - 1 - x), size H x W
//   half turn:                      (x, y) -> (W - 1 - x, H - 1 - y)
// Each reports the rows done through ReportProgress. True when the image was
// turned; false when the callback asked to stop or memory ran out, and the
// image is then as it was before the call.
bool Rotate90CW(CImage8& image, ProgressCallback progress);
bool Rotate90CCW(CImage8& image, ProgressCallback progress);
bool Rotate180(CImage8& image, ProgressCallback progress);
bool RotateImage32Right90(CImage32& image, ProgressCallback progress);
// The same clockwise quarter turn with the caller's scratch image holding the
// unturned copy (it is left holding it).
bool RotateImage32Right90With(CImage32& image, CImage32& scratch, ProgressCallback progress);
bool RotateImage1Right90(CImage1& image, ProgressCallback progress);
bool RotateImage1Right90With(CImage1& image, CImage1& scratch, ProgressCallback progress);
bool Rotate90CCW(CImage32& image, ProgressCallback progress);
bool Rotate180(CImage32& image, ProgressCallback progress);

} // namespace kiln
