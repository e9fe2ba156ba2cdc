#include "brush/DabKernels.h"

#include "brush/DabGeometry.h"
#include "image/PixelScan.h"
#include "image/RowBlocks.h"

#include <algorithm>

namespace kiln {

namespace {

using namespace dab_detail;

// The colour channels of pixel mixed towards colour c at strength a
// (0..255) times c's alpha, the pixel's alpha kept: every sum stays below
// 2^16.
inline uint32_t MixColour(uint32_t pixel, uint32_t c, uint32_t a)
{
    const uint32_t m = (c >> 24) * a + 1;
    const uint32_t k = (m + (m >> 8)) >> 8;
    uint32_t out = pixel & 0xff000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t q = ((c >> shift) & 0xff) * k + ((pixel >> shift) & 0xff) * (255 - k) + 1;
        out |= ((q + (q >> 8)) >> 8) << shift;
    }
    return out;
}

// Writes colour c with strength a (1..255) into pixel P, integer arithmetic
// throughout.
inline void WriteColour(uint32_t& pixel, uint32_t c, int64_t a, bool writeAlpha)
{
    const int64_t cA = c >> 24;
    const int64_t pA = pixel >> 24;
    auto mixColour = [&] {
        if (cA == 255 && a == 255) {
            pixel = (pixel & 0xff000000u) | (c & 0x00ffffffu);
            return;
        }
        pixel = MixColour(pixel, c, static_cast<uint32_t>(a));
    };
    if (!writeAlpha) {
        if (cA != 0)
            mixColour();
        return;
    }
    if (pA == 0) {
        pixel = c;
        if (a != 255)
            pixel = (c & 0x00ffffffu) | static_cast<uint32_t>(cA * a / 255) << 24;
        return;
    }
    if (cA == 255 && a == 255) {
        pixel = c;
        return;
    }
    if (pA == 255) {
        mixColour();
        return;
    }
    const int64_t sa = cA * a;
    const int64_t da = pA * 255;
    const int64_t k = Div255(sa);
    const int64_t j = Div255(da);
    const int64_t t = sa + da - k * j;
    if (t == 0)
        return;
    // A stroke mostly lays its colour over itself: each channel equal in
    // pixel and colour is kept, so only the alpha changes.
    if (((pixel ^ c) & 0x00ffffffu) == 0) {
        pixel = (c & 0x00ffffffu) | static_cast<uint32_t>(Div255(t)) << 24;
        return;
    }
    const int64_t w = (255 - k) * j;
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int64_t p = (pixel >> shift) & 0xff;
        const int64_t s = (c >> shift) & 0xff;
        const int64_t v = p == s ? p : (p * w + s * sa) / t;
        out |= static_cast<uint32_t>(v) << shift;
    }
    pixel = out | static_cast<uint32_t>(Div255(t)) << 24;
}

// WriteColour for the edge pixels of a short hard row, most of which lie
// on opaque pixels (a stroke's earlier dabs), where it is the colour mix:
// that case inline in 32 bits, the others through WriteColour.
inline void WriteEdgeColour(uint32_t& pixel, uint32_t c, uint32_t a, bool writeAlpha)
{
    const uint32_t cA = c >> 24;
    if ((pixel >> 24) != 255 || cA == 0 || (writeAlpha && cA == 255 && a == 255)) {
        WriteColour(pixel, c, a, writeAlpha);
        return;
    }
    pixel = MixColour(pixel, c, a);
}

constexpr int32_t kBlock = 16;

// The block kernels run every step for every pixel and choose the cases by
// masks, so their loops have no branches to keep them from the vectoriser.
inline uint32_t Mask(bool b)
{
    return 0u - static_cast<uint32_t>(b);
}

inline uint32_t Select(uint32_t mask, uint32_t yes, uint32_t no)
{
    return (yes & mask) | (no & ~mask);
}

// Div255 in 32 bits.
inline int32_t Div255i(int32_t q)
{
    return ((q + 1) + ((q + 1) >> 8)) >> 8;
}

