#include "image/CImage32.h"

#include "image/TBltInfo32.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace kiln {
namespace {

// Pixel (x, y) of a w x h image holds its own column and row, so a result
// shows which source pixel it came from.
CImage32 Numbered(int32_t w, int32_t h)
{
    CImage32 image(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            image.SetPixel(x, y, 0xff000000u | static_cast<uint32_t>(y) << 12 | static_cast<uint32_t>(x));
    return image;
}

int32_t ColumnOf(uint32_t p)
{
    return static_cast<int32_t>(p & 0xfff);
}

int32_t RowOf(uint32_t p)
{
    return static_cast<int32_t>((p >> 12) & 0xfff);
}

std::vector<int32_t> Columns(const CImage32& image, int32_t y)
{
    std::vector<int32_t> out;
    for (int32_t x = 0; x < image.width; ++x)
        out.push_back(ColumnOf(image.GetPixel(x, y)));
    return out;
}

TEST(StretchBltRect, HalvingTakesTheEvenColumnsWithOrWithoutTheShift)
{
    const CImage32 source = Numbered(8, 2);
    for (uint8_t shift : { 0, 1 }) {
        TBltInfo32 info;
        info.sampleShift = shift;
        CImage32 dest(4, 1);
        ASSERT_TRUE(dest.StretchBltRect(&info, 0, 0, 4, 1, source, 0, 0, 8, 2));
        EXPECT_EQ(Columns(dest, 0), (std::vector<int32_t> { 0, 2, 4, 6 })) << int(shift);
    }
}

TEST(StretchBltRect, ShiftCarriesSamplesJustShortOfAPixelIntoIt)
{
    // 4 -> 6: the step 2/3 truncates to 43690 / 65536, so sample 3 falls two
    // units short of column 2; the 1/128 shift carries it over.
    const CImage32 source = Numbered(4, 1);
    CImage32 plain(6, 1), shifted(6, 1);
    TBltInfo32 info;
    ASSERT_TRUE(plain.StretchBltRect(&info, 0, 0, 6, 1, source, 0, 0, 4, 1));
    info.sampleShift = 1;
    ASSERT_TRUE(shifted.StretchBltRect(&info, 0, 0, 6, 1, source, 0, 0, 4, 1));
    EXPECT_EQ(Columns(plain, 0), (std::vector<int32_t> { 0, 0, 1, 1, 2, 3 }));
    EXPECT_EQ(Columns(shifted, 0), (std::vector<int32_t> { 0, 0, 1, 2, 2, 3 }));
}

TEST(StretchBltRect, EnlargesIntoTheClippedRectangleOnly)
{
    const CImage32 source = Numbered(4, 4);
    CImage32 dest(6, 6);
    dest.Fill(0x12345678);
    // 4 x 4 doubled at (-2, 1): source column 1 lands on destination 0.
    ASSERT_TRUE(dest.StretchCopyRect(-2, 1, 8, 8, source));
    EXPECT_EQ(dest.GetPixel(0, 0), 0x12345678u);
    EXPECT_EQ(Columns(dest, 1), (std::vector<int32_t> { 1, 1, 2, 2, 3, 3 }));
    EXPECT_EQ(RowOf(dest.GetPixel(0, 1)), 0);
    EXPECT_EQ(RowOf(dest.GetPixel(0, 2)), 0);
    EXPECT_EQ(RowOf(dest.GetPixel(0, 5)), 2);
    // The repeated rows hold the whole stretched row, not just its start.
    for (int32_t y = 2; y < 6; ++y)
        EXPECT_EQ(Columns(dest, y), (std::vector<int32_t> { 1, 1, 2, 2, 3, 3 })) << y;
}

// An enlarging copy copies the rows that repeat a source row; the pixels
// are those of stretching every row on its own, also where the target
// clips the enlargement.
TEST(StretchBltRect, EnlargedCopyRowsAreEachRowsOwnStretch)
{
    CImage32 source(13, 7);
    for (int32_t y = 0; y < source.height; ++y)
        for (int32_t x = 0; x < source.width; ++x)
            source.SetPixel(x, y, 0xff000000u | static_cast<uint32_t>(x * 7919 + y * 104729));
    const struct {
        int32_t dx, dy;
    } places[] = { { 0, 0 }, { 5, 3 }, { -7, -5 }, { -3, 11 }, { 30, -9 }, { 60, 52 } };
    for (const int32_t factor : { 2, 4, 8, 32 })
        for (const auto& at : places) {
            CImage32 expected(61, 53), whole(61, 53);
            expected.Fill(0xff123456u);
            whole.Fill(0xff123456u);
            whole.StretchCopyRect(at.dx, at.dy, source.width * factor, source.height * factor, source);
            for (int32_t i = 0; i < source.height; ++i)
                for (int32_t k = 0; k < factor; ++k)
                    expected.StretchBltRect(nullptr, at.dx, at.dy + i * factor + k, source.width * factor, 1, source, 0,
                        i, source.width, 1);
            int differing = 0;
            for (int32_t y = 0; y < whole.height; ++y)
                for (int32_t x = 0; x < whole.width; ++x)
                    differing += whole.GetPixel(x, y) != expected.GetPixel(x, y);
            EXPECT_EQ(differing, 0) << factor << " at " << at.dx << ", " << at.dy;
        }
}

TEST(StretchBltRect, NeverReadsPastTheSource)
{
    // Source blocks that reach beyond the source, at several scales; the
    // sanitizer build shows any read outside.
    const CImage32 source = Numbered(7, 5);
    CImage32 dest(33, 17);
    dest.Fill(0);
    const TBltInfo32 info;
    for (int32_t sw : { 1, 3, 7, 50 })
        for (int32_t dw : { 1, 5, 33, 100 })
            for (int32_t sx : { -3, 0, 4, 6 }) {
                dest.StretchBltRect(&info, -1, 2, dw, dw, source, sx, sx, sw, sw);
                for (int32_t x = 0; x < dest.width; ++x)
                    ASSERT_LT(ColumnOf(dest.GetPixel(x, 5)), 7);
            }
}

TEST(StretchBltRect, RefusesEmptyRectanglesAndImages)
{
    const CImage32 source = Numbered(4, 4);
    CImage32 dest(4, 4);
    const TBltInfo32 info;
    EXPECT_FALSE(dest.StretchBltRect(&info, 0, 0, 0, 4, source, 0, 0, 4, 4));
    EXPECT_FALSE(dest.StretchBltRect(&info, 4, 0, 4, 4, source, 0, 0, 4, 4));
    EXPECT_FALSE(dest.StretchBltRect(&info, 0, 0, 4, 4, source, 0, 0, -4, 4));
    CImage32 empty;
    empty.Free();
    EXPECT_FALSE(dest.StretchCopy(empty));
    EXPECT_FALSE(empty.StretchCopy(source));
}

// Resampler.

uint32_t Grey(uint32_t alpha, uint32_t v)
{
    return alpha << 24 | v << 16 | v << 8 | v;
}

TEST(StretchFrom, AreaAverageWeighsByAlpha)
{
    // 4 x 4 -> 2 x 2: each destination pixel is its 2 x 2 block.
    CImage32 source(4, 4);
    source.Fill(Grey(255, 100));
    source.SetPixel(2, 0, Grey(255, 200));
    source.SetPixel(0, 2, Grey(0, 255)); // invisible: adds weight, not colour
    source.SetPixel(3, 3, Grey(51, 0));
    CImage32 dest(2, 2);
    ASSERT_TRUE(dest.StretchFrom(source, 1, nullptr));
    EXPECT_EQ(dest.GetPixel(0, 0), Grey(255, 100));
    EXPECT_EQ(dest.GetPixel(1, 0), Grey(255, 125));
    EXPECT_EQ(dest.GetPixel(0, 1), Grey(191, 100));
    // Alpha 51 * 3 + 255 * 3 over 4 pixels; colour (3 * 255 * 100) / 816.
    EXPECT_EQ(dest.GetPixel(1, 1), Grey(204, 93));
}

TEST(StretchFrom, AreaAverageOfPartPixels)
{
    // 3 -> 2: each destination pixel covers one and a half source pixels.
    CImage32 source(3, 1);
    source.SetPixel(0, 0, Grey(255, 0));
    source.SetPixel(1, 0, Grey(255, 90));
    source.SetPixel(2, 0, Grey(255, 255));
    CImage32 dest(2, 1);
    ASSERT_TRUE(dest.StretchFrom(source, 1, nullptr));
    // A = 98304: pixel 0 covers u 0 (255) and u 1 (weight 128); pixel 1
    // covers u 1 (weight 127) and u 2 (255) and u 3 (0, outside the source).
    EXPECT_EQ(dest.GetPixel(0, 0), Grey(255, 90 * 128 / 383));
    EXPECT_EQ(dest.GetPixel(1, 0), Grey(255, (90 * 127 + 255 * 255) / 382));
}

TEST(StretchFrom, SixSamplesAverageAThreeByTwoBlock)
{
    CImage32 source(6, 4);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 6; ++x)
            source.SetPixel(x, y, Grey(255, static_cast<uint32_t>(10 * x + 60 * y)));
    CImage32 dest(2, 2);
    ASSERT_TRUE(dest.StretchFrom(source, 3, nullptr));
    // Block (0..2, 0..1): values 0, 10, 20, 60, 70, 80.
    EXPECT_EQ(dest.GetPixel(0, 0), Grey(255, 40));
    EXPECT_EQ(dest.GetPixel(1, 1), Grey(255, 40 + 30 + 120));
}

TEST(StretchFrom, AnyKindIsNearestAtTwiceTheSize)
{
    const CImage32 source = Numbered(3, 8);
    for (int kind : { 0, 1, 2, 3 }) {
        CImage32 dest(6, 4); // twice as wide, half as tall
        dest.Fill(0);
        ASSERT_TRUE(dest.StretchFrom(source, kind, nullptr));
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 6; ++x) {
                const uint32_t p = dest.GetPixel(x, y);
                ASSERT_EQ(ColumnOf(p), x / 2) << kind;
                ASSERT_EQ(RowOf(p), y * 2) << kind;
            }
    }
}

TEST(StretchFrom, UnknownKindWritesNothingAndRectanglesClip)
{
    CImage32 source(8, 8);
    source.Fill(Grey(255, 50));
    CImage32 dest(5, 5);
    dest.Fill(0x01020304);
    ASSERT_TRUE(dest.StretchFromRect(source, 0, 0, 5, 5, 2, nullptr));
    EXPECT_TRUE(dest.IsUniformValue(0x01020304));
    ASSERT_TRUE(dest.StretchFromRect(source, -2, 3, 4, 10, 1, nullptr));
    EXPECT_EQ(dest.GetPixel(0, 3), Grey(255, 50));
    EXPECT_EQ(dest.GetPixel(1, 4), Grey(255, 50));
    EXPECT_EQ(dest.GetPixel(2, 3), 0x01020304u);
    EXPECT_EQ(dest.GetPixel(0, 2), 0x01020304u);
    EXPECT_FALSE(dest.StretchFromRect(source, 5, 0, 3, 3, 1, nullptr));
    EXPECT_FALSE(dest.StretchFromRect(source, -3, 0, 3, 3, 1, nullptr));
}

} // namespace
} // namespace kiln
