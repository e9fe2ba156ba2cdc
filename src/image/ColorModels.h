#pragma once
#include <cstdint>

namespace kiln {

// Conversions between 32-bit pixels (0xAARRGGBB) and the HSV and HSL colour
// models. The RGB-to-model functions read red, green and blue of the pixel;
// the model-to-RGB functions write those three bytes of *pixel and leave its
// alpha alone. A grey has no hue: it is reported as -1 (-1.0), and only that
// hue is accepted back with saturation 0.

// Hue in tenths of a degree (0..3599), saturation in thousandths (0..1000),
// value 0..255.
bool RgbToHsvInt(uint32_t color, int* hue, int* saturation, int* value);
bool HsvToRgbInt(int hue, int saturation, int value, uint32_t* pixel);

// Hue in degrees, saturation and value 0..1.
bool RgbToHsvReal(uint32_t color, double* hue, double* saturation, double* value);
bool HsvToRgbReal(double hue, double saturation, double value, uint32_t* pixel);

// Hue in degrees, lightness and saturation 0..1.
bool RgbToHslReal(uint32_t color, double* hue, double* lightness, double* saturation);
bool HslToRgbReal(double hue, double lightness, double saturation, uint32_t* pixel);
// One channel of HSL: m1 and m2 are the low and high ends, hue in degrees
// (one turn out of range is folded back).
double HslHueValue(double m1, double m2, double hue);

// True when red, green and blue are all 0, whatever the alpha.
inline bool IsBlackRgb(uint32_t color)
{
    return (color & 0x00ffffffu) == 0;
}

} // namespace kiln