// One colour channel of WriteColour's mix at factor k, in 16 bits: the sum
// is at most 255 x 255 + 1 and its rounding step at most 65280.
inline uint16_t MixLane(uint16_t c, uint16_t p, uint16_t k)
{
    const uint16_t q = static_cast<uint16_t>(c * k + p * (255 - k) + 1);
    return static_cast<uint16_t>(static_cast<uint16_t>(q + (q >> 8)) >> 8);
}

// WriteColour of colour c at the strengths a over a block of pixels d, for
// the pixels where it is the colour mix: all of them when the alpha is
// protected, the opaque ones otherwise. The mix needs no case of its own
// for strength 0 (factor 0 gives the pixel) or for an opaque colour at 255
// (factor 255 gives the colour), so the block is plain loops in 16-bit
// lanes. The other pixels are left as they are; true when one of them has
// a strength, for OverColourBlock to take it.
bool MixColourBlock(uint32_t* __restrict d, const uint16_t* __restrict a, uint32_t c, bool writeAlpha)
{
    const uint16_t cA = static_cast<uint16_t>(c >> 24);
    uint16_t k[kBlock];
    for (int32_t j = 0; j < kBlock; ++j) {
        const uint16_t m = static_cast<uint16_t>(cA * a[j] + 1);
        k[j] = static_cast<uint16_t>(static_cast<uint16_t>(m + (m >> 8)) >> 8);
    }
    // The pixels as 16-bit words, green and blue in the first of each pair,
    // alpha and red in the second, so every lane keeps its place.
    using Word = uint16_t __attribute__((may_alias));
    Word* dw = reinterpret_cast<Word*>(d);
    const uint16_t c0 = c & 255, c1 = (c >> 8) & 255, c2 = (c >> 16) & 255;
    // Written alpha: only opaque pixels mix here.
    const uint16_t open = writeAlpha ? 0x00ff : 0xffff;
    uint16_t rest = 0;
    for (int32_t j = 0; j < kBlock; ++j) {
        const uint16_t w0 = dw[2 * j], w1 = dw[2 * j + 1];
        const uint16_t n0 = static_cast<uint16_t>(MixLane(c0, w0 & 255, k[j]) | MixLane(c1, w0 >> 8, k[j]) << 8);
        const uint16_t n1 = static_cast<uint16_t>(MixLane(c2, w1 & 255, k[j]) | (w1 & 0xff00));
        const uint16_t skip = static_cast<uint16_t>(static_cast<uint16_t>(w1 | open) >> 8 == 255 ? 0 : 0xffff);
        rest |= static_cast<uint16_t>(skip & a[j]);
        dw[2 * j] = static_cast<uint16_t>((n0 & ~skip) | (w0 & skip));
        dw[2 * j + 1] = static_cast<uint16_t>((n1 & ~skip) | (w1 & skip));
    }
    return rest != 0;
}

// WriteColour's composite quotients (p w + s sa) / t are channel values
// (0..255) with numerators below 2^26 and denominators 1..130050. Taken as
// the numerator times 1 / t in double precision, a quotient is off by a few
// parts in 2^52 at most, while one that is not whole lies at least 1/130050
// below the next integer: adding 2^-20 lifts a whole quotient that came out
// a hair low back onto its integer and leaves every other one below the
// next, so truncation gives the integer quotient exactly.
constexpr double kQuotientNudge = 1.0 / (1 << 20);

