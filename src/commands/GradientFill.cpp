// The gradation's pixel writers: a step per pixel from the two points, a
// strength from the selection, and the write of each depth, done in the
// tiles' own rows.
#include "commands/GradientFill.h"

#include "image/CDither.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/PixelKernels.h"
#include "util/Progress.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kiln {

namespace {

constexpr int32_t kTile = 128;
// The linear sum's scale: 2^32 for a whole segment, so that s, 256 per
// segment, keeps 24 bits below its unit. A 16.16 step of a long drag
// (65536 / 7000 = 9.36 truncated to 9) would end the ramp 4 % late.
constexpr double kLinearScale = 4294967296.0;
constexpr int kLinearShift = 24;

uint8_t Wrap(int64_t s, uint8_t repeat)
{
    switch (repeat) {
    case 1:
        return static_cast<uint8_t>(s & 255);
    case 2: {
        const int64_t a = s < 0 ? -s : s;
        const auto t = static_cast<uint8_t>(a & 255);
        return (a >> 8) & 1 ? static_cast<uint8_t>(255 - t) : t;
    }
    default:
        return static_cast<uint8_t>(std::clamp<int64_t>(s, 0, 255));
    }
}

// The paint strength of a pixel: the selection's, or with foreground only
// that faded by the step.
int Strength(bool foreOnly, uint8_t t, uint8_t m)
{
    return foreOnly ? (255 - t) * m / 255 : m;
}

// A tile row of the destination for the pixels of one tile column, made
// on the first write when asked to.
template <class Tile> class TileRowAccess {
public:
    TileRowAccess(Tile& dest, int32_t column, int32_t y)
        : m_dest(dest)
        , m_column(column)
        , m_y(y)
        , m_row(dest.FindTileRow(column, y))
    {
    }
    bool Exists() const { return m_row != nullptr; }
    typename Tile::RowCell* Row()
    {
        if (!m_row) {
            m_dest.GetOrCreateTile(m_column, m_y / kTile);
            m_row = m_dest.FindTileRow(m_column, m_y);
        }
        return m_row;
    }

private:
    Tile& m_dest;
    int32_t m_column, m_y;
    typename Tile::RowCell* m_row;
};

// Runs paint(row access, x, y, x in the tile, t, strength) over every
// pixel of rect whose selection strength is not 0. The rows of one tile
// are done before the next tile's: row by row across the page the writes
// would hop between as many tiles as a row crosses. Progress is reported
// after each band of tile rows. With keepAlpha absent tiles are passed
// over.
template <class Tile, class Paint>
bool FillRows(Tile& dest, const CImageTile8* selection, NRECT rect, const TGradientParam& param,
    ProgressCallback progress, Paint paint)
{
    const CGradientRamp ramp(param);
    if (!ramp.Valid())
        return false;
    NRECT clipped;
    clipped.Intersect(rect, NRECT(0, 0, dest.Width(), dest.Height()));
    rect = clipped;
    if (param.keepAlpha)
        clipped.Intersect(rect, dest.GetTileBounds());
    rect = clipped;
    if (rect.width <= 0 || rect.height <= 0)
        return true;
    std::vector<uint8_t> steps(kTile), strength(kTile, 255);
    std::vector<uint8_t> selected(selection ? static_cast<size_t>(selection->TilesAcross()) * kTile : 0);
    const int32_t right = rect.x + rect.width - 1, bottom = rect.y + rect.height;
    for (int32_t top = rect.y; top < bottom;) {
        const int32_t next = std::min(bottom, (top / kTile + 1) * kTile);
        for (int32_t c = rect.x / kTile; c <= right / kTile; ++c) {
            if (param.keepAlpha && !dest.FindTile(c, top / kTile))
                continue;
            const int32_t xa = std::max(rect.x, c * kTile), n = std::min(right, c * kTile + kTile - 1) - xa + 1;
            for (int32_t y = top; y < next; ++y) {
                ramp.Row(xa, y, n, steps.data());
                if (selection) {
                    const int32_t sx = xa + param.ofsx;
                    const bool any = selection->ReadSpan(selected.data(), sx, y + param.ofsy, n);
                    for (int32_t i = 0; i < n; ++i) {
                        const int32_t at = sx + i;
                        strength[static_cast<size_t>(i)]
                            = any && at >= 0 && at < selection->Width() ? selected[static_cast<size_t>(at)] : 0;
                    }
                }
                TileRowAccess<Tile> row(dest, c, y);
                for (int32_t i = 0; i < n; ++i) {
                    const size_t k = static_cast<size_t>(i);
                    if (strength[k] != 0)
                        paint(row, xa + i, y, xa + i - c * kTile, steps[k], strength[k]);
                }
            }
        }
        if (!ReportProgress(progress, next - 1 - rect.y, rect.height))
            return false;
        top = next;
    }
    return true;
}

} // namespace

