// The blur's separable passes, split over a pool and built for two
// processor levels, against the direct per-pixel convolution it replaced.
#include "filters/GaussianBlur.h"

#include "GaussianBlurReference.h"
#include "image/CImageTile.h"
#include "image/RowOpsIsa.h"
#include "support/ImageCompare.h"
#include "util/TaskPool.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

// A page whose tiles hold alpha 0 (with colour), 1, 255 and partial alpha,
// empty tile rows and columns (skipped rows and columns), and a band of
// transparent colour that a blur turns to 0.
template <class Tiles> void Page(Tiles& img, int32_t w, int32_t h, uint32_t seed)
{
    img.Resize(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            seed = seed * 1103515245u + 12345u;
            const uint32_t v = seed >> 7;
            if ((x / 128 == 1 && y < 200) || (y / 128 == 1 && x > 50) || (x + y) % 97 < 30)
                continue;
            if constexpr (Tiles::kIs32) {
                static constexpr uint32_t kAlpha[] = { 0, 1, 255, 255, 128, 37 };
                const uint32_t alpha = x < 40 && y > 140 ? 0 : kAlpha[v % 6];
                img.SetPixel(x, y, alpha << 24 | ((v >> 3) & 0xffffff));
            } else {
                static constexpr uint8_t kValue[] = { 0, 1, 255, 200, 3 };
                img.SetPixel(x, y, v % 7 < 5 ? kValue[v % 5] : static_cast<uint8_t>(v >> 5));
            }
        }
}

void Mask(CImageTile8& mask, int32_t w, int32_t h)
{
    mask.Resize(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            mask.SetPixel(x, y, x < w / 3 ? 255 : static_cast<uint8_t>((x * 7 + y * 3) % 256));
}

struct TCase {
    int32_t width, height;
    NRECT area;
    double radius;
    bool masked;
    bool separate; // a destination other than the source, holding other pixels
};

const TCase kCases[] = {
    { 300, 261, NRECT(0, 0, 300, 261), 0.6, false, false },
    { 300, 261, NRECT(0, 0, 300, 261), 2.0, false, false },
    { 300, 261, NRECT(0, 0, 300, 261), 5.3, true, false },
    { 300, 261, NRECT(37, 5, 200, 250), 10.0, false, false },
    { 300, 261, NRECT(-20, 133, 1000, 1000), 20.2, true, false },
    { 131, 389, NRECT(0, 0, 131, 389), 50.0, false, true },
    { 131, 389, NRECT(3, 1, 127, 380), 0.4, true, true },
    // The last radius whose 8-bit sums divide by float reciprocals (taps
    // weigh 9888 in all) and the first past it (10044).
    { 389, 131, NRECT(0, 0, 389, 131), 63.0, false, false },
    { 131, 389, NRECT(2, 3, 129, 386), 64.0, true, false },
    { 389, 131, NRECT(0, 0, 389, 131), 250.0, false, false }, // 64-bit sums
    { 389, 131, NRECT(5, 7, 300, 100), 250.0, true, false },
    { 2, 300, NRECT(0, 0, 2, 300), 3.0, false, false },
};

template <class Tiles> void Blur(TFilterScope& s, const Tiles& src, Tiles& dst, double r, bool reference)
{
    if constexpr (Tiles::kIs32) {
        if (reference)
            reference::GaussianBlurReference(s, src, dst, r);
        else
            GaussianBlur32(s, src, dst, r);
    } else {
        if (reference)
            reference::GaussianBlurReference(s, src, dst, r);
        else
            GaussianBlur8(s, src, dst, r);
    }
}

template <class Tiles> void CompareWithReference(CTaskPool* pool, bool avx2)
{
    AllowRowOpsAvx2(avx2);
    CImageTile8 mask;
    for (const TCase& c : kCases) {
        Tiles source, expected, actual, otherExpected, otherActual;
        Page(source, c.width, c.height, 11);
        Mask(mask, c.width + 9, c.height + 4);
        TFilterScope s;
        s.area = c.area;
        s.mask = c.masked ? &mask : nullptr;
        s.maskX = 9;
        s.maskY = 4;
        if (c.separate) {
            Page(otherExpected, c.width, c.height, 29);
            Page(otherActual, c.width, c.height, 29);
            Blur(s, source, otherExpected, c.radius, true);
            s.pool = pool;
            Blur(s, source, otherActual, c.radius, false);
            EXPECT_TRUE(test::SamePixels(otherActual, otherExpected)) << c.width << " r " << c.radius;
            EXPECT_EQ(otherActual.CountTiles(), otherExpected.CountTiles());
        } else {
            expected.Assign(source);
            actual.Assign(source);
            Blur(s, expected, expected, c.radius, true);
            s.pool = pool;
            Blur(s, actual, actual, c.radius, false);
            EXPECT_TRUE(test::SamePixels(actual, expected)) << c.width << " r " << c.radius;
            EXPECT_EQ(actual.CountTiles(), expected.CountTiles());
        }
    }
    AllowRowOpsAvx2(true);
}

TEST(GaussianBlurSame, ThirtyTwoBitPagesMatchTheDirectConvolution)
{
    CTaskPool pool(3);
    for (bool avx2 : { false, true }) {
        CompareWithReference<CImageTile32>(nullptr, avx2);
        CompareWithReference<CImageTile32>(&pool, avx2);
    }
}

TEST(GaussianBlurSame, EightBitPagesMatchTheDirectConvolution)
{
    CTaskPool pool(3);
    for (bool avx2 : { false, true }) {
        CompareWithReference<CImageTile8>(nullptr, avx2);
        CompareWithReference<CImageTile8>(&pool, avx2);
    }
}

} // namespace
} // namespace kiln
