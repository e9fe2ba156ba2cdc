/*
 * Checks the tables behind the posterize and channel filters, then the filters that apply them to
 * tiles. The table tests call the builders directly and compare single entries, or whole tables
 * against a formula worked out here. The filter tests change one or two pixels of an otherwise
 * empty image, enough to show channel order, alpha and which tiles remain.
 */
#include "filters/FilterPosterize.h"

#include <gtest/gtest.h>

#include "image/CImageTile.h"
#include "image/TFilterScope.h"

namespace kiln {
namespace {

TEST(MakePosterizeTable, LevelsAndSteps)
{
    struct Case {
        int n;
        int input;
        int expected;
    };
    // An input i falls on step k = trunc(i / (255 / n)) and becomes trunc(k x 255 / (n - 1)). With
    // n = 3, input 85 is step 1 and gives 127.5, cut to 127.
    const Case cases[] = {
        { 2, 127, 0 },
        { 2, 128, 255 },
        { 3, 84, 0 },
        { 3, 85, 127 },
        { 3, 169, 127 },
        { 3, 170, 255 },
        { 4, 63, 0 },
        { 4, 64, 85 },
        { 4, 127, 85 },
        { 4, 128, 170 },
        { 4, 191, 170 },
        { 4, 192, 255 },
        // 85 / (255.0 / 27) lies just below 9 in extended precision; a
        // double quotient rounds it to 9 and gives 88.
        { 27, 85, 78 },
        { 45, 17, 11 },
        // Counts outside 2..256 are held to them; 1 would scale by 255 / 0.
        { 1, 128, 255 },
        { -7, 127, 0 },
        { 1000, 77, 77 },
    };
    for (const Case& c : cases) {
        uint8_t table[256];
        MakePosterizeTable(table, c.n);
        EXPECT_EQ(table[c.input], c.expected) << c.n << " " << c.input;
    }
}

// The quotient in extended precision decides the step at every count; the
// double quotient would differ at some.
TEST(MakePosterizeTable, EveryCountStepsByTheExtendedQuotient)
{
    for (int n = 2; n <= 256; ++n) {
        uint8_t table[256];
        MakePosterizeTable(table, n);
        const double step = 255.0 / n, scale = 255.0 / (n - 1);
        for (int i = 0; i < 256; ++i) {
            // The cast makes the division long double while step stays a rounded double; dividing
            // two doubles could round a quotient just below a whole number up to it.
            const auto k = static_cast<int>(static_cast<long double>(i) / step);
            // Input 255 can reach k = n, one step too many: for n = 2, k x scale is 510, which the
            // minimum holds to 255.
            EXPECT_EQ(table[i], static_cast<int>(std::min(k * scale, 255.0))) << n << " " << i;
            if (i > 0) {
                EXPECT_GE(table[i], table[i - 1]) << n << " " << i;
            }
        }
        EXPECT_EQ(table[0], 0);
        if (n == 256) {
            for (int i = 0; i < 256; ++i)
                EXPECT_EQ(table[i], i);
        }
    }
}

TEST(MakeChannelTable, ScalesAndHolds)
{
    struct Case {
        int percent, input, expected;
    };
    // Entries are input x percent / 100, cut and held to 0..255: 201 at 37 is 74.37, so 74, and
    // 200 at -20 would be -40, so 0.
    const Case cases[] = {
        { 300, 85, 255 },
        { 300, 84, 252 },
        { 0, 200, 0 },
        { 100, 173, 173 },
        { 37, 201, 74 },
        { -20, 200, 0 },
    };
    for (const Case& c : cases) {
        uint8_t table[256];
        MakeChannelTable(table, c.percent);
        EXPECT_EQ(table[c.input], c.expected) << c.percent << " " << c.input;
    }
}

TEST(FilterChannel32, EachChannelItsOwnPercentage)
{
    CImageTile32 image;
    image.Resize(5, 4);
    image.SetPixel(1, 3, 0xc0646464u);
    image.SetPixel(4, 0, 0x00646464u);
    TFilterScope scope;
    scope.area = NRECT(0, 0, 5, 4);
    // The percentages come in the order red, green, blue: 100 turns into 50, 150 and 200. Without
    // a mask the clear pixel's colour is scaled too.
    FilterChannel32(scope, image, 50, 150, 200);
    EXPECT_EQ(image.GetPixel(1, 3), 0xc03296c8u);
    EXPECT_EQ(image.GetPixel(4, 0), 0x003296c8u);
}

TEST(FilterPosterize, BothDepths)
{
    TFilterScope scope;
    scope.area = NRECT(0, 0, 300, 200);
    CImageTile32 image;
    image.Resize(300, 200);
    // Red 127 and green 128 lie on either side of the threshold for two levels, and alpha 128 must
    // stay out of the table.
    image.SetPixel(200, 150, 0x807f80feu);
    FilterPosterize32(scope, image, 2);
    EXPECT_EQ(image.GetPixel(200, 150), 0x8000ffffu);

    // Absent 8-bit tiles are made for the walk and go again: 0 stays 0.
    CImageTile8 gray;
    gray.Resize(300, 200);
    gray.SetPixel(200, 150, 100);
    FilterPosterize8(scope, gray, 3);
    EXPECT_EQ(gray.GetPixel(200, 150), 127);
    EXPECT_EQ(gray.CountTiles(), 1);
}

} // namespace
} // namespace kiln
