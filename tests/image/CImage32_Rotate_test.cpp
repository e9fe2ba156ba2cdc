#include "image/CImage32.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "support/ImageCompare.h"

namespace kiln {
namespace {

constexpr uint32_t kBackground = 0x5a5a5a5au;

CImage32 Pattern(int32_t w, int32_t h, uint32_t seed)
{
    CImage32 image(w, h);
    std::mt19937 random(seed);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            image.SetPixel(x, y, static_cast<uint32_t>(random()));
    return image;
}

// The drawing worked out pixel by pixel, straight from the stepping rules,
// with each sample tested against the source on its own.
CImage32 Reference(const CImage32& dest, const CImage32& src, double angle, double zoom, bool smooth,
    const CVector2<double>* mirror, double originX, double originY)
{
    CImage32 out(dest);
    const double mx = mirror ? mirror->x : 1, my = mirror ? mirror->y : 1;
    const double c = std::cos(angle), s = std::sin(angle);
    const int64_t ux = static_cast<int64_t>(65536 * (mx / zoom * c));
    const int64_t uy = static_cast<int64_t>(65536 * (mx / zoom * s));
    const int64_t vx = static_cast<int64_t>(65536 * (1 / zoom * std::cos(angle + 1.5707963267948966)));
    const int64_t vy = static_cast<int64_t>(65536 * (1 / zoom * std::sin(angle + 1.5707963267948966)));
    const double offset = smooth ? 0 : 0.5;
    const double px = -0.5 * out.width * mx / zoom, py = -0.5 * out.height * my / zoom;
    const double ox = px * c - py * s, oy = px * s + py * c;
    for (int32_t r = 0; r < out.height; ++r) {
        int64_t fx = static_cast<int64_t>((originX + offset + ox) * 65536) + vx * r;
        int64_t fy = static_cast<int64_t>((originY + offset + oy) * 65536) + vy * r;
        for (int32_t x = 0; x < out.width; ++x, fx += ux, fy += uy) {
            const int64_t u = fx >> 16, v = fy >> 16;
            if (!smooth) {
                if (u >= 0 && v >= 0 && u < src.width && v < src.height)
                    out.SetPixel(x, r, src.GetPixel(int32_t(u), int32_t(v)));
                continue;
            }
            if (u < 0 || v < 0 || u >= src.width - 1 || v >= src.height - 1)
                continue;
            const uint32_t p[4] = { src.GetPixel(int32_t(u), int32_t(v)), src.GetPixel(int32_t(u + 1), int32_t(v)),
                src.GetPixel(int32_t(u), int32_t(v + 1)), src.GetPixel(int32_t(u + 1), int32_t(v + 1)) };
            if (p[0] == p[1] && p[0] == p[2] && p[0] == p[3]) {
                out.SetPixel(x, r, p[0]);
                continue;
            }
            const uint32_t a = (fx >> 8) & 255, b = (fy >> 8) & 255;
            const uint32_t w00 = ((256 - a) * (255 - b)) >> 8, w10 = ((a + 1) * (255 - b)) >> 8;
            const uint32_t w01 = ((256 - a) * b) >> 8, w11 = 255 - w00 - w10 - w01;
            uint32_t result = out.GetPixel(x, r) & 0xff000000u;
            for (int sh = 0; sh < 24; sh += 8) {
                const uint32_t sum = w00 * ((p[0] >> sh) & 255) + w10 * ((p[1] >> sh) & 255)
                    + w01 * ((p[2] >> sh) & 255) + w11 * ((p[3] >> sh) & 255) + 510;
                result |= (sum >> 8) << sh;
            }
            out.SetPixel(x, r, result);
        }
    }
    return out;
}

using test::SamePixels;

TEST(DrawRotated, UnturnedUnzoomedIsAPlainCopy)
{
    for (int32_t side : { 6, 7 }) {
        const CImage32 source = Pattern(side, side + 3, 1);
        CImage32 dest(side, side + 3);
        dest.Fill(kBackground);
        dest.DrawRotated(source, 0, 1, false, nullptr, side / 2, (side + 3) / 2);
        EXPECT_TRUE(SamePixels(dest, source)) << side;
    }
}

TEST(DrawRotated, SmoothUnturnedKeepsTheLastRowAndColumn)
{
    // Even sizes: samples fall on whole pixels, so the bilinear blend of a
    // pixel with different neighbours only adds the rounding of 510 / 256.
    CImage32 source(4, 4);
    source.Fill(0xff000000u);
    source.SetPixel(1, 0, 0xff0000ffu);
    CImage32 dest(4, 4);
    dest.Fill(0x11223344u);
    dest.DrawRotated(source, 0, 1, true, nullptr, 2, 2);
    // Every channel of a blended pixel gains (0 + 510) >> 8 = 1 of rounding,
    // so 0 next to a different pixel becomes 1; the alpha byte is kept.
    EXPECT_EQ(dest.GetPixel(0, 0), 0x11010101u);
    EXPECT_EQ(dest.GetPixel(1, 0), 0x110101ffu);
    EXPECT_EQ(dest.GetPixel(2, 2), 0xff000000u); // four equal pixels: copied whole
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(dest.GetPixel(3, i), 0x11223344u);
        EXPECT_EQ(dest.GetPixel(i, 3), 0x11223344u);
    }
}

TEST(DrawRotated, QuarterTurnAndMirror)
{
    // Samples are taken at the turned top-left corner of each destination
    // pixel plus half a pixel, so turning about the centre of an even-sized
    // image moves the picture by one pixel and leaves the first row (or,
    // mirrored, the first column) outside the source.
    const CImage32 source = Pattern(4, 4, 2);
    CImage32 turned(4, 4), mirrored(4, 4);
    turned.Fill(kBackground);
    mirrored.Fill(kBackground);
    turned.DrawRotated(source, std::acos(-1.0) / 2, 1, false, nullptr, 2, 2);
    const CVector2<double> flip(-1, 1);
    mirrored.DrawRotated(source, 0, 1, false, &flip, 2, 2);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x) {
            EXPECT_EQ(turned.GetPixel(x, y), y == 0 ? kBackground : source.GetPixel(4 - y, x)) << x << "," << y;
            EXPECT_EQ(mirrored.GetPixel(x, y), x == 0 ? kBackground : source.GetPixel(4 - x, y)) << x << "," << y;
        }
}

