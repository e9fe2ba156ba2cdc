/*
 * Checks what the 1-, 8- and 32-bit images have in common: geometry, the cap on sides, resizing,
 * failed allocation, copying and where buffers come from. The first two tests use the base class
 * directly; the typed ones run once per image class, so they use only calls that all three offer
 * and pixel values 0 and 1, which fit each depth. The last test compares the tile allocator's
 * chunk count before, during and after the images' lives.
 */
#include "image/CImageBase.h"

#include <gtest/gtest.h>

#include <vector>

#include "AllocationLimit.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "util/CTileAllocator.h"

namespace kiln {
namespace {

TEST(CImageBase, GeometryOfSquareAndOtherSizes)
{
    struct Case {
        int32_t w, h;
        double bytesPerPixel;
        int32_t stride;
        uint8_t squarePow2;
        int32_t squareMask;
    };
    // The stride is rounded up to whole bytes: 13 pixels of one bit need 2. Squares get side - 1
    // as mask whatever the side, but the flag only for powers of two; 1 x 1 counts as one, with
    // mask 0.
    const Case cases[] = {
        { 64, 64, 4.0, 256, 1, 63 },
        { 48, 48, 4.0, 192, 0, 47 },
        { 64, 32, 4.0, 256, 0, 0 },
        { 13, 13, 1.0 / 8.0, 2, 0, 12 },
        { 16, 3, 1.0 / 8.0, 2, 0, 0 },
        { 1, 1, 1.0, 1, 1, 0 },
        { 128, 128, 1.0, 128, 1, 127 },
    };
    for (const auto& c : cases) {
        CImageBase g;
        g.SetGeometry(c.w, c.h, c.bytesPerPixel);
        EXPECT_EQ(g.width, c.w);
        EXPECT_EQ(g.height, c.h);
        EXPECT_EQ(g.stride, c.stride) << c.w;
        EXPECT_EQ(g.squarePow2, c.squarePow2) << c.w;
        EXPECT_EQ(g.squareMask, c.squareMask) << c.w;
    }
}

TEST(CImageBase, SidesAreCappedToTheProgramLimit)
{
    // Sides are held between 1 and 32760, so zero and negative sizes become 1 instead of failing.
    EXPECT_EQ(CImageBase::ClampSide(0), 1);
    EXPECT_EQ(CImageBase::ClampSide(-5), 1);
    EXPECT_EQ(CImageBase::ClampSide(32760), 32760);
    EXPECT_EQ(CImageBase::ClampSide(32761), 32760);
    EXPECT_EQ(CImageBase::ClampSide(INT32_MAX), 32760);
}

// The frame the three images share: resize, allocation failure and deep
// copies behave alike whatever the pixel depth.
template <class Image> class RasterImage : public ::testing::Test {
};
using RasterImages = ::testing::Types<CImage1, CImage8, CImage32>;
TYPED_TEST_SUITE(RasterImage, RasterImages);

TYPED_TEST(RasterImage, ResizeClampsCapsAndKeepsPixelsOnlyForTheSameSize)
{
    TypeParam img;
    EXPECT_EQ(img.width, 1);
    EXPECT_TRUE(img.Resize(0, -5));
    EXPECT_EQ(img.width, 1);
    EXPECT_EQ(img.height, 1);
    ASSERT_TRUE(img.Resize(9, 3));
    img.Fill(0);
    // Column 8 lies in the second byte of a one-bit row, so the check also covers rows wider than
    // a byte.
    img.SetPixel(8, 2, 1);
    const auto* before = img.Data();
    EXPECT_TRUE(img.Resize(9, 3));
    // The same size keeps the very same buffer, and its pixels with it.
    EXPECT_EQ(img.Data(), before);
    EXPECT_EQ(img.GetPixel(8, 2), 1u);
    EXPECT_TRUE(img.Resize(100000, 1));
    EXPECT_EQ(img.width, kMaxImageSide);
}

TYPED_TEST(RasterImage, FailedAllocationLeavesAnEmptyImageThatIgnoresEverything)
{
    TypeParam img;
    ASSERT_TRUE(img.Resize(4, 4));
    {
        AllocationLimit limit(64);
        // Even at one bit per pixel this needs 13 * 100 = 1300 bytes, so the limit of 64 refuses
        // it at each depth.
        EXPECT_FALSE(img.Resize(100, 100));
    }
    EXPECT_EQ(img.width, 0);
    EXPECT_EQ(img.height, 0);
    EXPECT_EQ(img.stride, 0);
    EXPECT_EQ(img.Data(), nullptr);
    img.Fill(1);
    img.SetPixel(0, 0, 1);
    EXPECT_EQ(img.GetPixel(0, 0), 0u);
    EXPECT_EQ(img.GetPixelWrap(-1, 3), 0u);

    TypeParam other;
    ASSERT_TRUE(other.Resize(2, 2));
    other.Fill(1);
    EXPECT_FALSE(img.CopyAt(0, 0, other));
    // An empty source returns false and leaves the target's pixels alone, unlike Copy below, which
    // empties the target.
    EXPECT_FALSE(other.CopyAt(0, 0, img));
    EXPECT_EQ(other.GetPixel(1, 1), 1u);
    // Copying an empty image empties the target rather than faking a size.
    EXPECT_FALSE(other.Copy(img));
    EXPECT_EQ(other.width, 0);
    EXPECT_EQ(other.Data(), nullptr);

    // The failure is not lasting: once the limit is gone, the same object can be resized again.
    EXPECT_TRUE(img.Resize(2, 2));
    EXPECT_EQ(img.width, 2);
}

TYPED_TEST(RasterImage, CopiesAreDeep)
{
    TypeParam a;
    ASSERT_TRUE(a.Resize(9, 2));
    a.Fill(0);
    a.SetPixel(8, 1, 1);
    TypeParam b(a);
    TypeParam c;
    c = a;
    // Changing the original after both copies would show through any shared buffer.
    a.SetPixel(8, 1, 0);
    EXPECT_EQ(b.GetPixel(8, 1), 1u);
    EXPECT_EQ(c.GetPixel(8, 1), 1u);
    EXPECT_EQ(c.width, 9);
    EXPECT_EQ(c.height, 2);
    EXPECT_EQ(c.stride, a.stride);
    TypeParam& self = c;
    // Assigning an image to itself must not release the pixels before they are read.
    c = self;
    EXPECT_EQ(c.GetPixel(8, 1), 1u);
}

// A tile of each depth is 128 x 128 pixels: those buffers come from the
// tile allocator's chunks, hold their pixels apart, and go back to it; other
// sizes map no chunk. Builds with AddressSanitizer keep every buffer on malloc.
TYPED_TEST(RasterImage, TileSizedBuffersComeFromTheTileAllocatorAndGoBack)
{
    CTileAllocator& tiles = CTileAllocator::Instance();
    // Spare chunks left by earlier work would blur the count, so they are released before the
    // baseline is taken.
    tiles.ReleaseSpares();
    const int32_t before = tiles.ChunksHeld();
    {
        std::vector<TypeParam> odd(40);
        for (TypeParam& img : odd)
            ASSERT_TRUE(img.Resize(128, 127));
        EXPECT_EQ(tiles.ChunksHeld(), before);
        // All 300 images are alive together, so no buffer can serve two of them and overlaps would
        // show.
        std::vector<TypeParam> made(300);
        for (size_t i = 0; i < made.size(); ++i) {
            ASSERT_TRUE(made[i].Resize(128, 128));
            made[i].Fill(0);
            made[i].SetPixel(int32_t(i % 128), 127 - int32_t(i % 100), 1);
        }
        if (tiles.Enabled())
            EXPECT_GT(tiles.ChunksHeld(), before);
        else
            EXPECT_EQ(tiles.ChunksHeld(), before);
        for (size_t i = 0; i < made.size(); ++i) {
            EXPECT_EQ(made[i].GetPixel(int32_t(i % 128), 127 - int32_t(i % 100)), 1u) << i;
            // The marks lie in rows 127 - 99 = 28 to 127, so row 27 stays zero unless another
            // image's buffer overlaps this one.
            EXPECT_EQ(made[i].GetPixel(int32_t((i + 1) % 128), 27), 0u) << i;
        }
    }
    // The vectors are gone by now and their buffers returned; releasing the spares must bring the
    // count back to the baseline.
    tiles.ReleaseSpares();
    EXPECT_EQ(tiles.ChunksHeld(), before);
}

} // namespace
} // namespace kiln
