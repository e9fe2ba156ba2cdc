// The mosaic with its sums gathered by columns straight from the source
// tiles and its rows written once a cell row, against the pixel-by-pixel
// form it replaced, in the baseline build and the AVX2 one.
#include "filters/Mosaic.h"

#include "MosaicReference.h"
#include "SamePages.h"
#include "image/CImageTile.h"
#include "image/RowOpsIsa.h"
#include "support/ImageCompare.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

// Runs each table row through MosaicReference and the kernel on equal copies of one generated
// page; pixels and stored tile counts must agree. CompareWithReference sets the AVX2 switch,
// builds page and mask, then calls Run once per target. The switch outlasts the call, so it is set
// on entry and turned on again at the end.
struct TCase {
    int32_t width, height;
    NRECT area;
    int32_t cellWidth, cellHeight;
    bool masked;
    int type;
};

// Areas may start off the cell grid or outside the image: x -20 with cells 3 wide puts the first
// cell at -18, since -20 / 3 truncates to -6.
const TCase kCases[] = {
    { 300, 261, NRECT(0, 0, 300, 261), 16, 16, false, 0 },
    { 300, 261, NRECT(37, 5, 200, 250), 7, 5, false, 0 },
    { 300, 261, NRECT(-20, 133, 1000, 1000), 3, 11, true, 0 },
    { 300, 261, NRECT(10, 20, 250, 200), 16, 9, true, 1 },
    { 131, 389, NRECT(0, 0, 131, 389), 255, 255, false, 0 },
    { 131, 389, NRECT(3, 1, 127, 380), 1, 1, true, 0 },
    { 389, 131, NRECT(5, 7, 300, 100), 40, 130, true, 1 },
    { 389, 131, NRECT(0, 0, 389, 131), 389, 2, false, 0 },
    { 2, 300, NRECT(0, 0, 2, 300), 4, 3, false, 0 },
};

template <class Tiles> void Run(TFilterScope& s, const Tiles& source, Tiles& target, const TCase& c, bool reference)
{
    // Chosen at compile time, because the two kernels take different tile classes.
    if constexpr (Tiles::kIs32) {
        if (reference)
            reference::MosaicReference<Tiles, reference::Sum32>(s, source, target, c.cellWidth, c.cellHeight, c.type);
        else
            Mosaic32(s, source, target, c.cellWidth, c.cellHeight, c.type);
    } else {
        if (reference)
            reference::MosaicReference<Tiles, reference::Sum8>(s, source, target, c.cellWidth, c.cellHeight, c.type);
        else
            Mosaic8(s, source, target, c.cellWidth, c.cellHeight, c.type);
    }
}

template <class Tiles> void CompareWithReference(bool avx2)
{
    AllowRowOpsAvx2(avx2);
    CImageTile8 mask;
    for (const TCase& c : kCases) {
        Tiles source, expected, actual;
        test::Page(source, c.width, c.height, 17);
        // The extra 9 columns and 4 rows match maskX and maskY, so the page's last pixel reads the
        // mask's last one.
        test::Mask(mask, c.width + 9, c.height + 4);
        TFilterScope s;
        s.area = c.area;
        s.mask = c.masked ? &mask : nullptr;
        s.maskX = 9;
        s.maskY = 4;
        // Pixels outside the processed cells are never written, so both targets must start equal.
        expected.Assign(source);
        actual.Assign(source);
        Run(s, source, expected, c, true);
        Run(s, source, actual, c, false);
        EXPECT_TRUE(test::SamePixels(actual, expected))
            << c.width << " x " << c.height << ", cells " << c.cellWidth << " x " << c.cellHeight << ", avx2 " << avx2;
        // Absent tiles read as 0, so a needlessly stored zero tile shows in the count.
        EXPECT_EQ(actual.CountTiles(), expected.CountTiles());
    }
    // EXPECT failures do not return, so this runs after a mismatch too.
    AllowRowOpsAvx2(true);
}

TEST(MosaicSame, ThirtyTwoBitPagesMatchThePixelByPixelSums)
{
    for (bool avx2 : { false, true })
        CompareWithReference<CImageTile32>(avx2);
}

// With no alpha, a cell's sum is divided by its pixel count alone.
TEST(MosaicSame, EightBitPagesMatchThePixelByPixelSums)
{
    for (bool avx2 : { false, true })
        CompareWithReference<CImageTile8>(avx2);
}

} // namespace
} // namespace kiln
