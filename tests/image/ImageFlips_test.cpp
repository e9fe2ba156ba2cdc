/*
 * Checks the horizontal and vertical mirrors on 8-bit and 32-bit images, both over the whole image
 * and inside a rectangle. Each case flips a copy of a numbered image, then works out for every
 * pixel which original position it should now show. A second test stops a flip through the
 * progress callback inherited from ProgressRecorder.
 */
#include "image/ImageFlips.h"

#include <gtest/gtest.h>

#include "ProgressRecorder.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "support/ImageCompare.h"
#include "util/NRECT.h"

namespace kiln {
namespace {

template <class Image> Image NumberedImage(int32_t w, int32_t h)
{
    // In 32 bits the top byte carries y + 1 and the low bits 7x + 1, so pixel (2, 1) is
    // 0x0200000f.
    Image image(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            image.SetPixel(x, y, static_cast<decltype(image.GetPixel(0, 0))>(0x01000000u * (y + 1) + 7u * x + 1u));
    return image;
}

template <class Image> class PlainFlipTest : public ProgressRecorder {
};

using PlainImages = ::testing::Types<CImage8, CImage32>;
TYPED_TEST_SUITE(PlainFlipTest, PlainImages);

// Each mirror, whole or of a rectangle reaching past the image: pixels in
// the clipped rectangle mirror inside it, the others stay.
TYPED_TEST(PlainFlipTest, PixelsMirrorInsideTheirRectangle)
{
    const TypeParam before = NumberedImage<TypeParam>(7, 5);
    struct Case {
        bool horizontal;
        NRECT rect; // null: whole image
        NRECT clipped;
    };
    // The rectangles are clipped before they are mirrored, which decides the mirror axis: (-1, 1,
    // 3, 10) on the 7 x 5 image keeps columns 0 to 1 and rows 1 to 4.
    const Case cases[] = {
        { true, NRECT(), NRECT(0, 0, 7, 5) },
        { false, NRECT(), NRECT(0, 0, 7, 5) },
        { true, NRECT(2, 1, 9, 2), NRECT(2, 1, 5, 2) },
        { false, NRECT(-1, 1, 3, 10), NRECT(0, 1, 2, 4) },
    };
    for (const Case& c : cases) {
        TypeParam image = before;
        const NRECT& r = c.rect;
        if (r.IsNull())
            EXPECT_TRUE(c.horizontal ? FlipHorizontal(image, nullptr) : FlipVertical(image, nullptr));
        else if (c.horizontal)
            EXPECT_TRUE(FlipHorizontalRect(image, r.x, r.y, r.width, r.height, nullptr));
        else
            EXPECT_TRUE(FlipVerticalRect(image, r.x, r.y, r.width, r.height, nullptr));
        const NRECT& k = c.clipped;
        for (int32_t y = 0; y < 5; ++y)
            for (int32_t x = 0; x < 7; ++x) {
                // Pixels outside the clipped rectangle keep their own position as the expected
                // source. Inside (2, 1, 5, 2) a horizontal flip makes x = 2 show the old x = 2 + 5
                // - 1 - 0 = 6.
                int32_t sx = x, sy = y;
                if (k.Contains(x, y)) {
                    if (c.horizontal)
                        sx = k.x + k.width - 1 - (x - k.x);
                    else
                        sy = k.y + k.height - 1 - (y - k.y);
                }
                ASSERT_EQ(image.GetPixel(x, y), before.GetPixel(sx, sy)) << x << ", " << y;
            }
    }
}

TYPED_TEST(PlainFlipTest, StopRequestEndsTheMirrorWithFalse)
{
    TypeParam image = NumberedImage<TypeParam>(4, 6);
    // stopAt counts reports from zero, so the very first report asks for the stop and no second
    // one may follow.
    this->stopAt = 0;
    EXPECT_FALSE(FlipVertical(image, &this->Record));
    EXPECT_EQ(this->reports.size(), 1u);
}

} // namespace
} // namespace kiln
