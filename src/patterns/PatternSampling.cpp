// The pattern samplers and the hue shift of colour patterns.
#include <cmath>

#include "image/ColorModels.h"
#include "patterns/PatternAccess.h"
#include "patterns/PatternPaste.h"

namespace kiln {

using namespace paste_detail;

namespace {

// Patterns up to this many pixels are shifted once into a copy.
constexpr int64_t kPreShiftPixels = 0xFFFF;

} // namespace

uint32_t ShiftPixelHue(uint32_t pixel, double shift)
{
    double hue = 0, lightness = 0, saturation = 0;
    RgbToHslReal(pixel, &hue, &lightness, &saturation);
    if (hue == -1.0)
        return pixel;
    // Into one turn, however far the shift goes: folding by 360 only once
    // would turn a colour the wrong way.
    hue = std::fmod(hue + shift, 360.0);
    if (hue < 0)
        hue += 360.0;
    if (!std::isfinite(hue))
        return pixel;
    uint32_t out = pixel;
    HslToRgbReal(hue, lightness, saturation, &out);
    return out;
}

bool NeedsPerPixelHueShift(const CImageTile32& pattern, const TPatternPasteInfo& info)
{
    return info.hueShift != 0 && int64_t { pattern.Width() } * pattern.Height() > kPreShiftPixels;
}

bool MakeHueShiftedPattern(CImageTile32& copy, const CImageTile32& pattern, const TPatternPasteInfo& info)
{
    if (info.hueShift == 0 || int64_t { pattern.Width() } * pattern.Height() > kPreShiftPixels)
        return false;
    copy.Resize(pattern.Width(), pattern.Height());
    for (int32_t y = 0; y < pattern.Height(); ++y)
        for (int32_t x = 0; x < pattern.Width(); ++x)
            copy.SetPixel(x, y, ShiftPixelHue(pattern.GetPixel(x, y), info.hueShift));
    return true;
}

uint32_t SamplePattern32Smooth(const CImageTile32& pattern, int64_t x, int64_t y)
{
    const TPatternAccess<CImageTile32> access(pattern);
    return Smooth32(access, SmoothTaps(x, y, access.width, access.height));
}

uint8_t SamplePattern8Smooth(const CImageTile8& pattern, int64_t x, int64_t y)
{
    const TPatternAccess<CImageTile8> access(pattern);
    return SmoothValue(access, SmoothTaps(x, y, access.width, access.height));
}

uint8_t SamplePattern1Smooth(const CImageTile1& pattern, int64_t x, int64_t y)
{
    const TPatternAccess<CImageTile1> access(pattern);
    return SmoothValue(access, SmoothTaps(x, y, access.width, access.height));
}

} // namespace kiln
