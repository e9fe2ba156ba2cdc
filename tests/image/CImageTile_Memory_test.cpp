#include "image/CImageTile.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>

#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "support/HeapPeak.h"

namespace kiln {
namespace {

template <class T> class TiledImageMemory : public ::testing::Test {
};
using Depths = ::testing::Types<CImageTile32, CImageTile8, CImageTile1>;
TYPED_TEST_SUITE(TiledImageMemory, Depths);

// A grid whose memory runs out while it is resized (a page being made)
// fails as an allocation does and is left empty: freeing it, reading it and
// resizing it again are all safe.
TYPED_TEST(TiledImageMemory, AGridThatCannotBeHadIsLeftEmptyAndSafeToFree)
{
    auto image = std::make_unique<TypeParam>();
    image->Resize(300, 200);
    image->SetPixel(250, 150, 1);
    ASSERT_EQ(image->CountTiles(), 1);

    // The image's heap is replaced by the one the tests count (and can
    // refuse) in this executable.
    heap_peak::refusing = true;
    bool threw = false;
    try {
        image->Resize(1500, 1300);
    } catch (const std::bad_alloc&) {
        threw = true;
    }
    heap_peak::refusing = false;
    EXPECT_TRUE(threw);
    EXPECT_EQ(image->Width(), 0);
    EXPECT_EQ(image->Height(), 0);
    EXPECT_EQ(image->GridSize(), 0);
    EXPECT_EQ(image->TilesAcross(), 0);
    EXPECT_EQ(image->TilesDown(), 0);
    EXPECT_EQ(image->RowBuffer(), nullptr);
    EXPECT_EQ(image->GetPixel(250, 150), 0u);
    EXPECT_EQ(image->GetTile(1, 1), nullptr);
    EXPECT_EQ(image->CountTiles(), 0);
    image->FreeTiles();

    // The same size again is a fresh grid, not a size it wrongly claims.
    image->Resize(1500, 1300);
    EXPECT_EQ(image->GridSize(), 12 * 11);
    image->SetPixel(1400, 1200, 1);
    EXPECT_EQ(image->GetPixel(1400, 1200), 1u);
    image.reset();
}

} // namespace
} // namespace kiln
