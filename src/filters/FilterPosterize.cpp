#include "filters/FilterPosterize.h"

#include <algorithm>

#include "filters/FilterLut.h"

namespace kiln {

void MakePosterizeTable(uint8_t* table, int n)
{
    // One level would divide by n - 1 = 0.
    n = std::clamp(n, 2, 256);
    const double step = 255.0 / n;
    const double scale = 255.0 / (n - 1);
    for (int i = 0; i < 256; ++i) {
        // Extended precision: where i / step is a whole number in decimal
        // the double step lies a little off it, and the quotient must keep
        // the side it falls on.
        const auto k = static_cast<int>(static_cast<long double>(i) / step);
        const double x = std::min(k * scale, 255.0);
        table[i] = static_cast<uint8_t>(x);
    }
}

void MakeChannelTable(uint8_t* table, int percent)
{
    // Past 25500 % every non-zero value is 255 already; the cap keeps
    // i x percent inside int.
    percent = std::clamp(percent, 0, 25500);
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<uint8_t>(std::min(i * percent / 100, 255));
}

void FilterPosterize32(const TFilterScope& scope, CImageTile32& image, int n)
{
    uint8_t table[256];
    MakePosterizeTable(table, n);
    FilterLut32(scope, image, table, table, table);
}

void FilterPosterize8(const TFilterScope& scope, CImageTile8& image, int n)
{
    uint8_t table[256];
    MakePosterizeTable(table, n);
    FilterLut8(scope, image, table);
}

void FilterChannel32(const TFilterScope& scope, CImageTile32& image, int red, int green, int blue)
{
    uint8_t r[256], g[256], b[256];
    MakeChannelTable(r, red);
    MakeChannelTable(g, green);
    MakeChannelTable(b, blue);
    FilterLut32(scope, image, r, g, b);
}

} // namespace kiln