// The composite's colour channels of every pixel of the block, alpha from
// outA. With pixel alpha pA, WriteColour's da = 255 pA has Div255 pA, so
// its weights are w = (255 - k) pA and t = sa + w.
void QuotientBlock(const uint32_t* __restrict d, uint32_t c, const uint16_t* __restrict a,
    const uint16_t* __restrict outA, uint32_t* __restrict out)
{
    const int32_t cA = static_cast<int32_t>(c >> 24);
    for (int32_t j = 0; j < kBlock; ++j) {
        const int32_t sa = cA * a[j];
        const int32_t w = (255 - Div255i(sa)) * static_cast<int32_t>(d[j] >> 24);
        const int32_t t = sa + w;
        const double inverse = 1.0 / static_cast<double>(t + (t == 0));
        const auto channel = [&](int shift) {
            const uint32_t p = (d[j] >> shift) & 255;
            const uint32_t s = (c >> shift) & 255;
            const int32_t num = static_cast<int32_t>(p) * w + static_cast<int32_t>(s) * sa;
            const double q = static_cast<double>(num) * inverse + kQuotientNudge;
            const uint32_t v = static_cast<uint32_t>(static_cast<int32_t>(q));
            return Select(Mask(p == s), p, v) << shift;
        };
        out[j] = channel(0) | channel(8) | channel(16) | static_cast<uint32_t>(outA[j]) << 24;
    }
}

// WriteColour of colour c at the strengths a over the block's pixels that
// MixColourBlock leaves (alpha written, pixel not opaque), the others kept.
// A channel equal in pixel and colour is kept as WriteColour keeps it; t = 0
// keeps the pixel. The alphas go in 16-bit lanes: sa = cA a and
// t = sa + (255 - Div255 sa) pA are at most 65279.
void OverColourBlock(uint32_t* __restrict d, const uint16_t* __restrict a, uint32_t c)
{
    const uint16_t cA = static_cast<uint16_t>(c >> 24);
    uint16_t t[kBlock], outA[kBlock], freshA[kBlock];
    for (int32_t j = 0; j < kBlock; ++j) {
        const uint16_t pA = static_cast<uint16_t>(d[j] >> 24);
        const uint16_t sa = static_cast<uint16_t>(cA * a[j]);
        t[j] = static_cast<uint16_t>(sa + pA * (255 - Div255w(sa)));
        outA[j] = Div255w(t[j]);
        freshA[j] = static_cast<uint16_t>(sa / 255);
    }
    // A stroke mostly lays its colour over itself: where every pixel to
    // change already holds the colour's red, green and blue, each channel
    // keeps its value (p = s) and only the alpha changes.
    uint32_t differs = 0;
    for (int32_t j = 0; j < kBlock; ++j)
        differs |= (d[j] ^ c) & 0x00ffffffu & Mask(a[j] != 0 && (d[j] >> 24) != 255);
    const uint32_t clear = c & 0x00ffffffu;
    uint32_t out[kBlock];
    if (differs == 0) {
        for (int32_t j = 0; j < kBlock; ++j)
            out[j] = clear | static_cast<uint32_t>(outA[j]) << 24;
    } else {
        QuotientBlock(d, c, a, outA, out);
    }
    const uint32_t solid = Mask(cA == 255);
    for (int32_t j = 0; j < kBlock; ++j) {
        const uint32_t p = d[j];
        const uint32_t pA = p >> 24;
        const uint32_t full = Mask(a[j] == 255);
        const uint32_t fresh = Select(full, c, clear | static_cast<uint32_t>(freshA[j]) << 24);
        uint32_t v = Select(Mask(t[j] == 0), p, out[j]);
        v = Select(solid & full, c, v);
        v = Select(Mask(pA == 0), fresh, v);
        d[j] = Select(Mask(a[j] == 0 || pA == 255), p, v);
    }
}

