#pragma once
#include <cstdint>

#include "image/CImageTileFwd.h"
#include "patterns/TPatternPasteInfo.h"
#include "util/NRECT.h"

namespace kiln {

class CDither;

// Pasting a pattern: a rectangle of one tiled destination (exactly one of
// dest32, dest8, dest1 is given) is filled with the pattern repeated
// without end, magnified, turned, hue-shifted, weakened by the density and
// limited by the selection mask (null for none). Every pattern depth goes
// onto every layer depth; 1-bit destinations take colour and ink through
// the dither. nominalWidth and nominalHeight are the full pattern's size
// times info.scale. Pixels the mask leaves out, and zero writes over absent
// tiles, create no tile.
void RenderPatternPaste32(CImageTile32* dest32, CImageTile8* dest8, CImageTile1* dest1, const NRECT& rect,
    const CImageTile8* mask, const CImageTile32& pattern, float nominalWidth, float nominalHeight,
    const TPatternPasteInfo& info, const CDither& dither);
void RenderPatternPaste8(CImageTile32* dest32, CImageTile8* dest8, CImageTile1* dest1, const NRECT& rect,
    const CImageTile8* mask, const CImageTile8& pattern, float nominalWidth, float nominalHeight,
    const TPatternPasteInfo& info, const CDither& dither);
void RenderPatternPaste1(CImageTile32* dest32, CImageTile8* dest8, CImageTile1* dest1, const NRECT& rect,
    const CImageTile8* mask, const CImageTile1& pattern, float nominalWidth, float nominalHeight,
    const TPatternPasteInfo& info);

// A colour pattern of at most 65535 pixels is hue-shifted once into copy
// (true); false, copy untouched, for a larger pattern or no shift.
bool MakeHueShiftedPattern(CImageTile32& copy, const CImageTile32& pattern, const TPatternPasteInfo& info);
// Whether RenderPatternPaste32 will shift the hue pixel by pixel.
bool NeedsPerPixelHueShift(const CImageTile32& pattern, const TPatternPasteInfo& info);
// The pixel with its hue turned by shift degrees (brought back into one
// turn), lightness and saturation kept; grey pixels and alpha unchanged.
uint32_t ShiftPixelHue(uint32_t pixel, double shift);

// Bilinear samples of the repeated pattern at 16.16 fixed-point (x, y):
// colour averaged by alpha, an ink value, and the coverage of set bits.
uint32_t SamplePattern32Smooth(const CImageTile32& pattern, int64_t x, int64_t y);
uint8_t SamplePattern8Smooth(const CImageTile8& pattern, int64_t x, int64_t y);
uint8_t SamplePattern1Smooth(const CImageTile1& pattern, int64_t x, int64_t y);

} // namespace kiln