TEST(DrawRotated, MatchesPixelByPixelStepping)
{
    // Many angles, zooms, mirrors and origins, including ones that put the
    // source partly or wholly off the destination; the row runs must give
    // exactly the pixels a per-pixel bounds test gives.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0, 1);
    const CImage32 source = Pattern(13, 9, 3);
    for (int i = 0; i < 400; ++i) {
        const double angle = (unit(random) - 0.5) * 14;
        const double zoom = (i % 7 == 0 ? -1 : 1) * (0.05 + unit(random) * 4);
        const CVector2<double> mirror(unit(random) < 0.5 ? -1 : 1, unit(random) < 0.3 ? -1 : 1);
        const bool smooth = i % 2 == 0;
        const double ox = unit(random) * 30 - 8, oy = unit(random) * 30 - 10;
        CImage32 dest = Pattern(11 + i % 5, 7 + i % 3, 100 + i);
        const CImage32 expected = Reference(dest, source, angle, zoom, smooth, i % 3 ? &mirror : nullptr, ox, oy);
        dest.DrawRotated(source, angle, zoom, smooth, i % 3 ? &mirror : nullptr, ox, oy);
        ASSERT_TRUE(SamePixels(dest, expected)) << i << " angle " << angle << " zoom " << zoom;
    }
}

TEST(DrawRotated, RectangleLimitsTheDrawing)
{
    const CImage32 source = Pattern(8, 8, 4);
    CImage32 dest(8, 8);
    dest.Fill(kBackground);
    // A negative size counts back from the corner: columns 3..5, rows 2..3.
    dest.DrawRotatedRect(source, 0, 1, false, nullptr, 6, 4, -3, -2, 4, 4);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x) {
            const bool inside = x >= 3 && x < 6 && y >= 2 && y < 4;
            EXPECT_EQ(dest.GetPixel(x, y), inside ? source.GetPixel(x, y) : kBackground) << x << "," << y;
        }
}

TEST(DrawRotated, DegenerateArgumentsDrawNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const CImage32 source = Pattern(8, 8, 5);
    const double args[][4] = {
        // angle, zoom, originX, originY
        { 0, 0, 4, 4 },
        { nan, 1, 4, 4 },
        { inf, 1, 4, 4 },
        { 0, nan, 4, 4 },
        { 0, inf, 4, 4 },
        { 0, 1e-300, 4, 4 },
        { 0, 1, nan, 4 },
        { 0, 1, 4, -inf },
        { 0, 1, 1e300, 4 },
    };
    for (const auto& a : args)
        for (bool smooth : { false, true }) {
            CImage32 dest(8, 8);
            dest.Fill(kBackground);
            dest.DrawRotated(source, a[0], a[1], smooth, nullptr, a[2], a[3]);
            EXPECT_TRUE(dest.IsUniformValue(kBackground)) << a[0] << " " << a[1] << " " << a[2];
        }
    const CVector2<double> badMirror(nan, 1);
    CImage32 dest(8, 8);
    dest.Fill(kBackground);
    dest.DrawRotated(source, 0, 1, false, &badMirror, 4, 4);
    EXPECT_TRUE(dest.IsUniformValue(kBackground));
}

TEST(DrawRotated, OnePixelSourceHasNothingToBlendSmoothly)
{
    CImage32 source(1, 1);
    source.Fill(0xffffffffu);
    CImage32 dest(4, 4);
    dest.Fill(kBackground);
    dest.DrawRotated(source, 0, 4, true, nullptr, 0, 0);
    EXPECT_TRUE(dest.IsUniformValue(kBackground));
    dest.DrawRotated(source, 0, 4, false, nullptr, 0, 0);
    EXPECT_TRUE(dest.IsUniformValue(0xffffffffu));
}

} // namespace
} // namespace kiln