// WriteColour of colour c at the strengths a over the w pixels d. Short
// rows go pixel by pixel, longer ones a block at a time, a block at full
// strength of an opaque colour as a plain store, and the rest after the
// whole blocks pixel by pixel: padded copies of it would stall the block's
// wide loads on their narrow stores. Under a soft dab every pixel mixes, so
// a row of one block is long; a hard dab's row is a run at full strength
// between a few edge pixels, which alone cost anything pixel by pixel, so
// its rows are long from two blocks on.
inline void WriteColourRowBody(uint32_t* d, const uint16_t* a, int32_t w, uint32_t c, bool writeAlpha, bool soft)
{
    const bool storable = writeAlpha && (c >> 24) == 255;
    // A covered pixel of an opaque colour becomes the colour, whatever it
    // held: the store WriteColour would end in.
    const auto pixels = [&](int32_t from) {
        for (int32_t x = from; x < w; ++x) {
            if (storable && a[x] == 255)
                d[x] = c;
            else if (a[x] != 0)
                WriteColour(d[x], c, a[x], writeAlpha);
        }
    };
    if (w < (soft ? kBlock : 2 * kBlock)) {
        pixels(0);
        return;
    }
    const auto block = [&](uint32_t* bd, const uint16_t* ba) {
        uint16_t any = 0, all = 255;
        for (int32_t j = 0; j < kBlock; ++j) {
            any |= ba[j];
            all &= ba[j];
        }
        if (any == 0)
            return;
        if (storable && all == 255) {
            std::fill_n(bd, kBlock, c);
            return;
        }
        // Under a soft dab few pixels are opaque yet: a block without one
        // needs only the composite.
        uint32_t opaque = writeAlpha ? 0 : 0xff000000u;
        for (int32_t j = 0; j < kBlock; ++j)
            opaque |= bd[j] & Mask((bd[j] >> 24) == 255);
        if (opaque == 0 || MixColourBlock(bd, ba, c, writeAlpha))
            OverColourBlock(bd, ba, c);
    };
    const int32_t whole = w - w % kBlock;
    for (int32_t i = 0; i < whole; i += kBlock)
        block(d + i, a + i);
    pixels(whole);
}

// The row writer is built twice, like the row operations: for the baseline
// and for AVX2, whose wider lanes take a block in half the steps. The
// arithmetic is integer (the quotients' doubles are exact to well within
// their nudge either way), so both give the same pixels.
void WriteColourRow(uint32_t* d, const uint16_t* a, int32_t w, uint32_t c, bool writeAlpha, bool soft)
{
    row_blocks::Dispatch<WriteColourRowBody>(d, a, w, c, writeAlpha, soft);
}

// Runs write(pixels, from, to) over the pieces of columns [from, to) of
// row y that lie in one tile each: in the tile's own memory where it
// exists; elsewhere over zeros, stored (the tile made) only when the piece
// then holds a set bit, as WriteSpan stores a row buffer's piece.
template <class Write> void ForEachTilePiece(CImageTile32& target, int32_t y, int32_t from, int32_t to, Write write)
{
    constexpr int32_t side = CImageTile32::kTileSide;
    uint32_t aside[side];
    for (int32_t x = from; x < to;) {
        const int32_t c = x / side, end = std::min(to, (c + 1) * side);
        if (uint32_t* row = target.FindTileRow(c, y)) {
            write(row + (x - c * side), x, end);
        } else {
            const size_t n = static_cast<size_t>(end - x);
            std::fill_n(aside, n, 0u);
            write(aside, x, end);
            if (!AllWordsEqual(aside, n, 0))
                if (CImage32* tile = target.GetTile(c, y / side))
                    std::copy_n(aside, n, tile->PixelPtr(x - c * side, y % side));
        }
        x = end;
    }
}