CGradientRamp::CGradientRamp(const TGradientParam& param)
    : m_shape(param.shape)
    , m_repeat(param.repeat)
    , m_x0(param.x0)
    , m_y0(param.y0)
{
    const int64_t dx = int64_t { param.x1 } - param.x0, dy = int64_t { param.y1 } - param.y0;
    m_l2 = dx * dx + dy * dy;
    if (m_l2 == 0)
        return;
    m_length = std::sqrt(static_cast<double>(m_l2));
    const double l2 = static_cast<double>(m_l2);
    m_a = static_cast<int64_t>(std::trunc(kLinearScale * static_cast<double>(dx) / l2));
    m_b = static_cast<int64_t>(std::trunc(kLinearScale * static_cast<double>(dy) / l2));
    m_c = static_cast<int64_t>(
        std::trunc(-kLinearScale * (static_cast<double>(param.x0) * dx + static_cast<double>(param.y0) * dy) / l2));
}

void CGradientRamp::Row(int32_t x, int32_t y, int32_t n, uint8_t* out) const
{
    if (m_shape == 0) {
        const int64_t base = m_b * y + m_c;
        for (int32_t i = 0; i < n; ++i)
            out[i] = Wrap((m_a * (x + i) + base) >> kLinearShift, m_repeat);
        return;
    }
    const int64_t dy = int64_t { y } - m_y0;
    for (int32_t i = 0; i < n; ++i) {
        const int64_t dx = int64_t { x } + i - m_x0;
        const int64_t d2 = dx * dx + dy * dy;
        uint8_t t;
        if (m_repeat == 0) {
            t = d2 >= m_l2 ? 255 : static_cast<uint8_t>(d2 * 255 / m_l2);
        } else {
            const auto v = d2 > 0 ? static_cast<int64_t>(std::sqrt(static_cast<double>(d2)) * 255.0 / m_length) : 0;
            t = static_cast<uint8_t>(v & 255);
            if (m_repeat == 2 && ((v >> 8) & 1))
                t = static_cast<uint8_t>(255 - t);
        }
        out[i] = m_shape == 2 ? static_cast<uint8_t>(255 - t) : t;
    }
}

bool GradientFill32(CImageTile32& dest, const CImageTile8* selection, NRECT rect, const TGradientParam& param,
    uint32_t fore, uint32_t back, ProgressCallback progress)
{
    const bool keep = param.keepAlpha;
    const bool foreOnly = param.colours == 1;
    return FillRows(dest, selection, rect, param, progress,
        [&](TileRowAccess<CImageTile32>& row, int32_t, int32_t, int32_t tx, uint8_t t, uint8_t m) {
            const int strength = Strength(foreOnly, t, m);
            if (strength == 0)
                return;
            uint32_t colour = fore;
            if (!foreOnly)
                BlendRgbConst(&colour, &back, t);
            // A tile memory refused is passed by: the refusal ends the
            // fill at its next row, and the edit drops it.
            if (!row.Row())
                return;
            uint32_t* pixel = row.Row() + tx;
            if (keep)
                BlendPixel(pixel, &colour, strength);
            else
                PaintPixelOn(pixel, colour, static_cast<uint8_t>(strength));
        });
}

bool GradientFill8(CImageTile8& dest, const CImageTile8* selection, NRECT rect, const TGradientParam& param,
    uint8_t foreInk, uint8_t backInk, ProgressCallback progress)
{
    const bool foreOnly = param.colours == 1;
    return FillRows(dest, selection, rect, param, progress,
        [&](TileRowAccess<CImageTile8>& row, int32_t, int32_t, int32_t tx, uint8_t t, uint8_t m) {
            const int strength = Strength(foreOnly, t, m);
            if (strength == 0)
                return;
            uint8_t value = foreInk;
            if (!foreOnly && t == 255)
                value = backInk;
            else if (!foreOnly && t != 0)
                value = static_cast<uint8_t>((backInk * t + (255 - t) * foreInk) / 255);
            // A value of 0 makes no tile; over an absent tile it changes
            // nothing anyway.
            if (!row.Exists() && value == 0)
                return;
            if (!row.Row())
                return;
            Blend8(row.Row() + tx, &value, strength);
        });
}

bool GradientFill1(CImageTile1& dest, const CImageTile8* selection, NRECT rect, const TGradientParam& param,
    uint8_t foreInk, uint8_t backInk, const CDither& dither, ProgressCallback progress)
{
    const bool foreOnly = param.colours == 1;
    return FillRows(dest, selection, rect, param, progress,
        [&](TileRowAccess<CImageTile1>& row, int32_t x, int32_t y, int32_t tx, uint8_t t, uint8_t m) {
            if (m < 128)
                return;
            // Fore only sets bits and never clears one.
            const int v = foreOnly ? (255 - t) * foreInk / 255 : foreInk + (backInk - foreInk) * t / 255;
            const bool set = dither.TestPixel(x, y, v) != 0;
            if (!set && (foreOnly || !row.Exists()))
                return;
            if (!row.Row())
                return;
            uint8_t& byte = row.Row()[tx >> 3];
            const auto bit = static_cast<uint8_t>(1u << (tx & 7));
            byte = set ? static_cast<uint8_t>(byte | bit) : static_cast<uint8_t>(byte & ~bit);
        });
}

} // namespace kiln
