// How much memory the seeds of a fill take: the heap is counted for this
// test binary, and only while a test asks for it.
#include "image/FloodFillTile.h"

#include <cstdint>

#define PW_HEAP_PEAK_DEFINE
#include "support/HeapPeak.h"

#include "image/CImage8.h"
#include "image/CImageTile.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

// White columns between one-pixel vertical lines at a two-pixel pitch,
// joined along the top row: each row of each column is a run of its own, so
// a list that kept every seed would take six per filled pixel.
TEST(FloodFillSeeds, WaitingSeedsStaySmallOnFineHatching)
{
    const int32_t w = 1024, h = 2048;
    CImageTile8 page;
    page.Resize(w, h);
    for (int32_t y = 1; y < h; ++y)
        for (int32_t x = 1; x < w; x += 2)
            page.SetPixel(x, y, 255);
    CImageTile8 mask;
    mask.Resize(w, h);
    // Every mask tile exists beforehand, so the fill itself allocates only
    // its seeds.
    for (int32_t r = 0; r < mask.TilesDown(); ++r)
        for (int32_t c = 0; c < mask.TilesAcross(); ++c)
            ASSERT_NE(mask.GetTile(c, r), nullptr);

    int64_t peak = 0;
    bool filled = false;
    {
        heap_peak::Scope heap;
        filled = FloodFillTile8(page, mask, 0, 0, 255, 1, nullptr, nullptr);
        peak = heap.Peak();
    }
    ASSERT_TRUE(filled);
    EXPECT_LT(peak, 1 << 20);
    EXPECT_GT(peak, 0);
    for (const auto& [x, y, value] : { std::tuple { 0, 0, 255 }, { 1, 0, 255 }, { 1, 1, 0 }, { 1022, 2047, 255 },
             { 1023, 2047, 0 }, { 512, 1000, 255 } })
        EXPECT_EQ(mask.GetPixel(x, y), value) << x << ", " << y;
}

} // namespace
} // namespace kiln
