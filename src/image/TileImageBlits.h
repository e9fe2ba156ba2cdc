#pragma once
#include <cstdint>

#include "image/CImageTile.h"

namespace kiln {

class CImage32;
class CImage1;
struct TBltInfo32;
struct TBltInfo1;

// Blits from a tiled image into a plain image: compositing a layer into
// the display image, turning a tiled mask into a plain one. The w x h block
// of the source at (sx, sy) lands at (dx, dy) of dest, combined by the span
// operation of the record; the All forms take the whole source. Source rows
// without tiles are skipped unless the op reads empty sources.
//
// Every form tracks: the blit dirty rectangle is cleared first (also when
// clipping leaves nothing) and covers columns dx .. dx + w + 1 of every row
// written. False when the clipped block is empty.

bool BltTile32(CImage32& dest, const TBltInfo32& info, int32_t dx, int32_t dy, const CImageTile32& source,
    int32_t sx, int32_t sy, int32_t w, int32_t h);
bool BltTile32All(CImage32& dest, const TBltInfo32& info, int32_t dx, int32_t dy, const CImageTile32& source);

// 8-bit coverage painted in info.paintColor.
bool BltTile8(CImage32& dest, const TBltInfo32& info, int32_t dx, int32_t dy, const CImageTile8& source, int32_t sx,
    int32_t sy, int32_t w, int32_t h);
bool BltTile8All(CImage32& dest, const TBltInfo32& info, int32_t dx, int32_t dy, const CImageTile8& source);

// Set bits painted in info.paintColor.
bool BltTile1(CImage32& dest, const TBltInfo32& info, int32_t dx, int32_t dy, const CImageTile1& source, int32_t sx,
    int32_t sy, int32_t w, int32_t h);
bool BltTile1All(CImage32& dest, const TBltInfo32& info, int32_t dx, int32_t dy, const CImageTile1& source);

bool BltTile1(CImage1& dest, const TBltInfo1& info, int32_t dx, int32_t dy, const CImageTile1& source, int32_t sx,
    int32_t sy, int32_t w, int32_t h);
// The whole source copied bit for bit (op Copy, opacity 255).
bool CopyTile1(CImage1& dest, int32_t dx, int32_t dy, const CImageTile1& source);

} // namespace kiln