// A soft dab without pattern whose rows go by rows (ByRows): each row is
// worked on only over the columns within the profile's reach, in the tiles
// where they lie. Without selection or stipple the strengths are the shared
// table's row itself.
template <bool Sel>
void StampSoftRows(CImageTile32& target, const TDabGeometry& g, TSelectionRow& sel, const int32_t* profile,
    const TDabParam32& o, bool writeAlpha)
{
    const int32_t x0 = g.box.x, w = g.box.width;
    const bool tableRows = !Sel && !o.stipple && !g.small && g.strengths;
    for (int32_t y = g.box.y; y < g.box.y + g.box.height; ++y) {
        if (Sel && !sel.Load(x0, y, w))
            continue;
        int32_t from = x0, to = x0 + w;
        if (!g.small && !g.SoftColumns(y, from, to))
            continue;
        const uint16_t* a = nullptr;
        if (tableRows) {
            // Within reach, so within the table's width (SoftColumns).
            a = g.strengths->Row(std::abs(int64_t { y } - g.tcy)) + (int64_t { from } - g.tcx);
        } else {
            uint16_t* row = StrengthRow(to - from);
            DabRowStrengths<true, Sel>(
                g, profile, sel, from, to, y, 32 * int64_t { y } - g.c32y, o.alpha, o.antiAlias, o.stipple, row);
            a = row;
        }
        ForEachTilePiece(target, y, from, to, [&](uint32_t* pixels, int32_t f, int32_t e) {
            WriteColourRow(pixels, a + (f - from), e - f, o.color, writeAlpha, true);
        });
    }
}

} // namespace

bool StampDab32(CImageTile32& target, const CImageTile8* selection, int32_t selOffsetX, int32_t selOffsetY, double cx,
    double cy, double r, const TDabParam32& o)
{
    TDabGeometry g;
    if (!g.Make(target.Width(), target.Height(), cx, cy, r, o.supersample))
        return false;
    const bool soft = o.softProfile != 0;
    const int32_t* profile = soft ? SoftProfileFor(r, o.alpha, o.softness).data() : nullptr;
    if (soft)
        g.strengths = &TSoftStrengths::For(profile, g.softLimit);
    const bool pattern = o.pattern32 || o.pattern8 || o.pattern1;
    const bool writeAlpha = o.writeAlpha != 0;
    TSelectionRow sel(selection, selOffsetX, selOffsetY);
    if (soft && !pattern && ByRows(g, o.stipple)) {
        if (selection)
            StampSoftRows<true>(target, g, sel, profile, o, writeAlpha);
        else
            StampSoftRows<false>(target, g, sel, profile, o, writeAlpha);
        return true;
    }
    const int32_t x0 = g.box.x, x1 = g.box.x + g.box.width;
    DispatchDab(soft, selection != nullptr, [&]<bool Soft, bool Sel>() {
        ForEachDabSpan(target, g, sel, [&](uint32_t* span, int32_t y, int64_t dy) {
            if constexpr (!Soft) {
                if (!pattern && !o.stipple && !g.small && x1 - x0 < 2 * kBlock) {
                    // An opaque colour at 255 is a plain store.
                    const bool storable = writeAlpha && (o.color >> 24) == 255;
                    HardRowStrengths<Sel>(
                        g, sel, x0, x1, y, dy, o.alpha, o.antiAlias,
                        [&](int32_t x, int64_t a) {
                            if (storable && a == 255)
                                span[x - x0] = o.color;
                            else if (a != 0)
                                WriteEdgeColour(span[x - x0], o.color, static_cast<uint32_t>(a), writeAlpha);
                        },
                        [&](int32_t from, int32_t to) {
                            if (!storable || o.alpha != 255)
                                return false;
                            std::fill(span + (from - x0), span + (to - x0), o.color);
                            return true;
                        });
                    return;
                }
            }
            if (!pattern && ByRows(g, o.stipple)) {
                uint16_t* a = StrengthRow(x1 - x0);
                DabRowStrengths<Soft, Sel>(g, profile, sel, x0, x1, y, dy, o.alpha, o.antiAlias, o.stipple, a);
                WriteColourRow(span, a, x1 - x0, o.color, writeAlpha, Soft);
                return;
            }
            const TRowChords chords(g, y);
            for (int32_t x = x0; x < x1; ++x) {
                const int64_t a = DabStrength<Soft, Sel>(
                    g, profile, sel, x, y, dy, o.alpha, o.antiAlias, o.stipple, [&] { return chords.Coverage(x); });
                if (a == 0)
                    continue;
                WriteColour(span[x - x0], pattern ? PatternColour(o, x, y, o.color) : o.color, a, writeAlpha);
            }
        });
    });
    return true;
}

} // namespace kiln
