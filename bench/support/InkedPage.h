#pragma once
// An A4 page at 600 dpi of line art and tone on white, for the region fills:
// black outlines of circles and dashed diagonal strokes three pixels wide
// over the whole page, and a dot screen (four-pixel dots at a ten-pixel pitch) over
// its lower half. The white between them is one region that threads
// between the dots, run by run.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "image/CImage32.h"
#include "image/CImageTile.h"

namespace inked_page {

constexpr int32_t kWidth = 4961;
constexpr int32_t kHeight = 7016;
constexpr uint32_t kWhite = 0xffffffffu;
constexpr uint32_t kBlack = 0xff000000u;

// Into a page-sized tiled image, every tile allocated.
inline void Draw(kiln::CImageTile32& page)
{
    page.Resize(kWidth, kHeight);
    struct Circle {
        double x, y, r;
    };
    std::mt19937 rng(74);
    std::vector<Circle> circles;
    for (int i = 0; i < 60; ++i)
        circles.push_back({ double(rng() % kWidth), double(rng() % kHeight), 40.0 + double(rng() % 600) });
    std::vector<uint32_t> row(static_cast<size_t>(page.TilesAcross()) * 128);
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            bool ink = y >= kHeight / 2 && x % 10 < 4 && y % 10 < 4;
            // Dashed diagonal strokes every 700 pixels.
            ink = ink || ((x + y) % 700 < 3 && (x - y + kHeight) % 400 < 300);
            row[static_cast<size_t>(x)] = ink ? kBlack : kWhite;
        }
        for (const Circle& c : circles) {
            const double dy = y - c.y;
            if (std::abs(dy) > c.r + 2)
                continue;
            // The outline's pixels on this row: where |distance - r| < 1.5.
            const double outer = c.r + 1.5, inner = c.r - 1.5;
            const double xo = std::sqrt(std::max(0.0, outer * outer - dy * dy));
            const double xi = std::abs(dy) < inner ? std::sqrt(inner * inner - dy * dy) : 0.0;
            for (const double sign : { -1.0, 1.0 }) {
                const auto a = static_cast<int32_t>(c.x + sign * xi), b = static_cast<int32_t>(c.x + sign * xo);
                for (int32_t x = std::min(a, b); x <= std::max(a, b); ++x)
                    if (x >= 0 && x < kWidth)
                        row[static_cast<size_t>(x)] = kBlack;
            }
        }
        page.WriteRow(row.data(), 0, y, kWidth);
    }
}

} // namespace inked_page
