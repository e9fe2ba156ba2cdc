#include "image/ColorModels.h"

#include <algorithm>
#include <cmath>

#include "util/SafeTrunc.h"

namespace kiln {

namespace {

struct Rgb {
    int r, g, b;
};

Rgb Channels(uint32_t color)
{
    return { static_cast<int>((color >> 16) & 0xff), static_cast<int>((color >> 8) & 0xff),
        static_cast<int>(color & 0xff) };
}

// Each channel is held to the byte range: a value or saturation outside its
// range gives channels outside it, which would otherwise spill into the
// neighbouring channel and the alpha byte the caller keeps.
void StoreRgb(uint32_t* pixel, int r, int g, int b)
{
    const auto byte = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
    *pixel = (*pixel & 0xff000000u) | byte(r) << 16 | byte(g) << 8 | byte(b);
}

// Truncates channel * 255; values outside 0..1 (a saturation or value the
// caller let stray) are held to the byte range instead of overflowing.
uint8_t RealToByte(double channel)
{
    return static_cast<uint8_t>(ClampedTrunc(channel * 255, 0, 255));
}

void StoreRgbReal(uint32_t* pixel, double r, double g, double b)
{
    StoreRgb(pixel, RealToByte(r), RealToByte(g), RealToByte(b));
}

// The six 60-degree sectors of HSV: which of value, p, q and t become red,
// green and blue. Any other sector gives black.
template <typename T, typename Store> void StoreSector(int sector, T value, T p, T q, T t, Store store)
{
    switch (sector) {
    case 0:
        store(value, t, p);
        break;
    case 1:
        store(q, value, p);
        break;
    case 2:
        store(p, value, t);
        break;
    case 3:
        store(p, q, value);
        break;
    case 4:
        store(t, p, value);
        break;
    case 5:
        store(value, p, q);
        break;
    default:
        store(T(0), T(0), T(0));
        break;
    }
}

// The hue of r, g, b (0..1) whose extremes differ, in degrees 0..360.
double RealHue(double r, double g, double b, double max, double min)
{
    const double delta = max - min;
    double h;
    if (r == max)
        h = (g - b) / delta;
    else if (g == max)
        h = (b - r) / delta + 2;
    else
        h = (r - g) / delta + 4;
    h *= 60;
    if (h < 0)
        h += 360;
    return h;
}

} // namespace

bool RgbToHsvInt(uint32_t color, int* hue, int* saturation, int* value)
{
    const Rgb c = Channels(color);
    const int max = std::max({ c.r, c.g, c.b });
    const int min = std::min({ c.r, c.g, c.b });
    *value = max;
    *saturation = max == 0 ? 0 : (max - min) * 1000 / max;
    if (*saturation == 0) {
        *hue = -1;
        return true;
    }
    const int delta = max - min;
    int h;
    if (c.r == max)
        h = (c.g - c.b) * 100 / delta;
    else if (c.g == max)
        h = (c.b - c.r) * 100 / delta + 200;
    else
        h = (c.r - c.g) * 100 / delta + 400;
    h *= 6;
    if (h < 0)
        h += 3600;
    *hue = h;
    return true;
}

bool HsvToRgbInt(int hue, int saturation, int value, uint32_t* pixel)
{
    // Saturation and value outside their ranges are held to them, and a hue
    // off the circle has no sector (black) and leaves before any product:
    // the products below then stay far inside int.
    saturation = std::clamp(saturation, 0, 1000);
    value = std::clamp(value, 0, 255);
    if (saturation == 0) {
        StoreRgb(pixel, value, value, value);
        return true;
    }
    if (hue == 3600)
        hue = 0;
    if (hue / 600 < 0 || hue / 600 > 5) {
        StoreRgb(pixel, 0, 0, 0);
        return true;
    }
    const int p = value * (1000 - saturation) / 1000;
    const int f = (hue / 6) * 10 - (hue / 600) * 1000;
    const int t = value * (1000 - (1000 - f) * saturation / 1000) / 1000;
    const int q = value * (1000 - f * saturation / 1000) / 1000;
    StoreSector(hue / 600, value, p, q, t, [pixel](int r, int g, int b) { StoreRgb(pixel, r, g, b); });
    return true;
}

bool RgbToHsvReal(uint32_t color, double* hue, double* saturation, double* value)
{
    const Rgb c = Channels(color);
    const double k = 1.0 / 255;
    const double r = c.r * k, g = c.g * k, b = c.b * k;
    const double max = std::max({ r, g, b });
    const double min = std::min({ r, g, b });
    *value = max;
    *saturation = max == 0 ? 0.0 : (max - min) / max;
    *hue = *saturation == 0 ? -1.0 : RealHue(r, g, b, max, min);
    return true;
}

bool HsvToRgbReal(double hue, double saturation, double value, uint32_t* pixel)
{
    if (saturation == 0) {
        if (hue != -1.0)
            return false;
        StoreRgbReal(pixel, value, value, value);
        return true;
    }
    const double h = (hue == 360 ? 0.0 : hue) / 60;
    const double i = std::floor(h);
    const double f = h - i;
    const double p = value * (1 - saturation);
    const double q = value * (1 - saturation * f);
    const double t = value * (1 - saturation * (1 - f));
    StoreSector(
        static_cast<int>(i), value, p, q, t, [pixel](double r, double g, double b) { StoreRgbReal(pixel, r, g, b); });
    return true;
}

bool RgbToHslReal(uint32_t color, double* hue, double* lightness, double* saturation)
{
    const Rgb c = Channels(color);
    const double k = 1.0 / 255;
    const double r = c.r * k, g = c.g * k, b = c.b * k;
    const double max = std::max({ r, g, b });
    const double min = std::min({ r, g, b });
    *lightness = (max + min) / 2;
    if (max == min) {
        *saturation = 0;
        *hue = -1.0;
        return true;
    }
    *saturation = *lightness > 0.5 ? (max - min) / (2 - max - min) : (max - min) / (max + min);
    *hue = RealHue(r, g, b, max, min);
    return true;
}

double HslHueValue(double m1, double m2, double hue)
{
    if (hue > 360)
        hue -= 360;
    else if (hue < 0)
        hue += 360;
    if (hue < 60)
        return m1 + (m2 - m1) * hue / 60;
    if (hue < 180)
        return m2;
    if (hue < 240)
        return m1 + (m2 - m1) * (240 - hue) / 60;
    return m1;
}

bool HslToRgbReal(double hue, double lightness, double saturation, uint32_t* pixel)
{
    if (saturation == 0) {
        if (hue != -1.0)
            return false;
        StoreRgbReal(pixel, lightness, lightness, lightness);
        return true;
    }
    const double m2 = lightness > 0.5 ? lightness + saturation - lightness * saturation : lightness * (1 + saturation);
    const double m1 = 2 * lightness - m2;
    StoreRgbReal(pixel, HslHueValue(m1, m2, hue + 120), HslHueValue(m1, m2, hue), HslHueValue(m1, m2, hue - 120));
    return true;
}

} // namespace kiln
