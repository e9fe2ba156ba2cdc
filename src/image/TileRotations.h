#pragma once
#include "image/CImageTile.h"
#include "platform/TProgressInfo.h"

namespace kiln {

// Exact quarter and half turns and mirrors of tiled images, in place, for
// turning the whole canvas. W and H are the size before the turn:
//   Rotate90CW:  (x, y) -> (H - 1 - y, x), size H x W
//   Rotate90CCW: (x, y) -> (y, W - 1 - x), size H x W
//   Rotate180:   (x, y) -> (W - 1 - x, H - 1 - y)
//   FlipHorizontal: (x, y) -> (W - 1 - x, y)
//   FlipVertical:   (x, y) -> (x, H - 1 - y)
// Only allocated tiles are visited, so a sparse layer turns in proportion to
// its tiles; afterwards tiles exist only where non-zero pixels landed. Each
// reports the tile rows done through ReportProgressCount. True when the image
// was turned; false when the callback asked to stop or a turned tile could
// not be allocated, and the image is then as it was before the call. When
// the heap refuses other memory on the way, the std::bad_alloc reaches the
// caller with the image also as it was.
bool Rotate90CW(CImageTile32& image, ProgressCallback progress);
bool Rotate90CW(CImageTile8& image, ProgressCallback progress);
bool Rotate90CW(CImageTile1& image, ProgressCallback progress);
bool Rotate90CCW(CImageTile32& image, ProgressCallback progress);
bool Rotate90CCW(CImageTile8& image, ProgressCallback progress);
bool Rotate90CCW(CImageTile1& image, ProgressCallback progress);
bool Rotate180(CImageTile32& image, ProgressCallback progress);
bool Rotate180(CImageTile8& image, ProgressCallback progress);
bool Rotate180(CImageTile1& image, ProgressCallback progress);
bool FlipHorizontal(CImageTile32& image, ProgressCallback progress);
bool FlipHorizontal(CImageTile8& image, ProgressCallback progress);
bool FlipHorizontal(CImageTile1& image, ProgressCallback progress);
bool FlipVertical(CImageTile32& image, ProgressCallback progress);
bool FlipVertical(CImageTile8& image, ProgressCallback progress);
bool FlipVertical(CImageTile1& image, ProgressCallback progress);

// The same turns built beside an image that stays as it is: turned is sized
// for the turn and becomes the turned image. False on a stop or a turned
// tile that could not be allocated, turned then only part made; other
// memory refused throws std::bad_alloc.
enum class TileTurn { Clockwise, CounterClockwise, Half, MirrorX, MirrorY };
bool TurnImageInto(const CImageTile32& image, TileTurn turn, CImageTile32& turned, ProgressCallback progress);
bool TurnImageInto(const CImageTile8& image, TileTurn turn, CImageTile8& turned, ProgressCallback progress);
bool TurnImageInto(const CImageTile1& image, TileTurn turn, CImageTile1& turned, ProgressCallback progress);

} // namespace kiln
