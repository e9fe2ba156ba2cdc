// A move of a plain image hands its buffer over: nothing is allocated or
// copied, the source is left empty, and an image moved onto another
// frees what that one held.
#include "support/MallocPeakCounting.h"

#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

namespace kiln {
namespace {

// One image type with the size it is made at and a pixel to look at.
template <class Image> Image Made(int32_t w, int32_t h)
{
    Image image;
    EXPECT_TRUE(image.Resize(w, h));
    image.Fill(0);
    image.SetPixel(w - 2, 1, 1);
    return image;
}

template <class Image> class ImageMoves : public ::testing::Test {
};
using ImageTypes = ::testing::Types<CImage32, CImage8, CImage1>;
TYPED_TEST_SUITE(ImageMoves, ImageTypes);

TYPED_TEST(ImageMoves, MovesHandTheBufferOverWithoutAllocating)
{
    if (!malloc_peak::Active())
        GTEST_SKIP() << "malloc is the sanitizer's";
    // Large images come from malloc whatever the tile pool does.
    TypeParam source = Made<TypeParam>(700, 300);
    TypeParam target = Made<TypeParam>(90, 40);
    const auto* pixels = source.Data();
    int64_t calls = 0, peak = 0;
    {
        const malloc_peak::Scope scope;
        TypeParam moved(std::move(source));
        EXPECT_EQ(moved.Data(), pixels);
        EXPECT_EQ(moved.width, 700);
        EXPECT_EQ(moved.height, 300);
        EXPECT_EQ(moved.GetPixel(698, 1), 1);
        target = std::move(moved);
        EXPECT_EQ(moved.Data(), nullptr);
        EXPECT_EQ(moved.width, 0);
        TypeParam& same = target;
        target = std::move(same);
        calls = scope.Calls();
        peak = scope.Peak();
    }
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(peak, 0) << "the target's old buffer freed, nothing taken";
    EXPECT_EQ(source.Data(), nullptr);
    EXPECT_EQ(source.width, 0);
    EXPECT_EQ(source.height, 0);
    EXPECT_EQ(source.GetPixel(0, 0), 0) << "an empty image reads nothing";
    EXPECT_EQ(target.Data(), pixels);
    EXPECT_EQ(target.width, 700);
    EXPECT_EQ(target.GetPixel(698, 1), 1);
    EXPECT_EQ(target.GetPixel(1, 1), 0);
    // The moved-from image is usable again.
    EXPECT_TRUE(source.Resize(3, 5));
    EXPECT_EQ(source.height, 5);
}

} // namespace
} // namespace kiln
