// The three pattern paste renderers: one row loop (mask, then pattern
// samples, then the writes), the sampling of each pattern depth and the
// table of what each pattern depth writes into each layer depth.
#include "patterns/PatternPaste.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "image/CDither.h"
#include "image/PixelKernels.h"
#include "patterns/PatternAccess.h"
#include "util/PixelTypes.h"
#include "util/Progress.h"
#include "util/SafeTrunc.h"

namespace kiln {

using namespace paste_detail;

namespace {

// Far positions and steps stay well inside 64 bits after a multiplication
// by any page coordinate.
constexpr int64_t kMaxFixed = int64_t { 1 } << 50;
constexpr uint32_t kOpaqueBlack = 0xFF000000u;

int64_t FixedTrunc(double v)
{
    return ClampedTrunc<int64_t>(v, -kMaxFixed, kMaxFixed);
}

// Where destination pixel (x, y) samples the pattern, in 16.16 fixed point
// and 64 bits (a large page or a far-dragged position would overflow 32).
struct TPasteGeometry {
    bool rotated = false;
    // Without rotation: ((stepX x + originX) >> 16, (stepY y + originY) >> 16).
    int64_t stepX = 0, stepY = 0, originX = 0, originY = 0;
    // With rotation: rows start at start + (y - rect y) dy, pixels step by dx.
    int64_t dxX = 0, dxY = 0, dyX = 0, dyY = 0, startX = 0, startY = 0;
};

TPasteGeometry MakeGeometry(
    const NRECT& rect, int32_t pw, int32_t ph, float nominalWidth, float nominalHeight, const TPatternPasteInfo& info)
{
    TPasteGeometry g;
    const int32_t magnification = std::clamp(info.magnification, 1, 1024);
    g.originX = FixedTrunc(info.positionX * info.scale * 65536);
    g.originY = FixedTrunc(info.positionY * info.scale * 65536);
    g.rotated = info.angle != 0;
    if (!g.rotated) {
        // The integer quotient first, then the size ratio in single
        // precision; a nominal size that is no size counts as the pattern's.
        const int32_t unit = 65536 / magnification;
        const float ratioX = nominalWidth > 0 ? static_cast<float>(pw) / nominalWidth : 1.0f;
        const float ratioY = nominalHeight > 0 ? static_cast<float>(ph) / nominalHeight : 1.0f;
        g.stepX = FixedTrunc(static_cast<float>(unit) * ratioX);
        g.stepY = FixedTrunc(static_cast<float>(unit) * ratioY);
        return g;
    }
    const double ux = std::cos(-info.angle) / magnification, uy = std::sin(-info.angle) / magnification;
    const double c = std::cos(std::numbers::pi / 2), s = std::sin(std::numbers::pi / 2);
    const double vx = ux * c - uy * s, vy = ux * s + uy * c;
    g.dxX = FixedTrunc(65536 * ux);
    g.dxY = FixedTrunc(65536 * uy);
    g.dyX = FixedTrunc(65536 * vx);
    g.dyY = FixedTrunc(65536 * vy);
    g.startX = FixedTrunc((rect.x * ux + rect.y * vx) * 65536 + static_cast<double>(g.originX));
    g.startY = FixedTrunc((rect.x * uy + rect.y * vy) * 65536 + static_cast<double>(g.originY));
    return g;
}

// The pattern kinds the samplers deliver: a colour, an ink value, a bit,
// or the coverage of a bit pattern sampled smoothly.
enum class PatternKind { Colour, Ink, Bit, BitSmooth };
enum class DestDepth { D32, D8, D1 };

// What one pixel writes: value with weight (32 and 8 bits) or the bit to
// store (1 bit); nothing when write is false.
struct TPixelWrite {
    uint32_t value;
    int weight;
    bool write;
};

// The writing rules: coverage c (the mask's, never 0 here) and density d
// turned into one pixel's write, for every pattern kind and layer depth.
template <PatternKind Kind, DestDepth Depth> struct TPasteRule {
    int density;
    const CDither* dither;

    int Dense(int c) const { return density == 255 ? c : Mul255(c, density); }

    TPixelWrite operator()(int c, uint32_t sample, int32_t x, int32_t y) const
    {
        if constexpr (Kind == PatternKind::Colour) {
            if constexpr (Depth == DestDepth::D32)
                return { sample, Dense(c), true };
            const int alpha = static_cast<int>(sample >> 24);
            const int ink = 255 - PixelLuminance(&sample);
            c = Dense(alpha == 255 ? c : Mul255(c, alpha));
            if constexpr (Depth == DestDepth::D8)
                return { static_cast<uint32_t>(ink), c, true };
            if (c < 128)
                return { 0, 0, false };
            return { static_cast<uint32_t>(dither->TestPixel(x, y, ink)), 0, true };
        } else if constexpr (Kind == PatternKind::Ink) {
            const int v = static_cast<int>(sample);
            if constexpr (Depth == DestDepth::D32)
                return { kOpaqueBlack, v == 255 ? Dense(c) : Mul255(Dense(c), v), true };
            c = Dense(v == 255 ? c : Mul255(c, v));
            if constexpr (Depth == DestDepth::D8)
                return { 255, c, true };
            // Ink only adds bits on a 1-bit layer.
            return { 1, 0, dither->TestPixel(x, y, c) != 0 };
        } else if constexpr (Kind == PatternKind::Bit) {
            if constexpr (Depth == DestDepth::D1)
                return { 1, 0, c >= 128 && sample != 0 };
            return { Depth == DestDepth::D32 ? kOpaqueBlack : 255u, Dense(c), sample != 0 };
        } else {
            // A smooth coverage s: the pixel counts as set, weighted by s.
            // On a 1-bit layer the bit is set where c x s reaches one half,
            // the rule of every other coverage there; no density, as for bits.
            const int s = static_cast<int>(sample);
            if constexpr (Depth == DestDepth::D1)
                return { 1, 0, Mul255(c, s) >= 128 };
            return { Depth == DestDepth::D32 ? kOpaqueBlack : 255u, Mul255(Dense(c), s), true };
        }
    }
};

// Writes one row's pixels x0 .. x0 + n - 1 in place in the destination's
// tiles. A tile is made only for a write that stores something non-zero,
// as the single-pixel writes do; existingOnly never makes one.
template <class Dest, class Rule, class Sample>
void WriteRow(Dest& dest, int32_t y, int32_t x0, int32_t n, const uint8_t* cover, const Sample* samples,
    const Rule& rule, bool existingOnly)
{
    using Cell = typename Dest::RowCell;
    for (int32_t c = x0 >> 7; c <= (x0 + n - 1) >> 7; ++c) {
        const int32_t a = std::max(x0, c * 128), b = std::min(x0 + n, c * 128 + 128);
        Cell* row = dest.FindTileRow(c, y);
        for (int32_t x = a; x < b; ++x) {
            const int32_t i = x - x0;
            if (cover[i] == 0)
                continue;
            const TPixelWrite w = rule(cover[i], static_cast<uint32_t>(samples[i]), x, y);
            if (!w.write)
                continue;
            if (!row) {
                if (w.value == 0 || existingOnly || !dest.GetTile(c, y >> 7))
                    continue;
                row = dest.FindTileRow(c, y);
            }
            if constexpr (Dest::kIs32) {
                if (existingOnly)
                    BlendPixel(&row[x & 127], &w.value, w.weight);
                else
                    PaintPixelOn(&row[x & 127], w.value, static_cast<uint8_t>(w.weight));
            } else if constexpr (Dest::kIs8) {
                const uint8_t v = static_cast<uint8_t>(w.value);
                Blend8(&row[x & 127], &v, w.weight);
            } else {
                const uint8_t bit = static_cast<uint8_t>(1u << (x & 7));
                uint8_t& byte = row[(x & 127) >> 3];
                byte = w.value ? static_cast<uint8_t>(byte | bit) : static_cast<uint8_t>(byte & ~bit);
            }
        }
    }
}

// The mask's coverage of destination pixels x0 .. x0 + n - 1 of row y: 0
// outside the mask and in its absent tiles, 255 without a mask. False when
// the whole row is left out.
bool ReadCoverage(const CImageTile8* mask, int32_t x0, int32_t y, int32_t n, const TPatternPasteInfo& info,
    std::vector<uint8_t>& cover)
{
    if (!mask) {
        std::fill(cover.begin(), cover.end(), uint8_t { 255 });
        return true;
    }
    const int64_t my = int64_t { y } + info.maskOffsetY;
    const int64_t mx0 = int64_t { x0 } + info.maskOffsetX;
    const int64_t from = std::max<int64_t>(mx0, 0), to = std::min<int64_t>(mx0 + n, mask->Width());
    std::fill(cover.begin(), cover.end(), uint8_t { 0 });
    if (my < 0 || my >= mask->Height() || from >= to)
        return false;
    uint8_t* row = mask->RowBuffer();
    if (!mask->ReadRow(row, static_cast<int32_t>(from), static_cast<int32_t>(my), static_cast<int32_t>(to - from)))
        return false;
    bool any = false;
    for (int64_t m = from; m < to; ++m) {
        cover[static_cast<size_t>(m - mx0)] = row[m];
        any = any || row[m] != 0;
    }
    return any;
}

// Samples of the pattern for one row of destination pixels, by the
// geometry: the column table of an unrotated paste, or the two 16.16
// coordinates stepped pixel by pixel (kept inside the pattern, so one
// add or subtract wraps them) with nearest or smooth sampling.
template <class Tile> class TRowSampler {
public:
    using Pixel = typename Tile::Pixel;

    TRowSampler(const Tile& pattern, const TPasteGeometry& g, const NRECT& rect, int32_t x0, int32_t n, bool smooth)
        : m_access(pattern)
        , m_g(g)
        , m_rect(rect)
        , m_x0(x0)
        , m_smooth(smooth && g.rotated)
    {
        if (!g.rotated) {
            m_row.resize(static_cast<size_t>(m_access.width));
            m_columns.resize(static_cast<size_t>(n));
            for (int32_t i = 0; i < n; ++i)
                m_columns[i] = static_cast<int32_t>(Wrap((g.stepX * (x0 + i) + g.originX) >> 16, m_access.width));
        }
    }

    bool Smooth() const { return m_smooth; }

    // Samples of row y into out[0 .. n - 1]: pixels, or smooth values.
    template <class Out> void Row(int32_t y, int32_t n, Out* out) const
    {
        if (!m_g.rotated) {
            const int32_t j = static_cast<int32_t>(Wrap((m_g.stepY * y + m_g.originY) >> 16, m_access.height));
            if (j != m_rowIndex) {
                m_access.GatherRow(j, m_row.data());
                m_rowIndex = j;
            }
            const Pixel* row = m_row.data();
            for (int32_t i = 0; i < n; ++i)
                out[i] = static_cast<Out>(row[m_columns[i]]);
            return;
        }
        const int64_t w = int64_t { m_access.width } << 16, h = int64_t { m_access.height } << 16;
        const int64_t row = int64_t { y } - m_rect.y, skipped = int64_t { m_x0 } - m_rect.x;
        int64_t fx = Wrap(m_g.startX + row * m_g.dyX + skipped * m_g.dxX, w);
        int64_t fy = Wrap(m_g.startY + row * m_g.dyY + skipped * m_g.dxY, h);
        for (int32_t i = 0; i < n; ++i) {
            if (m_smooth) {
                const TSmoothTaps taps = SmoothTapsInside(fx, fy, m_access.width, m_access.height);
                if constexpr (Tile::kIs32)
                    out[i] = Smooth32(m_access, taps);
                else
                    out[i] = SmoothValue(m_access, taps);
            } else {
                out[i] = static_cast<Out>(m_access.At(static_cast<int32_t>(fx >> 16), static_cast<int32_t>(fy >> 16)));
            }
            // One step is at most one pattern pixel's 65536.
            fx += m_g.dxX;
            fx += fx >= w ? -w : (fx < 0 ? w : 0);
            fy += m_g.dxY;
            fy += fy >= h ? -h : (fy < 0 ? h : 0);
        }
    }

private:
    TPatternAccess<Tile> m_access;
    TPasteGeometry m_g;
    NRECT m_rect;
    int32_t m_x0;
    bool m_smooth;
    std::vector<int32_t> m_columns;
    // The pattern row last gathered, pixel by pixel (bits as 0 and 1).
    mutable std::vector<Pixel> m_row;
    mutable int32_t m_rowIndex = -1;
};

// One row into whichever destination is given.
template <PatternKind Kind, class Sample>
void WriteAnyRow(CImageTile32* dest32, CImageTile8* dest8, CImageTile1* dest1, int32_t y, int32_t x0, int32_t n,
    const std::vector<uint8_t>& cover, const std::vector<Sample>& samples, int density, const CDither* dither,
    bool existingOnly)
{
    if (dest32)
        WriteRow(*dest32, y, x0, n, cover.data(), samples.data(), TPasteRule<Kind, DestDepth::D32> { density, dither },
            existingOnly);
    else if (dest8)
        WriteRow(
            *dest8, y, x0, n, cover.data(), samples.data(), TPasteRule<Kind, DestDepth::D8> { density, dither }, false);
    else
        WriteRow(
            *dest1, y, x0, n, cover.data(), samples.data(), TPasteRule<Kind, DestDepth::D1> { density, dither }, false);
}

// The row loop shared by the three renderers: for each row of the
// rectangle inside the destination, the coverage, then the samples where
// it is not 0 (adjust may change them, the hue shift), then the writes.
template <PatternKind Kind, class Tile, class Sample, class Adjust>
void RenderRows(CImageTile32* dest32, CImageTile8* dest8, CImageTile1* dest1, const NRECT& rect,
    const CImageTile8* mask, const Tile& pattern, float nominalWidth, float nominalHeight,
    const TPatternPasteInfo& info, const CDither* dither, Adjust adjust)
{
    int32_t destW = 0, destH = 0;
    if (dest32)
        destW = dest32->Width(), destH = dest32->Height();
    else if (dest8)
        destW = dest8->Width(), destH = dest8->Height();
    else if (dest1)
        destW = dest1->Width(), destH = dest1->Height();
    const int32_t x0 = std::max(rect.x, 0);
    const int32_t x1 = static_cast<int32_t>(std::min<int64_t>(int64_t { rect.x } + rect.width, destW));
    const int32_t y0 = std::max(rect.y, 0);
    const int32_t y1 = static_cast<int32_t>(std::min<int64_t>(int64_t { rect.y } + rect.height, destH));
    if (x1 <= x0 || y1 <= y0)
        return;
    const int32_t n = x1 - x0;
    const TPasteGeometry g = MakeGeometry(
        rect, std::max(pattern.Width(), 1), std::max(pattern.Height(), 1), nominalWidth, nominalHeight, info);
    const TRowSampler<Tile> sampler(pattern, g, rect, x0, n, info.smooth);
    std::vector<uint8_t> cover(static_cast<size_t>(n));
    std::vector<Sample> samples(static_cast<size_t>(n));
    const int density = std::clamp(info.density, 0, 255);
    const bool existingOnly = info.protectAlpha;
    for (int32_t y = y0; y < y1; ++y) {
        if (ReadCoverage(mask, x0, y, n, info, cover)) {
            sampler.Row(y, n, samples.data());
            adjust(cover.data(), samples.data(), n);
            if constexpr (Kind == PatternKind::Bit) {
                if (sampler.Smooth())
                    WriteAnyRow<PatternKind::BitSmooth>(
                        dest32, dest8, dest1, y, x0, n, cover, samples, density, dither, existingOnly);
                else
                    WriteAnyRow<Kind>(dest32, dest8, dest1, y, x0, n, cover, samples, density, dither, existingOnly);
            } else {
                WriteAnyRow<Kind>(dest32, dest8, dest1, y, x0, n, cover, samples, density, dither, existingOnly);
            }
        }
        ReportProgress(info.progress, y - rect.y, rect.height);
    }
}

} // namespace

void RenderPatternPaste32(CImageTile32* dest32, CImageTile8* dest8, CImageTile1* dest1, const NRECT& rect,
    const CImageTile8* mask, const CImageTile32& pattern, float nominalWidth, float nominalHeight,
    const TPatternPasteInfo& info, const CDither& dither)
{
    CImageTile32 shifted;
    const bool preShifted = MakeHueShiftedPattern(shifted, pattern, info);
    const bool perPixel = !preShifted && info.hueShift != 0;
    const double shift = info.hueShift;
    RenderRows<PatternKind::Colour, CImageTile32, uint32_t>(dest32, dest8, dest1, rect, mask,
        preShifted ? shifted : pattern, nominalWidth, nominalHeight, info, &dither,
        [perPixel, shift](const uint8_t* cover, uint32_t* samples, int32_t n) {
            if (!perPixel)
                return;
            for (int32_t i = 0; i < n; ++i)
                if (cover[i] != 0)
                    samples[i] = ShiftPixelHue(samples[i], shift);
        });
}

void RenderPatternPaste8(CImageTile32* dest32, CImageTile8* dest8, CImageTile1* dest1, const NRECT& rect,
    const CImageTile8* mask, const CImageTile8& pattern, float nominalWidth, float nominalHeight,
    const TPatternPasteInfo& info, const CDither& dither)
{
    RenderRows<PatternKind::Ink, CImageTile8, uint8_t>(dest32, dest8, dest1, rect, mask, pattern, nominalWidth,
        nominalHeight, info, &dither, [](const uint8_t*, uint8_t*, int32_t) {});
}

void RenderPatternPaste1(CImageTile32* dest32, CImageTile8* dest8, CImageTile1* dest1, const NRECT& rect,
    const CImageTile8* mask, const CImageTile1& pattern, float nominalWidth, float nominalHeight,
    const TPatternPasteInfo& info)
{
    RenderRows<PatternKind::Bit, CImageTile1, uint8_t>(dest32, dest8, dest1, rect, mask, pattern, nominalWidth,
        nominalHeight, info, nullptr, [](const uint8_t*, uint8_t*, int32_t) {});
}

} // namespace kiln
