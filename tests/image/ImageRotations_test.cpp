/*
 * Checks quarter and half turns of 8-bit, 32-bit and 1-bit images: where pixels land, the new
 * size, the progress reports and what a stop leaves behind. The typed tests run the same code on
 * CImage8 and CImage32, with TurnCW hiding that the clockwise functions have different names.
 * RightTurn covers the variant with a scratch image and the 1-bit turn, which those typed tests do
 * not reach.
 */
#include "image/ImageRotations.h"

#include <gtest/gtest.h>

#include "ProgressRecorder.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "support/ImageCompare.h"

namespace kiln {
namespace {

// Every pixel different, so a misplaced pixel shows.
template <class Image> Image Numbered(int32_t w, int32_t h)
{
    Image image(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            image.SetPixel(x, y, static_cast<decltype(image.GetPixel(0, 0))>(0x01000000u * (y + 1) + 7u * x + 1u));
    return image;
}

using test::SamePixels;

template <class Image> class PlainRotationTest : public ProgressRecorder {
};

using PlainImages = ::testing::Types<CImage8, CImage32>;
TYPED_TEST_SUITE(PlainRotationTest, PlainImages);

// The clockwise turn of each image type under its own name.
bool TurnCW(CImage8& image, ProgressCallback progress)
{
    return Rotate90CW(image, progress);
}
bool TurnCW(CImage32& image, ProgressCallback progress)
{
    return RotateImage32Right90(image, progress);
}

// A pixel at (x, y) of a w x h image goes to (h - 1 - y, x) clockwise, (y, w - 1 - x)
// counterclockwise and (w - 1 - x, h - 1 - y) for a half turn. For (0, 0) of 300 x 100 that gives
// (99, 0), (0, 299) and (299, 99).
TYPED_TEST(PlainRotationTest, SinglePixelLandsWhereTheTurnPutsIt)
{
    using TurnFn = bool (*)(TypeParam&, ProgressCallback);
    struct Case {
        TurnFn turn;
        int32_t x, y, w, h;
    };
    // TurnFn(...) picks the overload that takes TypeParam; the bare name of an overloaded function
    // has no single address.
    const Case cases[] = {
        { TurnFn(&TurnCW), 99, 0, 100, 300 },
        { TurnFn(&Rotate90CCW), 0, 299, 100, 300 },
        { TurnFn(&Rotate180), 299, 99, 300, 100 },
    };
    for (const Case& c : cases) {
        TypeParam image(300, 100);
        image.Fill(0);
        image.SetPixel(0, 0, 9);
        EXPECT_TRUE(c.turn(image, nullptr));
        EXPECT_EQ(image.width, c.w);
        EXPECT_EQ(image.height, c.h);
        EXPECT_EQ(image.GetPixel(c.x, c.y), 9u) << c.x << ", " << c.y;
        // With the landed pixel cleared the image must be all zero, which catches a second copy
        // left elsewhere.
        image.SetPixel(c.x, c.y, 0);
        EXPECT_TRUE(image.IsUniformValue(0));
    }
}

// The steps share one image, and each block must bring it back to before or the next one starts
// from the wrong picture.
TYPED_TEST(PlainRotationTest, TurnsComposeToTheIdentity)
{
    const TypeParam before = Numbered<TypeParam>(5, 3);
    TypeParam image(before);
    for (int i = 0; i < 4; ++i)
        TurnCW(image, nullptr);
    EXPECT_TRUE(SamePixels(image, before));

    TurnCW(image, nullptr);
    Rotate90CCW(image, nullptr);
    EXPECT_TRUE(SamePixels(image, before));

    Rotate180(image, nullptr);
    // Makes sure the half turn did something, since two clockwise turns that did nothing would
    // also end at the original. The corner now shows the old (4, 2), whose low byte is 7 * 4 + 1 =
    // 29, not 1.
    EXPECT_NE(image.GetPixel(0, 0), before.GetPixel(0, 0));
    TurnCW(image, nullptr);
    TurnCW(image, nullptr);
    EXPECT_TRUE(SamePixels(image, before));
}

TYPED_TEST(PlainRotationTest, ReportsEachRowOfTheTurnedImage)
{
    TypeParam image = Numbered<TypeParam>(4, 3);
    EXPECT_TRUE(Rotate90CCW(image, &this->Record));
    // The 4 x 3 image becomes 3 x 4, so there are four reports, one for each new row. Each gives
    // the share done before its row: 0, 25, 50 and 75, never 100.
    ASSERT_EQ(this->reports.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(this->reports[i].kind, 0);
        EXPECT_DOUBLE_EQ(this->reports[i].percent, i * 25.0);
    }
}

TYPED_TEST(PlainRotationTest, StopRequestLeavesTheImageUnturned)
{
    const TypeParam before = Numbered<TypeParam>(6, 2);
    using TurnFn = bool (*)(TypeParam&, ProgressCallback);
    for (TurnFn turn : { TurnFn(&TurnCW), TurnFn(&Rotate90CCW), TurnFn(&Rotate180) }) {
        TypeParam image(before);
        // The three turns share one recorder, so the reports of the previous turn have to go
        // before the count below means anything.
        this->reports.clear();
        this->stopAt = 1;
        EXPECT_FALSE(turn(image, &this->Record));
        EXPECT_EQ(this->reports.size(), 2u) << "no report after the stop";
        // The stop comes at the second report, when a turn is already under way, yet the caller's
        // image must still hold the original picture.
        EXPECT_TRUE(SamePixels(image, before));
    }
}

TYPED_TEST(PlainRotationTest, EmptyImageStaysEmpty)
{
    TypeParam image;
    image.Free();
    // Having nothing to turn counts as success; false is what the tests above expect for a stopped
    // turn.
    EXPECT_TRUE(Rotate180(image, nullptr));
    EXPECT_TRUE(TurnCW(image, nullptr));
    EXPECT_EQ(image.width, 0);
}

// A 2 x 3 image turned clockwise: 3 x 2, the old bottom-left pixel at the
// top-left, the old top-left at the top-right; the scratch form gives the
// same and leaves the unturned picture in the scratch image.
class RightTurn : public ProgressRecorder { };

TEST_F(RightTurn, TwoByThreeAtBothDepthsAndWithScratch)
{
    const CImage32 original = Numbered<CImage32>(2, 3);
    // scratch starts out empty, so the call itself has to give it the size and pixels of the
    // original.
    CImage32 turned = original, scratch;
    ASSERT_TRUE(RotateImage32Right90With(turned, scratch, nullptr));
    ASSERT_EQ(turned.width, 3);
    ASSERT_EQ(turned.height, 2);
    // Reads the turn backwards: (x, y) of the result comes from (y, 2 - x), so the top-left is the
    // old (0, 2) and the top-right the old (0, 0).
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x)
            EXPECT_EQ(turned.GetPixel(x, y), original.GetPixel(y, 2 - x)) << x << "," << y;
    EXPECT_TRUE(SamePixels(scratch, original));

    // Bits: only (0, 2) and (1, 1) set in the 2 x 3 image.
    CImage1 bits;
    bits.Resize(2, 3);
    bits.Fill(0);
    bits.SetPixel(0, 2, 1);
    bits.SetPixel(1, 1, 1);
    ASSERT_TRUE(RotateImage1Right90(bits, &Record));
    ASSERT_EQ(bits.width, 3);
    ASSERT_EQ(bits.height, 2);
    // Indexed [y][x]. By the clockwise rule (0, 2) goes to (3 - 1 - 2, 0) = (0, 0), and (1, 1)
    // stays at (1, 1).
    const uint8_t expected[2][3] = { { 1, 0, 0 }, { 0, 1, 0 } };
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x)
            EXPECT_EQ(bits.GetPixel(x, y), expected[y][x]) << x << "," << y;
    EXPECT_EQ(reports.size(), 2u);
}

} // namespace
} // namespace kiln
