#include "filters/FilterLut.h"

#include <gtest/gtest.h>

#include "image/CImageTile.h"
#include "image/TFilterScope.h"

namespace kiln {
namespace {

// Different tables per channel, so a swapped channel shows.
struct Tables {
    uint8_t r[256], g[256], b[256];
    Tables()
    {
        for (int i = 0; i < 256; ++i) {
            r[i] = static_cast<uint8_t>(255 - i);
            g[i] = static_cast<uint8_t>(i / 2);
            b[i] = static_cast<uint8_t>(std::min(i + 40, 255));
        }
    }
};

enum class Path { None, Aligned, Offset };

// The mask offset of the offset path: layer pixel (x, y) meets mask pixel
// (x + 3, y + 5).
constexpr int32_t kMaskX = 3, kMaskY = 5;

TFilterScope ScopeFor(Path path, const CImageTile8& mask, int32_t w, int32_t h)
{
    TFilterScope scope;
    scope.area = NRECT(0, 0, w, h);
    if (path != Path::None)
        scope.mask = &mask;
    if (path == Path::Offset) {
        scope.maskX = kMaskX;
        scope.maskY = kMaskY;
    }
    return scope;
}

// One pixel at (6, 2) of a 20 x 10 layer under a mask value m, through each
// path.
TEST(FilterLut, PixelUnderEachMaskPath)
{
    constexpr uint32_t kOpaque = 0xc8326414u; // alpha 200, R 50, G 100, B 20
    constexpr uint32_t kMapped = 0xc8cd323cu; // R 205, G 50, B 60
    constexpr uint32_t kClear = 0x00326414u;
    struct Case {
        Path path;
        uint32_t pixel;
        uint8_t m;
        uint32_t expected;
    };
    const Case cases[] = {
        { Path::None, kOpaque, 0, kMapped },
        { Path::None, kClear, 0, 0x00cd323cu },
        { Path::Aligned, kOpaque, 255, kMapped },
        { Path::Aligned, kOpaque, 0, kOpaque },
        // (new x 129 + old x 127) >> 8 per channel.
        { Path::Aligned, kOpaque, 128, 0xc8804a28u },
        { Path::Aligned, kClear, 255, 0x00cd323cu },
        { Path::Offset, kOpaque, 255, kMapped },
        { Path::Offset, kOpaque, 0, kOpaque },
        { Path::Offset, kOpaque, 128, 0xc8804a28u },
        { Path::Offset, kClear, 255, kClear },
    };
    const Tables t;
    for (const Case& c : cases) {
        CImageTile32 image;
        image.Resize(20, 10);
        image.SetPixel(6, 2, c.pixel);
        image.SetPixel(7, 2, 0xff000000u); // a neighbour under mask 0
        CImageTile8 mask;
        mask.Resize(40, 30);
        const int32_t mx = c.path == Path::Offset ? 6 + kMaskX : 6, my = c.path == Path::Offset ? 2 + kMaskY : 2;
        mask.SetPixel(mx, my, c.m);
        mask.SetPixel(0, 0, 1); // keeps the mask tile when m is 0
        FilterLut32(ScopeFor(c.path, mask, 20, 10), image, t.r, t.g, t.b);
        EXPECT_EQ(image.GetPixel(6, 2), c.expected) << int(c.path) << " m " << int(c.m) << std::hex << c.pixel;
        EXPECT_EQ(image.GetPixel(7, 2), c.path == Path::None ? 0xffff0028u : 0xff000000u) << int(c.path);
    }
}

TEST(FilterLut, EightBitPixelUnderEachMaskPath)
{
    struct Case {
        Path path;
        uint8_t m;
        uint8_t expected;
    };
    // 90 maps to 165; 128: (128 x 165 + 127 x 90) / 255 = 127.
    const Case cases[] = {
        { Path::None, 0, 165 },
        { Path::Aligned, 255, 165 },
        { Path::Aligned, 0, 90 },
        { Path::Aligned, 128, 127 },
        { Path::Offset, 255, 165 },
        { Path::Offset, 0, 90 },
        { Path::Offset, 128, 127 },
    };
    const Tables t;
    for (const Case& c : cases) {
        CImageTile8 image, mask;
        image.Resize(20, 10);
        image.SetPixel(6, 2, 90);
        mask.Resize(40, 30);
        const int32_t mx = c.path == Path::Offset ? 6 + kMaskX : 6, my = c.path == Path::Offset ? 2 + kMaskY : 2;
        mask.SetPixel(mx, my, c.m);
        mask.SetPixel(0, 0, 1);
        FilterLut8(ScopeFor(c.path, mask, 20, 10), image, t.r);
        EXPECT_EQ(image.GetPixel(6, 2), c.expected) << int(c.path) << " m " << int(c.m);
    }
}

// Every pixel value under every mask value, on a page whose rows end
// neither on a tile nor on a group of eight pixels (141 = 128 + 13), aligned
// and at an offset: each pixel is its table value mixed with the old one as
// (m x new + (255 - m) x old) / 255, so a byte out of place in a group, a
// lost row end or a mix off by one at any m shows.
TEST(FilterLut, EightBitRowsMatchThePixelByPixelMixForEveryValue)
{
    constexpr int32_t kW = 141, kH = 300;
    const Tables t;
    const auto value = [](int32_t x, int32_t y) { return static_cast<uint8_t>(x * 7 + y * 13 + 3); };
    const auto maskValue = [](int32_t x, int32_t y) { return static_cast<uint8_t>(x + y * 3); };
    for (const Path path : { Path::None, Path::Aligned, Path::Offset }) {
        CImageTile8 image, mask;
        image.Resize(kW, kH);
        mask.Resize(kW + kMaskX, kH + kMaskY);
        for (int32_t y = 0; y < kH; ++y)
            for (int32_t x = 0; x < kW; ++x)
                image.SetPixel(x, y, value(x, y));
        const int32_t dx = path == Path::Offset ? kMaskX : 0, dy = path == Path::Offset ? kMaskY : 0;
        for (int32_t y = 0; y < kH; ++y)
            for (int32_t x = 0; x < kW; ++x)
                mask.SetPixel(x + dx, y + dy, maskValue(x, y));
        FilterLut8(ScopeFor(path, mask, kW, kH), image, t.g);
        int32_t wrong = 0;
        for (int32_t y = 0; y < kH; ++y)
            for (int32_t x = 0; x < kW; ++x) {
                const int old = value(x, y), mapped = t.g[old];
                const int m = path == Path::None ? 255 : maskValue(x, y);
                const int expected = (mapped * m + (255 - m) * old) / 255;
                if (image.GetPixel(x, y) != expected && wrong++ < 5)
                    ADD_FAILURE() << int(path) << " at " << x << ", " << y << ": " << int(image.GetPixel(x, y))
                                  << " not " << expected;
            }
        EXPECT_EQ(wrong, 0) << int(path);
    }
}

TEST(FilterLut, AbsentTilesAtThirtyTwoBitsStayAbsent)
{
    uint8_t lift[256];
    for (int i = 0; i < 256; ++i)
        lift[i] = static_cast<uint8_t>(std::max(i, 10));
    CImageTile32 image;
    image.Resize(300, 260); // 3 x 3 tiles
    image.SetPixel(140, 130, 0x80000000u);
    TFilterScope scope;
    scope.area = NRECT(0, 0, 300, 260);
    FilterLut32(scope, image, lift, lift, lift);
    EXPECT_EQ(image.CountTiles(), 1);
    EXPECT_EQ(image.GetPixel(140, 130), 0x800a0a0au);
    EXPECT_EQ(image.GetPixel(141, 130), 0x000a0a0au); // a clear pixel of the present tile
}

TEST(FilterLut, EightBitTilesAreMadeForATableThatLiftsZero)
{
    uint8_t lift[256], keep[256];
    for (int i = 0; i < 256; ++i) {
        lift[i] = static_cast<uint8_t>(std::max(i, 10));
        keep[i] = static_cast<uint8_t>(i);
    }
    TFilterScope scope;
    scope.area = NRECT(0, 0, 300, 260);
    CImageTile8 image;
    image.Resize(300, 260);
    image.SetPixel(140, 130, 200);
    FilterLut8(scope, image, lift);
    EXPECT_EQ(image.CountTiles(), 9);
    EXPECT_EQ(image.GetPixel(299, 259), 10);
    EXPECT_EQ(image.GetPixel(140, 130), 200);

    // table[0] = 0: the tiles made for the walk go again, also one that
    // held only zeros before.
    CImageTile8 sparse;
    sparse.Resize(300, 260);
    sparse.SetPixel(140, 130, 200);
    sparse.SetPixel(5, 5, 1);
    sparse.SetPixel(5, 5, 0);
    ASSERT_EQ(sparse.CountTiles(), 2);
    FilterLut8(scope, sparse, keep);
    EXPECT_EQ(sparse.CountTiles(), 1);
    EXPECT_EQ(sparse.GetPixel(140, 130), 200);

    // A selection leaving a made tile at 0: it goes too.
    CImageTile8 selected, mask;
    selected.Resize(300, 260);
    mask.Resize(300, 260);
    mask.SetPixel(10, 10, 255);
    TFilterScope masked = scope;
    masked.mask = &mask;
    FilterLut8(masked, selected, lift);
    EXPECT_EQ(selected.CountTiles(), 1);
    EXPECT_EQ(selected.GetPixel(10, 10), 10);
    EXPECT_EQ(selected.GetPixel(11, 10), 0);
}

// A 10 x 10 area inside tile (1, 1) of a 6 x 5 tile layer: tiles of columns
// 1..3 and rows 1..3 change whole, the others not. An area reaching to
// negative places skips the positions outside the grid.
TEST(FilterLut, UnmaskedAreaChangesWholeTilesAndTwoMore)
{
    const Tables t;
    struct Case {
        NRECT area;
        int32_t firstColumn, lastColumn, firstRow, lastRow;
    };
    const Case cases[] = {
        { NRECT(130, 140, 10, 10), 1, 3, 1, 3 },
        { NRECT(-200, -130, 300, 140), 0, 3, 0, 2 },
    };
    for (const Case& c : cases) {
        CImageTile32 image;
        image.Resize(700, 600);
        for (int32_t row = 0; row < 5; ++row)
            for (int32_t column = 0; column < 6; ++column)
                image.SetPixel(column * 128 + 7, row * 128 + 9, 0xff102030u);
        TFilterScope scope;
        scope.area = c.area;
        FilterLut32(scope, image, t.r, t.g, t.b);
        for (int32_t row = 0; row < 5; ++row)
            for (int32_t column = 0; column < 6; ++column) {
                const bool inside
                    = column >= c.firstColumn && column <= c.lastColumn && row >= c.firstRow && row <= c.lastRow;
                EXPECT_EQ(image.GetPixel(column * 128 + 7, row * 128 + 9), inside ? 0xffef1058u : 0xff102030u)
                    << column << "," << row;
            }
    }
}

} // namespace
} // namespace kiln
