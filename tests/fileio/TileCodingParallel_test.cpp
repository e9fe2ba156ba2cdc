// The tile coding on a pool of threads against the coding on one thread:
// the same bytes written, and the same image, result and budget read back,
// for whole pages and for damaged streams alike.
#include "fileio/TileCoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fileio/CDecodeBudget.h"
#include "fileio/StreamBuilder.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "util/CBitStream.h"
#include "util/TaskPool.h"

namespace kiln {
namespace {

using test::StreamBuilder;
using test::Zlib;

// Codes tile images of 32, 8 and 1 bits with and without a thread pool and takes the run without
// one as the expected result. Painted pages are encoded both ways and compared as bytes, then
// decoded on four threads and compared with the page tile by tile. Damaged 8-bit streams are built
// entry by entry and decoded twice, into two images prepared alike and with a budget each, because
// decoding changes both.
std::string Bytes(const CBitStream& s)
{
    // The length is passed because coded data holds zero bytes, at which a plain C string would
    // end.
    return std::string(reinterpret_cast<const char*>(s.GetData()), size_t(s.GetLength()));
}

// Every tile position as "-" (absent) or the tile's bytes.
template <class Tiles> std::vector<std::string> Dump(const Tiles& image)
{
    std::vector<std::string> out;
    for (int32_t r = 0; r < image.TilesDown(); ++r) {
        for (int32_t c = 0; c < image.TilesAcross(); ++c) {
            const auto* tile = image.FindTile(c, r);
            // A zero-filled tile gives a full-length string and an absent one a single character,
            // so the two compare as different.
            out.push_back(tile ? std::string(reinterpret_cast<const char*>(tile->Data()),
                              size_t { Tiles::kPieceBytes } * Tiles::kTileSide)
                               : "-");
        }
    }
    return out;
}

// A page of the depth: every `every`-th tile position inked with a pattern
// that varies by tile, one tile uniform, the rest absent.
template <class Tiles> void Paint(Tiles& image, int32_t width, int32_t height, int32_t every)
{
    image.Resize(width, height);
    for (int32_t r = 0; r < image.TilesDown(); ++r) {
        for (int32_t c = 0; c < image.TilesAcross(); ++c) {
            const int32_t n = c + r * image.TilesAcross();
            // Position 0 passes for any step, so a page has at least its first tile considered:
            // 2000 x 500 with a step of 1000 inks only that one of its 64.
            if (n % every != 0)
                continue;
            // Start and step vary with n: tile 5 starts at its column 2 and inks every second
            // pixel. The start can lie past a narrow edge tile: on the 129 x 1 page tile 1 would
            // start at x = 129, so it stays absent.
            for (int32_t y = r * 128; y < std::min(height, r * 128 + 128); ++y)
                for (int32_t x = c * 128 + n % 3; x < std::min(width, c * 128 + 128); x += 1 + n % 4) {
                    // The top bit keeps alpha non-zero whatever the colour bits are.
                    if constexpr (Tiles::kIs32)
                        image.SetPixel(x, y, 0x80000000u | uint32_t(x * 31 + y * n));
                    else if constexpr (Tiles::kIs8)
                        image.SetPixel(x, y, uint8_t(1 + (x + y * n) % 250));
                    else
                        image.SetPixel(x, y, uint8_t((x * n + y) % 3 == 0));
                }
        }
    }
}

template <class Tiles> class TileCodingPool : public ::testing::Test {
};
using Depths = ::testing::Types<CImageTile32, CImageTile8, CImageTile1>;
TYPED_TEST_SUITE(TileCodingPool, Depths);

TYPED_TEST(TileCodingPool, PagesCodeToTheSameBytesAndBackOnAnyThreadCount)
{
    const struct {
        int32_t width, height, every;
    } pages[] = { { 1000, 700, 1 }, { 3000, 1000, 3 }, { 129, 1, 1 }, { 5, 5, 1 }, { 2000, 500, 1000 } };
    // The pools outlive the loop, so each one is handed work again for page after page.
    CTaskPool one(1), four(4), all(0);
    for (const auto& p : pages) {
        SCOPED_TRACE(testing::Message() << p.width << " x " << p.height << " every " << p.every);
        TypeParam page;
        Paint(page, p.width, p.height, p.every);
        CBitStream serial(1024), pooled(1024), everyCore(1024), single(1024);
        ASSERT_TRUE(EncodeTiles(page, serial));
        ASSERT_TRUE(EncodeTiles(page, pooled, &four));
        ASSERT_TRUE(EncodeTiles(page, everyCore, &all));
        ASSERT_TRUE(EncodeTiles(page, single, &one));
        EXPECT_EQ(Bytes(pooled), Bytes(serial));
        EXPECT_EQ(Bytes(everyCore), Bytes(serial));
        EXPECT_EQ(Bytes(single), Bytes(serial));

        TypeParam back;
        // The stream carries tile positions but no page size, so the target must be sized before
        // decoding.
        back.Resize(p.width, p.height);
        // Far more than the largest page needs, so the budget cannot be what stops this decode.
        CDecodeBudget budget(int64_t(1) << 40);
        ASSERT_TRUE(DecodeTiles(back, serial.GetData(), serial.GetLength(), &budget, &four));
        EXPECT_EQ(Dump(back), Dump(page));
    }
}

// Five tiles of an 8-bit 640 x 256 image, the entry at `bad` (0-based)
// spoilt in the given way.
std::string Stream(int bad, const std::string& how)
{
    StreamBuilder b;
    // A count of 7 over five entries makes the decoder run out of stream after the last good one.
    const int32_t count = how == "count short" ? 7 : 5;
    b.Int(count).Int(128);
    for (int32_t i = 0; i < 5; ++i) {
        std::string tile(16384, '\0');
        // Step and values differ by tile: tile 1 holds 41 to 47 at every fourth byte, so tiles
        // swapped between threads would show.
        for (size_t k = 0; k < tile.size(); k += size_t(3 + i))
            tile[k] = char(1 + i * 40 + int(k % 7));
        std::string z = Zlib(tile);
        int32_t column = i, row = i % 2;
        int32_t coding = 0;
        if (i == bad) {
            // The two-byte zlib header stays intact. The 0xFF after it announces a reserved block
            // type, so the failure comes from inflating, not from the header check.
            if (how == "broken zlib")
                z[z.size() / 2] = char(z[z.size() / 2] ^ 0x5A), z[2] = char(0xFF);
            else if (how == "off the grid")
                column = 9;
            else if (how == "same tile twice")
                column = 0, row = 0;
            else if (how == "coding 1")
                coding = 1;
            else if (how == "cut") {
                // The entry claims its full length but only ten bytes follow, and the stream ends
                // there.
                b.Int(column).Int(row).Int(0).Int(int32_t(z.size())).Bytes(z.substr(0, 10));
                break;
            }
        }
        // The length field leaves out the padding that brings the next entry to a multiple of four
        // bytes.
        b.Int(column).Int(row).Int(coding).Int(int32_t(z.size())).Bytes(z).Pad();
    }
    return b.Str();
}

// One thread and four threads leave the same tiles, result and budget,
// whichever entry fails and however; streams the pool cannot take apart
// (a tile named twice, tiles already there) are decoded on one thread.
TEST(TileCodingPool, DamagedStreamsEndAsOnOneThread)
{
    const std::string hows[]
        = { "none", "broken zlib", "off the grid", "same tile twice", "coding 1", "cut", "count short" };
    constexpr int64_t kTile = 16384;
    // In tiles: plenty, exactly five, three with 100 bytes over, and one byte too few for the
    // first.
    const int64_t budgets[] = { int64_t(1) << 30, 5 * kTile, 3 * kTile + 100, kTile - 1 };
    CTaskPool four(4);
    for (const std::string& how : hows) {
        for (int bad = 0; bad < 5; ++bad) {
            const std::string stream = Stream(bad, how);
            const auto* data = reinterpret_cast<const uint8_t*>(stream.data());
            for (bool preset : { false, true }) {
                for (int64_t budgetBytes : budgets) {
                    SCOPED_TRACE(testing::Message() << how << ", entry " << bad << ", budget " << budgetBytes
                                                    << (preset ? ", a tile already there" : ""));
                    CImageTile8 a, b;
                    a.Resize(640, 256);
                    b.Resize(640, 256);
                    if (preset) {
                        // Pixel (300, 10) lies in column 2, row 0, the place entry 2 decodes to.
                        a.SetPixel(300, 10, 77);
                        b.SetPixel(300, 10, 77);
                    }
                    CDecodeBudget budgetA(budgetBytes), budgetB(budgetBytes);
                    const bool serial = DecodeTiles(a, data, int32_t(stream.size()), &budgetA);
                    const bool pooled = DecodeTiles(b, data, int32_t(stream.size()), &budgetB, &four);
                    // The outcome is only compared, not fixed, since it depends on the damage and
                    // the budget together.
                    EXPECT_EQ(pooled, serial);
                    EXPECT_EQ(Dump(b), Dump(a));
                    // A pool that charged for tiles past the failing entry would show here even
                    // with equal images.
                    EXPECT_EQ(budgetB.Left(), budgetA.Left());
                    EXPECT_EQ(budgetB.Exceeded(), budgetA.Exceeded());
                }
            }
        }
    }
}

} // namespace
} // namespace kiln
