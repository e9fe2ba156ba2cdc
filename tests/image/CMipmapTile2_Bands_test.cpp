// A chain built band by band, in any order or on several threads at once,
// is the chain the whole build gives: the same level tiles, byte for byte,
// and the same absent ones. A tiled image copied on several threads is the
// copy one thread makes.
#include "image/CMipmapTile2.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>

#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/CMipmapTile.h"
#include "image/TileDump.h"
#include "util/NRECT.h"
#include "util/TaskPool.h"

namespace kiln {
namespace {

template <class Tiles> std::string BandDumpLevel(const Tiles& image)
{
    return std::to_string(image.Width()) + "x" + std::to_string(image.Height()) + ":" + DumpTiles(image);
}

template <class Chain> std::string BandDumpChain(const Chain& chain)
{
    std::string out;
    for (int k = 1; k <= Chain::kLevels; ++k)
        out += BandDumpLevel(*chain.Level(k)) + "|";
    return out;
}

// Pixels of value 1 + something non-zero, so a 1-bit base sets its bits.
template <class Base> void ScatterForBands(Base& base, uint32_t seed)
{
    std::mt19937 rng(seed);
    const int32_t w = base.Width(), h = base.Height();
    // Scattered pixels over the left two thirds; the right third's tiles
    // stay absent except the uniform ones below.
    for (int i = 0; i < w * h / 40; ++i) {
        const int32_t x = int32_t(rng() % uint32_t(w * 2 / 3 + 1)), y = int32_t(rng() % uint32_t(h));
        if constexpr (Base::kIs32)
            base.SetPixel(x, y, (rng() | 0x01000000u));
        else
            base.SetPixel(x, y, static_cast<uint8_t>(1 + rng() % 255));
    }
    // Uniform tiles: one inside, one on the right and one on the bottom
    // edge (partial blocks at the levels), one all zero.
    const int32_t across = base.TilesAcross(), down = base.TilesDown();
    const int32_t spots[4][2]
        = { { across / 2, down / 2 }, { across - 1, down / 3 }, { across / 3, down - 1 }, { across - 1, down - 1 } };
    for (int s = 0; s < 4; ++s) {
        auto* tile = base.GetTile(spots[s][0], spots[s][1]);
        ASSERT_NE(tile, nullptr);
        if constexpr (Base::kIs32)
            tile->Fill(s == 3 ? 0u : 0x80402010u + uint32_t(s));
        else
            tile->Fill(static_cast<uint8_t>(s == 3 ? 0 : 1 + 60 * s));
    }
}

struct TBandCase {
    const char* name;
    int32_t width, height;
};

// One band, one band short of a tile, bands whose last holds a single tile
// row, many bands with odd edges.
const TBandCase kBandCases[] = {
    { "smaller than a tile", 100, 70 },
    { "one band", 300, 900 },
    { "last band of one row", 700, 1025 },
    { "many bands, odd edges", 1301, 3333 },
};

// The case's scattered base and its whole build: ResizeAndBuild when
// gathering, else Rebuild.
template <class Chain, class Base> void BuildWholeChain(Chain& whole, Base& base, const TBandCase& test, bool gather)
{
    base.Resize(test.width, test.height);
    ScatterForBands(base, 7u);
    whole.SetBase(&base);
    whole.Resize();
    if constexpr (requires { whole.ResizeAndBuild(); }) {
        if (gather)
            ASSERT_TRUE(whole.ResizeAndBuild());
        else
            ASSERT_TRUE(whole.Rebuild());
    } else {
        ASSERT_TRUE(whole.Rebuild());
    }
}

// The whole build (gather: ResizeAndBuild, else Rebuild) against the bands
// run backwards on one thread and at once on a pool, each over levels an
// earlier build of other pixels had filled.
template <class Chain, class Base> void ExpectBandsBuildTheWholeChain(bool gather)
{
    CTaskPool pool(4);
    for (const TBandCase& test : kBandCases) {
        SCOPED_TRACE(test.name);
        Base base;
        Chain whole;
        BuildWholeChain(whole, base, test, gather);
        const std::string expected = BandDumpChain(whole);

        Base earlier;
        earlier.Resize(test.width, test.height);
        ScatterForBands(earlier, 11u);
        // Where base has no tile.
        if constexpr (Base::kIs32)
            earlier.SetPixel(test.width - 1, 0, 0xFF000009u);
        else
            earlier.SetPixel(test.width - 1, 0, 9);
        for (int run = 0; run < 2; ++run) {
            Chain banded;
            banded.SetBase(&earlier);
            banded.Resize();
            banded.Rebuild();
            banded.SetBase(&base);
            const int32_t bands = banded.StartBuild(gather);
            ASSERT_GE(bands, 1);
            if (run == 0) {
                for (int32_t b = bands - 1; b >= 0; --b)
                    banded.BuildBand(b);
            } else {
                pool.Run(bands, [&banded](int32_t b, int32_t) { banded.BuildBand(b); });
            }
            banded.BuildRest();
            EXPECT_TRUE(BandDumpChain(banded) == expected) << (run == 0 ? "backwards" : "on the pool");
        }
    }
}

TEST(CMipmapBands, ColourChainByTiles)
{
    ExpectBandsBuildTheWholeChain<CMangaMipmap32, CImageTile32>(false);
}

TEST(CMipmapBands, GreyChainByTilesAndByGathering)
{
    ExpectBandsBuildTheWholeChain<CMangaMipmap8, CImageTile8>(false);
    ExpectBandsBuildTheWholeChain<CMangaMipmap8, CImageTile8>(true);
}

TEST(CMipmapBands, BitChainByTilesAndByGathering)
{
    ExpectBandsBuildTheWholeChain<CMangaMipmap1, CImageTile1>(false);
    ExpectBandsBuildTheWholeChain<CMangaMipmap1, CImageTile1>(true);
}

// Levels 2..N as held, nothing built.
template <class Chain> std::string HeldBelowFirst(const Chain& chain)
{
    std::string out;
    for (int k = 2; k <= Chain::kLevels; ++k)
        out += BandDumpLevel(*chain.HeldLevel(k)) + "|";
    return out;
}

// Built by bands that drop level 1: the levels below it are the whole
// build's and level 1 holds no tile, owed, until it is read, which gives
// the whole build's level 1 (reading a lower level builds nothing). An
// edit refreshed while level 1 is owed gives the chain the same edit gives
// the whole build; levels are kept for undo only once level 1 is there.
template <class Chain, class Base> void ExpectDroppedFirstLevelComesBackWhole(bool gather)
{
    CTaskPool pool(4);
    for (const TBandCase& test : kBandCases) {
        SCOPED_TRACE(test.name);
        Base base;
        Chain whole;
        BuildWholeChain(whole, base, test, gather);
        Chain read, edited;
        for (Chain* chain : { &read, &edited }) {
            chain->SetBase(&base);
            chain->Resize();
            const int32_t bands = chain->StartBuild(gather, false);
            pool.Run(bands, [chain](int32_t b, int32_t) { chain->BuildBand(b); });
            chain->BuildRest();
            EXPECT_TRUE(chain->IsFirstLevelOwed());
            EXPECT_EQ(chain->HeldLevel(1)->CountTiles(), 0);
            EXPECT_TRUE(HeldBelowFirst(*chain) == HeldBelowFirst(whole));
        }
        std::as_const(read).Level(Chain::kLevels);
        std::as_const(read).Level(2);
        EXPECT_TRUE(read.IsFirstLevelOwed());
        EXPECT_TRUE(BandDumpChain(read) == BandDumpChain(whole));
        EXPECT_FALSE(read.IsFirstLevelOwed());

        // A pixel set in the right third, where the base had no tile, and
        // its tile refreshed as an edit refreshes it.
        const int32_t x = test.width - 3, y = test.height / 2 + 1;
        NRECT grid(x, y, 1, 1);
        grid.ExpandToGridSquare(128);
        typename Chain::TKept kept;
        EXPECT_FALSE(edited.Keep(grid.x, grid.y, grid.width, grid.height, kept));
        if constexpr (Base::kIs32)
            base.SetPixel(x, y, 0x7F306090u);
        else
            base.SetPixel(x, y, static_cast<uint8_t>(77));
        ASSERT_TRUE(whole.UpdateRect(grid.x, grid.y, grid.width, grid.height, Chain::kLevels));
        ASSERT_TRUE(edited.UpdateRect(grid.x, grid.y, grid.width, grid.height, Chain::kLevels));
        EXPECT_FALSE(edited.IsFirstLevelOwed());
        EXPECT_TRUE(BandDumpChain(edited) == BandDumpChain(whole));
        EXPECT_TRUE(edited.Keep(grid.x, grid.y, grid.width, grid.height, kept));
    }
}

TEST(CMipmapBands, DroppedFirstLevelOfAColourChainComesBackWhole)
{
    ExpectDroppedFirstLevelComesBackWhole<CMangaMipmap32, CImageTile32>(false);
}

TEST(CMipmapBands, DroppedFirstLevelOfGreyAndBitChainsComesBackWhole)
{
    ExpectDroppedFirstLevelComesBackWhole<CMangaMipmap8, CImageTile8>(false);
    ExpectDroppedFirstLevelComesBackWhole<CMangaMipmap8, CImageTile8>(true);
    ExpectDroppedFirstLevelComesBackWhole<CMangaMipmap1, CImageTile1>(true);
}

TEST(CMipmapBands, WithoutBaseNothingIsBuilt)
{
    CMangaMipmap32 chain;
    EXPECT_EQ(chain.StartBuild(false), 0);
    chain.BuildBand(0);
    chain.BuildRest();
    EXPECT_EQ(chain.Level(1)->CountTiles(), 0);
}

// Assign on a pool copies what Assign copies: size, tiles (an all-zero one
// included) and absent tiles, over an image that held other tiles.
TEST(CImageTileAssign, OnAPoolCopiesWhatAssignCopies)
{
    CTaskPool pool(3);
    CImageTile32 source;
    source.Resize(2000, 1500);
    ScatterForBands(source, 5u);
    CImageTile32 serial, pooled;
    pooled.Resize(300, 300);
    pooled.SetPixel(10, 10, 0xFF00FF00u);
    serial.Assign(source);
    pooled.Assign(source, pool);
    EXPECT_GT(source.CountTiles(), 40);
    EXPECT_TRUE(BandDumpLevel(pooled) == BandDumpLevel(serial));
    EXPECT_TRUE(BandDumpLevel(pooled) == BandDumpLevel(source));
    pooled.Assign(pooled, pool);
    EXPECT_TRUE(BandDumpLevel(pooled) == BandDumpLevel(source));
}

} // namespace
} // namespace kiln
