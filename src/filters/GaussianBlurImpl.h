#pragma once
// What the sources of the Gaussian blur share: the kernel and each line's
// divisors (GaussianBlur_Kernel.cpp), the row kernels of the passes and
// the sweep, built for the baseline processor, AVX2 and AVX-512
// (GaussianBlur_Rows.cpp), the two separable passes
// (GaussianBlur_Passes.cpp) and the one-sweep road without a mask
// (GaussianBlur_Sweep.cpp). Included by those sources and GaussianBlur.cpp
// only.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "filters/FilterKernel.h"
#include "filters/GaussianBlurBuilds.h"
#include "image/CImageTileFwd.h"
#include "image/TFilterScope.h"

namespace kiln::gauss {

constexpr int32_t kTile = 128;
// Values of the vertical pass filtered side by side: the channel planes of
// 32 columns of 32-bit pixels or of 128 columns of 8-bit ones make one run
// that every tap adds to at once.
constexpr int32_t kLanes = 128;
template <class P> constexpr int32_t kStripOf = sizeof(P) == 4 ? kLanes / 4 : kLanes;
// Outputs of the horizontal pass accumulated at once, so the sums stay in
// the first-level cache while the taps go over them.
constexpr int32_t kChunk = 512;

// Every hot loop runs over whole blocks of kBlock values with a fixed trip
// count, which the compiler vectorises at -O2; the buffers are padded so a
// line's last block reads zeros and writes scratch.
constexpr int32_t kBlock = 16;
// The 32-bit sums add up blocks of twice kBlock values: each tap's reads
// and weight are found once for more sums, which stay in registers as two
// arrays (one array as long the compiler keeps in memory). Rows and
// planes the sums read are written as far.
constexpr int32_t kWideBlock = 2 * kBlock;
// The AVX-512 build sums blocks twice as wide again: the compiler sizes a
// loop's vectors by its narrowest values, and only 32 16-bit reads a tap
// fill a 512-bit vector (the narrower builds keep their sums in registers
// only as kWideBlock). Lines are read and written in whole blocks of it.
constexpr int32_t kWidestBlock = 2 * kWideBlock;
// The 32-bit blur takes its road per block of this many pixels: where
// every tap of the block's windows holds one alpha a, a x the weight over
// the weight is a and the alpha of each tap cancels from the colour's
// quotient, so each channel is the plain 8-bit blur of its values (alpha
// included), the pixels' bytes blurred as they lie, taps four apart. A
// window of alpha 0 gives 0, as the alpha-weighted sums do. Blocks whose
// windows mix alphas weight the colour by alpha.
constexpr int32_t kAlphaBlock = kWidestBlock;
// A block's one alpha where its pixels differ in alpha.
constexpr uint16_t kMixedAlpha = 0xffff;

// The one alpha of the n pixels of a block (kAlphaBlock of them but at a
// line's end), or kMixedAlpha. Whole blocks go through a loop of a fixed
// count, which vectorises.
inline uint16_t BlockAlpha(const uint32_t* __restrict px, int32_t n)
{
    const uint32_t alpha = px[0] >> 24;
    // Where alpha changes every few pixels, the ends mostly differ.
    if (px[n - 1] >> 24 != alpha)
        return kMixedAlpha;
    uint32_t differ = 0;
    if (n == kAlphaBlock)
        for (int32_t k = 0; k < kAlphaBlock; ++k)
            differ |= (px[k] >> 24) ^ alpha;
    else
        for (int32_t k = 0; k < n; ++k)
            differ |= (px[k] >> 24) ^ alpha;
    return differ == 0 ? static_cast<uint16_t>(alpha) : kMixedAlpha;
}

// Calls each(first, end, one) for the runs of blocks first .. end - 1 of
// one[0 .. blocks) that are all one-alpha or all not.
template <class Each> inline void ForRuns(const uint8_t* one, int32_t blocks, Each each)
{
    for (int32_t first = 0; first < blocks;) {
        int32_t end = first + 1;
        while (end < blocks && one[end] == one[first])
            ++end;
        each(first, end, one[first] != 0);
        first = end;
    }
}

// The 8-bit passes sum in 16-bit lanes, twice as many a vector: blocks of
// twice the values keep as many vectors busy.
constexpr int32_t kBlock8 = 2 * kBlock;
// The largest weight of the taps for which an 8-bit quotient may come
// from a float reciprocal (see QuotientF).
constexpr int64_t kFloatExactWeight = 10000;

constexpr int32_t RoundUp(int32_t n, int32_t step)
{
    return (n + step - 1) / step * step;
}

// The kernel of one radius: w(i) = trunc(64 exp(-i^2 / 2r^2)) for i = 0 ..
// trunc(3r). Taps farther than the image is long can never count, so the
// reach is capped there, which also bounds the table for huge radii; the
// outer weights that truncate to 0 add nothing and are dropped.
struct TKernel {
    std::vector<int32_t> w;
    int32_t reach = 0;
    // The sum of every weight: no window holds more.
    int64_t total = 0;
};

TKernel MakeKernel(double r, int32_t longestSide);

// What one line of length len uses: the reach cut to the line, and for each
// position the reciprocal of the weight of the taps inside the line (the
// border leaves the outer taps out, weights and all).
struct TLine {
    int32_t len = 0;
    int32_t reach = 0;
    std::vector<double> inverseWeight;
    // 8-bit lines: the same reciprocals as floats, when every weight is at
    // most kFloatExactWeight (otherwise empty, and the doubles divide).
    std::vector<float> inverseWeightF;
    // The same for the bytes of a row of 32-bit pixels, four a position
    // (empty where inverseWeightF is).
    std::vector<float> inverseWeightF4;
    // 8-bit lines: where each group of taps ends (one past its last tap;
    // the centre starts the first). A group's products, at most 255 times
    // its weight, fit 16 bits.
    std::vector<int32_t> groupEnds;
    // 32-bit lines of a long reach: the weights as steps, step j adding
    // stepWeight[j] to every tap i <= stepReach[j]. Far fewer steps than
    // taps, each a window sum from running sums (empty: taps one by one).
    std::vector<int32_t> stepReach, stepWeight;
    // 8-bit lines whose sums fit 16 bits: for each position a multiplier
    // and shift that divide every sum by the position's weight exactly
    // (see FindMagic), multiplier 0 where none does (otherwise empty).
    std::vector<uint16_t> magic;
    std::vector<uint8_t> magicShift;
    // Whether the taps weigh at most 257 in all, so a 32-bit blur's alpha
    // sums (at most 255 x the weight) fit 16 bits.
    bool alpha16 = false;
};

TLine MakeLine(const TKernel& k, int32_t len);

// The kernel with its weights divided by their greatest common divisor.
// Every sum of products and every sum of weights a quotient divides
// shrinks by the same factor, so the quotients stay as they were, while
// the 8-bit sums fit fewer groups of 16-bit lanes (at radius 2, whose
// weights are all even, one instead of two).
TKernel Reduced(const TKernel& kernel);

// run[j + 1] = run[j] + plane[j] for j < n, each of the count lanes apart
// (step apart in memory, lanes side by side).
inline void RunningSums(
    const uint16_t* __restrict plane, ptrdiff_t n, ptrdiff_t step, int32_t lanes, uint32_t* __restrict run)
{
    for (int32_t l = 0; l < lanes; ++l)
        run[l] = 0;
    for (ptrdiff_t j = 0; j < n; ++j) {
        const uint16_t* __restrict in = plane + j * step;
        const uint32_t* __restrict before = run + j * step;
        uint32_t* __restrict after = run + (j + 1) * step;
        for (int32_t l = 0; l < lanes; ++l)
            after[l] = before[l] + in[l];
    }
}

// A 32-bit pixel's alpha and its colour channels weighted by it (at most
// 255 x 255, so 16 bits hold each): the sums of the blur are plain sums of
// these. count is a multiple of Block.
template <int32_t Block = kBlock>
inline void Premultiply(const uint32_t* __restrict px, int32_t count, uint16_t* __restrict a, uint16_t* __restrict r,
    uint16_t* __restrict g, uint16_t* __restrict b)
{
    for (int32_t block = 0; block < count; block += Block)
        for (int32_t k = block; k < block + Block; ++k) {
            const uint32_t p = px[k];
            const uint32_t alpha = p >> 24;
            a[k] = static_cast<uint16_t>(alpha);
            r[k] = static_cast<uint16_t>(alpha * ((p >> 16) & 0xff));
            g[k] = static_cast<uint16_t>(alpha * ((p >> 8) & 0xff));
            b[k] = static_cast<uint16_t>(alpha * (p & 0xff));
        }
}

// One horizontal line. 32 bits: in holds reach zeros, the len pixels and
// zeros up to the next chunk and reach more, planes the channel planes (each PlaneLength long: reach
// zeros, the line padded to whole chunks, reach zeros). 8 bits: in itself
// is laid out as such a plane, and the taps read it directly.
template <class P, class Acc> struct TRowWork {
    const TLine* line;
    const int32_t* w;
    const P* in;
    P* out;
    uint16_t* planes;
    Acc* acc;
    // 32 bits with steps: each plane's running sums, PlaneLength + 1 apart.
    uint32_t* run;
    // 32 bits, where set: out's channel planes as Premultiply makes them,
    // ringStride values apart (the one-sweep road's ring).
    uint16_t* ring = nullptr;
    ptrdiff_t ringStride = 0;
    // Set by the AVX-512 build: the sums go in blocks of kWidestBlock.
    bool widest = false;
};

inline ptrdiff_t PlaneLength(const TLine& line)
{
    return RoundUp(line.len, kChunk) + 2 * ptrdiff_t { line.reach };
}

// Output row r of a strip of the vertical pass: row is the strip's row r
// with reach rows before and after it (zeros past the strip's ends and its
// width). 32 bits: each row holds the channels' planes, runs of kStripOf
// values one after another; 8 bits: the pixels themselves.
template <class P, class Acc> struct TColumnWork {
    using In = std::conditional_t<sizeof(P) == 4, uint16_t, uint8_t>;
    const TLine* line;
    const int32_t* w;
    const In* row;
    int32_t r;
    Acc* acc;
    P* out;
    // 32 bits with steps: the running sums at the row, rows kLanes apart.
    const uint32_t* run;
    bool widest = false; // as in TRowWork
};

// One output row of the 8-bit blur down a window of rows: rows[-reach ..
// reach] are the rows around it (each at least len rounded up to a chunk
// long), r its place on the vertical line.
struct TWindowWork {
    const TLine* line;
    const int32_t* w;
    const uint8_t* const* rows;
    int32_t len;
    int32_t r;
    int32_t* acc;
    uint8_t* out;
};

// Pixels p0 .. p1 - 1 (whole blocks of kAlphaBlock) of one output row of
// the 32-bit blur down a window of rows: planes[-reach .. reach] are the
// rows around it blurred across, as their four channel planes of
// Premultiply, planeStride values apart, and pixels[-reach .. reach] the
// same rows' pixels; r its place on the vertical line. FilterWindowRow32
// weights colour by alpha; FilterWindowOneAlpha32, for blocks whose taps
// down all hold one alpha, blurs the pixels' bytes. Each is a kernel of its
// own: inlined into one, the sums of the first kept too few of their
// pointers in registers.
struct TWindowWork32 {
    const TLine* line;
    const int32_t* w;
    const uint16_t* const* planes;
    const uint8_t* const* pixels;
    ptrdiff_t planeStride;
    int32_t p0, p1;
    int32_t r;
    int32_t* acc;
    uint32_t* out;
    bool widest = false; // as in TRowWork
};

// The row kernels, each built for the baseline processor, AVX2 and AVX-512
// (GaussianBlur_Rows.cpp); Choose gives the build TakenBuild names.
template <class Job> using Kernel = void (*)(Job);
template <auto Body, class Job> Kernel<Job> Choose();
EGaussianBuild TakenBuild();
template <class P, class Acc> void FilterRow(TRowWork<P, Acc> job);
template <class P, class Acc> void FilterColumnRow(TColumnWork<P, Acc> job);
void FilterWindowRow(TWindowWork job);
void FilterWindowRow32(TWindowWork32 job);
void FilterWindowOneAlpha32(TWindowWork32 job);

// The first rows of the tiles of one tile row (null where a tile is
// absent), looked up once for the rows of a band in place of once a row.
// Tiles stay where they are while an image lives, so the rows do too.
template <class P> struct TTileRow {
    int32_t tileRow = -1;
    std::vector<P*> first; // by tile column
};

// Fills tiles with tile row tileRow of image, unless it holds it already.
template <class Tiles, class P> void LookUpTileRow(Tiles& image, int32_t tileRow, TTileRow<P>& tiles)
{
    if (tiles.tileRow == tileRow)
        return;
    tiles.tileRow = tileRow;
    tiles.first.assign(static_cast<size_t>(image.TilesAcross()), nullptr);
    for (int32_t column = 0; column < image.TilesAcross(); ++column)
        if (const auto* tile = image.FindTile(column, tileRow))
            tiles.first[static_cast<size_t>(column)] = const_cast<P*>(tile->Data());
}

// Pixels x0 .. x1 - 1 of row y, absent tiles as zeros, through tiles,
// which it looks up for row y's tile row. Read straight from the tiles, so
// workers need no row buffer of the image.
template <class Tiles, class P>
void GatherRow(const Tiles& image, TTileRow<P>& tiles, int32_t x0, int32_t x1, int32_t y, P* out)
{
    LookUpTileRow(image, y / kTile, tiles);
    for (int32_t x = x0; x < x1;) {
        const int32_t column = x / kTile;
        const int32_t end = std::min(x1, (column + 1) * kTile);
        if (const P* first = tiles.first[static_cast<size_t>(column)]) {
            const P* row = first + static_cast<size_t>(y % kTile) * kTile;
            std::copy(row + x % kTile, row + x % kTile + (end - x), out + (x - x0));
        } else {
            std::fill(out + (x - x0), out + (end - x0), P { 0 });
        }
        x = end;
    }
}

// Row y's piece of tile column column through tiles (held for y's tile
// row), made when make is set and the tile is absent; null where absent.
template <class Tiles, class P> P* TileRowFor(Tiles& image, TTileRow<P>& tiles, int32_t column, int32_t y, bool make)
{
    P*& first = tiles.first[static_cast<size_t>(column)];
    if (!first && make && image.GetOrCreateTile(column, y / kTile))
        first = image.FindTileRow(column, y / kTile * kTile);
    return first ? first + static_cast<size_t>(y % kTile) * kTile : nullptr;
}

// Stores values of pixels x0 .. x1 - 1 of row y through tiles, which it
// looks up for row y's tile row; a tile is made only for a piece holding a
// non-zero value. A worker stores only into tiles no other worker touches.
template <class Tiles, class P>
void StoreRow(Tiles& image, TTileRow<P>& tiles, int32_t x0, int32_t x1, int32_t y, const P* values)
{
    LookUpTileRow(image, y / kTile, tiles);
    for (int32_t x = x0; x < x1;) {
        const int32_t column = x / kTile;
        const int32_t end = std::min(x1, (column + 1) * kTile);
        const P* from = values + (x - x0);
        const bool any = tiles.first[static_cast<size_t>(column)] || !AllZero(from, end - x);
        if (P* row = TileRowFor(image, tiles, column, y, any))
            std::copy(from, from + (end - x), row + x % kTile);
        x = end;
    }
}

// The passes for 32-bit pixels with 32- and 64-bit sums and for 8-bit ones
// with 32-bit sums (GaussianBlur_Passes.cpp). Each pass, and the window
// pass, is false when it was stopped or a band failed (RunBands).
template <class Tiles, class Acc>
bool HorizontalPass(
    TFilterScope& scope, const TFilterSpan& span, const TKernel& kernel, const Tiles& source, Tiles& intermediate);
template <class Tiles, class Acc>
bool VerticalPass(
    TFilterScope& scope, const TFilterSpan& span, const TKernel& kernel, const Tiles& intermediate, Tiles& destination);

// The longest reach the blur without a mask takes through a window of
// rows (WindowPass), radius 11.4: the rows within reach of a band's
// edges are filtered across ahead of the others and stored once more,
// up to half of a band's 128 rows.
constexpr int32_t kWindowReach = 32;
static_assert(2 * kWindowReach <= kTile);

bool WindowPass(TFilterScope& scope, const TFilterSpan& span, const TKernel& unreduced, const CImageTile8& source,
    CImageTile8& destination);
bool WindowPass(TFilterScope& scope, const TFilterSpan& span, const TKernel& unreduced, const CImageTile32& source,
    CImageTile32& destination);

} // namespace kiln::gauss
