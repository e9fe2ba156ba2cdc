#include "filters/FilterKernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "image/CImageTile.h"

namespace kiln {
namespace {

TEST(FilterKernel, BlendsWeighTheNewValueByTheMask)
{
    struct Case {
        uint32_t fresh, old, m, dividing, rounding;
    };
    // 128 x 200 + 127 x 10 = 26870: / 255 = 105.37; the rounding blend
    // gives (26871 + 104) >> 8 = 105 too.
    const Case cases[] = {
        { 200, 10, 128, 105, 105 },
        { 255, 0, 1, 1, 1 },
        { 0, 255, 254, 1, 1 },
        { 100, 50, 255, 100, 100 },
        { 100, 50, 0, 50, 50 },
        { 3, 250, 77, 175, 175 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DividingBlend(c.fresh, c.old, c.m), c.dividing) << c.fresh << " " << c.old << " " << c.m;
        EXPECT_EQ(RoundingBlend(c.fresh, c.old, c.m), c.rounding) << c.fresh << " " << c.old << " " << c.m;
    }
    EXPECT_EQ(DividingBlend32(0xc8030064u, 0x0afa0032u, 128), 0x697e004bu);
}

// A row is found empty only when none of its n values is set, wherever the
// one set value lies (first, before and after the checks between stretches
// of values, in the whole lanes' last block, in the tail); the set values
// just outside the row are never read.
template <class P> void CheckAllZero(P set)
{
    constexpr int32_t kGuard = 40;
    for (const int32_t n : { 0, 5, 16, 17, 255, 256, 257, 300, 1037 }) {
        std::vector<P> buffer(static_cast<size_t>(n + 2 * kGuard), set);
        P* row = buffer.data() + kGuard;
        std::fill(row, row + n, P { 0 });
        EXPECT_TRUE(AllZero(row, n)) << n;
        for (const int32_t at : { 0, n / 2, n - 1, 255, 256, 271, n / 16 * 16, n / 16 * 16 - 1 }) {
            if (at < 0 || at >= n)
                continue;
            row[at] = set;
            EXPECT_FALSE(AllZero(row, n)) << n << " " << at;
            row[at] = 0;
        }
    }
}

TEST(FilterKernel, AllZeroFindsOneSetValueAnywhereInTheRowOnly)
{
    CheckAllZero<uint32_t>(0x80000000u);
    CheckAllZero<uint8_t>(0x40);
}

TEST(FilterKernel, AreaClipsToTheImage)
{
    const TFilterSpan inside = ClipFilterArea(NRECT(-5, 3, 20, 400), 12, 70);
    EXPECT_EQ(inside.x0, 0);
    EXPECT_EQ(inside.y0, 3);
    EXPECT_EQ(inside.x1, 12);
    EXPECT_EQ(inside.y1, 70);
    EXPECT_FALSE(inside.Empty());
    EXPECT_TRUE(ClipFilterArea(NRECT(12, 0, 5, 5), 12, 70).Empty());
    EXPECT_TRUE(ClipFilterArea(NRECT(0x7ffffff0, 0, 0x7ffffff0, 5), 12, 70).Empty()) << "no overflow";
}

// The mask is read 3 right and 2 up of the image pixel: image (x, y) meets
// mask (x + 3, y - 2).
TEST(FilterKernel, MaskReadsAtTheOffsetAndZeroOutside)
{
    CImageTile8 mask;
    mask.Resize(10, 6);
    for (int32_t x = 0; x < 10; ++x)
        mask.SetPixel(x, 4, static_cast<uint8_t>(20 + x));
    TFilterScope scope;
    scope.mask = &mask;
    scope.maskX = 3;
    scope.maskY = -2;
    EXPECT_EQ(FilterMaskAt(scope, 1, 6), 24);
    EXPECT_EQ(FilterMaskAt(scope, -4, 6), 0) << "left of the mask";
    EXPECT_EQ(FilterMaskAt(scope, 7, 6), 0) << "right of the mask";
    EXPECT_EQ(FilterMaskAt(scope, 1, 5), 0) << "a row without a tile value";

    CFilterMaskRow rows(scope);
    std::array<uint8_t, 12> row {};
    row.fill(99);
    rows.Read(row.data(), -5, 7, 6);
    const std::array<uint8_t, 12> expected = { 0, 0, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29 };
    EXPECT_EQ(row, expected);
    row.fill(99);
    rows.Read(row.data(), -5, 7, 40);
    EXPECT_EQ(row, (std::array<uint8_t, 12> {}));

    TFilterScope none;
    EXPECT_EQ(FilterMaskAt(none, 0, 0), 0);
}

} // namespace
} // namespace kiln
