// The dab kernels against a plain reference of their rule: every pixel of
// the box classed, weighted and written on its own, by formulas stated in
// this test and sharing no code with the kernels. The kernels take shortcuts (a row's runs of
// classes from its corner reaches, coverages from sample-row chords, soft
// rows straight from the distance table, strengths written a block at a
// time); on random dabs over random pages they must give the same pixels at
// every depth and option.
#include "brush/DabKernels.h"

#include "brush/DabGeometry.h"
#include "image/BitRows.h"
#include "image/CBltTable.h"
#include "image/RowOpsIsa.h"
#include "image/SoftDabProfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

namespace kiln {
namespace {

using namespace dab_detail;

// WriteColour as stated: colour c at strength a (1..255) into pixel p.
uint32_t RefColour(uint32_t p, uint32_t c, int64_t a, bool writeAlpha)
{
    const int64_t cA = c >> 24, pA = p >> 24;
    const auto mix = [&] {
        const int64_t m = cA * a + 1;
        const int64_t k = (m + (m >> 8)) >> 8;
        uint32_t out = p & 0xff000000u;
        for (int shift = 0; shift < 24; shift += 8) {
            const int64_t q = ((c >> shift) & 0xff) * k + ((p >> shift) & 0xff) * (255 - k) + 1;
            out |= static_cast<uint32_t>((q + (q >> 8)) >> 8) << shift;
        }
        return out;
    };
    if (!writeAlpha)
        return cA != 0 ? mix() : p;
    if (pA == 0)
        return a == 255 ? c : (c & 0x00ffffffu) | static_cast<uint32_t>(cA * a / 255) << 24;
    if (cA == 255 && a == 255)
        return c;
    if (pA == 255)
        return mix();
    const int64_t sa = cA * a, da = pA * 255;
    const int64_t t = sa + da - Div255(sa) * Div255(da);
    if (t == 0)
        return p;
    const int64_t w = (255 - Div255(sa)) * Div255(da);
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int64_t pc = (p >> shift) & 0xff, sc = (c >> shift) & 0xff;
        out |= static_cast<uint32_t>(pc == sc ? pc : (pc * w + sc * sa) / t) << shift;
    }
    return out | static_cast<uint32_t>(Div255(t)) << 24;
}

uint8_t RefInk(uint8_t p, int64_t v, int64_t a, bool maxMode, bool overMode)
{
    if (maxMode)
        return p < a ? static_cast<uint8_t>(a) : p;
    if (a == 255)
        return static_cast<uint8_t>(v);
    if (overMode) {
        const int64_t s = v * a, d = int64_t { p } * 255;
        return static_cast<uint8_t>(Div255(s + d - Div255(s) * Div255(d)));
    }
    const int64_t q = v * a + (255 - a) * p + 1;
    return static_cast<uint8_t>((q + (q >> 8)) >> 8);
}

// The rule of one dab, stated here from its definition and sharing no code
// with the kernels (their geometry and strength helpers could otherwise be
// wrong in the same way as what they are checked against). All positions
// are truncated toward zero as the rule says: the box from (cx - r, cy - r),
// 2r + 2 pixels a side; corners in 1/32 pixel; n x n samples a pixel.
class TDabRule {
public:
    TDabRule(int32_t width, int32_t height, double cx, double cy, double r, int32_t supersample, const int32_t* profile)
        : m_profile(profile)
    {
        const int32_t side = static_cast<int32_t>(2.0 * r + 2.0);
        const int32_t left = static_cast<int32_t>(cx - r), top = static_cast<int32_t>(cy - r);
        m_x0 = std::max(left, 0);
        m_y0 = std::max(top, 0);
        m_x1 = std::min(left + side, width);
        m_y1 = std::min(top + side, height);
        m_small = r <= 3.0;
        m_r32 = static_cast<int64_t>(32.0 * r);
        m_c32x = static_cast<int64_t>(32.0 * cx);
        m_c32y = static_cast<int64_t>(32.0 * cy);
        m_inner = r > 2.0 ? static_cast<int64_t>(32.0 * (r - 2.0)) : 0;
        m_n = std::clamp<int64_t>(supersample, 1, kMaxDabSupersample);
        m_rn = static_cast<int64_t>(static_cast<double>(m_n) * r);
        m_cnx = static_cast<int64_t>(static_cast<double>(m_n) * cx);
        m_cny = static_cast<int64_t>(static_cast<double>(m_n) * cy);
        m_tcx = static_cast<int32_t>(cx);
        m_tcy = static_cast<int32_t>(cy);
        m_softLimit = static_cast<int64_t>(256.0 * (r + 1.0)) * 256;
    }

    template <class Fn> void ForBox(Fn fn) const
    {
        for (int32_t y = m_y0; y < m_y1; ++y)
            for (int32_t x = m_x0; x < m_x1; ++x)
                fn(x, y);
    }

    // Hard class: full when the pixel's four corners lie strictly inside
    // the disc of radius r32 (or its centre within the inner circle),
    // touched when one does; a small dab's pixels are all edge pixels.
    TCover Class(int32_t x, int32_t y) const
    {
        if (m_small)
            return TCover::Partial;
        const int64_t dx = 32 * int64_t { x } - m_c32x, dy = 32 * int64_t { y } - m_c32y;
        if (dx * dx + dy * dy < m_inner * m_inner)
            return TCover::Full;
        int inside = 0;
        for (const int64_t cy : { dy, dy + 32 })
            for (const int64_t cx : { dx, dx + 32 })
                inside += cx * cx + cy * cy < m_r32 * m_r32;
        return inside == 0 ? TCover::Skip : inside == 4 ? TCover::Full : TCover::Partial;
    }

    // 255 x the share of the pixel's n x n samples strictly inside the disc
    // of radius rn, rounded down; sample (i, j) of pixel (x, y) lies at
    // (n x + i - cnx, n y + j - cny).
    int64_t Coverage(int32_t x, int32_t y) const
    {
        int64_t count = 0;
        for (int64_t j = 0; j < m_n; ++j)
            for (int64_t i = 0; i < m_n; ++i) {
                const int64_t sx = m_n * x + i - m_cnx, sy = m_n * y + j - m_cny;
                count += sx * sx + sy * sy < m_rn * m_rn;
            }
        return count * 255 / (m_n * m_n);
    }

    // The soft profile's strength at the pixel's distance from the truncated
    // centre, -1 beyond the profile's reach.
    int64_t Soft(int32_t x, int32_t y) const
    {
        const int64_t ax = std::abs(int64_t { x } - m_tcx), ay = std::abs(int64_t { y } - m_tcy);
        constexpr int64_t side = CBltTable::kDistanceSide;
        if (ax >= side || ay >= side)
            return -1;
        const int64_t d = GetBltTable().distance[ay * side + ax];
        return d > m_softLimit ? -1 : m_profile[d >> 14];
    }

    // The strength at (x, y) for 32- and 8-bit dabs: profile or alpha,
    // selection ((a + 1) s >> 8), coverage of partial pixels (all or nothing
    // at 128 without anti-aliasing), stipple; 0 leaves the pixel alone.
    template <class Param>
    int64_t Strength(int32_t x, int32_t y, const CImageTile8* selection, int32_t ox, int32_t oy, const Param& o) const
    {
        int64_t a = o.alpha;
        TCover cover = TCover::Full;
        if (o.softProfile) {
            a = Soft(x, y);
            if (a <= 0)
                return 0;
            cover = m_small ? TCover::Partial : TCover::Full;
        } else if ((cover = Class(x, y)) == TCover::Skip) {
            return 0;
        }
        if (selection) {
            const int64_t s = SelectionAt(*selection, int64_t { x } + ox, int64_t { y } + oy);
            if (s == 0)
                return 0;
            a = ((a + 1) * s) >> 8;
        }
        if (cover == TCover::Partial) {
            int64_t c = Coverage(x, y);
            if (!o.antiAlias) {
                if (c < 128)
                    return 0;
                c = 255;
            }
            a = c * a / 255;
        }
        if (o.stipple) {
            if (SampleNoise512(x, y) > a)
                return 0;
            a = 255;
        }
        return a;
    }

    // The 1-bit rule: a bit wherever a pixel is touched, passes the
    // selection gate (128) and the stipple, and is at least half covered
    // when partial.
    bool Bit(int32_t x, int32_t y, const CImageTile8* selection, int32_t ox, int32_t oy, const TDabParam1& o) const
    {
        TCover cover = TCover::Full;
        int64_t a = o.alpha;
        if (o.softProfile) {
            if ((a = Soft(x, y)) <= 0)
                return false;
        } else if ((cover = Class(x, y)) == TCover::Skip) {
            return false;
        }
        if (selection && SelectionAt(*selection, int64_t { x } + ox, int64_t { y } + oy) < 128)
            return false;
        if (o.stipple && SampleNoise512(x, y) > a)
            return false;
        return !(cover == TCover::Partial && Coverage(x, y) < 128);
    }

private:
    static int64_t SelectionAt(const CImageTile8& selection, int64_t x, int64_t y)
    {
        const bool inside = x >= 0 && y >= 0 && x < selection.Width() && y < selection.Height();
        return inside ? selection.GetPixel(static_cast<int32_t>(x), static_cast<int32_t>(y)) : 0;
    }

    const int32_t* m_profile;
    int32_t m_x0 = 0, m_y0 = 0, m_x1 = 0, m_y1 = 0;
    bool m_small = false;
    int64_t m_r32 = 0, m_c32x = 0, m_c32y = 0, m_inner = 0;
    int64_t m_n = 1, m_rn = 0, m_cnx = 0, m_cny = 0;
    int32_t m_tcx = 0, m_tcy = 0;
    int64_t m_softLimit = 0;
};

// Calls pixel(x, y, strength) for every pixel of the box with a strength.
template <class Param, class Pixel>
void RefDab(int32_t width, int32_t height, const CImageTile8* selection, int32_t ox, int32_t oy, double cx, double cy,
    double r, const Param& o, Pixel pixel)
{
    std::vector<int32_t> profile;
    if (o.softProfile)
        FillSoftDabProfile(profile, r, o.alpha, o.softness);
    const TDabRule rule(width, height, cx, cy, r, o.supersample, profile.data());
    rule.ForBox([&](int32_t x, int32_t y) {
        if (const int64_t a = rule.Strength(x, y, selection, ox, oy, o))
            pixel(x, y, a);
    });
}

void RefDab1(CImageTile1& img, const CImageTile8* selection, int32_t ox, int32_t oy, double cx, double cy, double r,
    const TDabParam1& o)
{
    std::vector<int32_t> profile;
    if (o.softProfile)
        FillSoftDabProfile(profile, r, o.alpha, o.softness);
    const TDabRule rule(img.Width(), img.Height(), cx, cy, r, o.supersample, profile.data());
    rule.ForBox([&](int32_t x, int32_t y) {
        if (rule.Bit(x, y, selection, ox, oy, o))
            img.SetPixel(x, y, o.value & 1);
    });
}

struct TRandomDab {
    double cx, cy, r;
    int32_t supersample;
    bool soft, antiAlias, stipple;
    double softness;
    int alpha;
};

// Radii from a single pixel to a box of several blocks, centres partly off
// the page now and then.
TRandomDab RandomDab(std::mt19937& rng, int32_t w, int32_t h)
{
    std::uniform_real_distribution<double> u(0.0, 1.0);
    const double radii[] = { 0.3 + 3.0 * u(rng), 3.0 + 20.0 * u(rng), 20.0 + 60.0 * u(rng) };
    const int alphas[] = { 255, 255, 128, 1, static_cast<int>(rng() % 256) };
    const int32_t grids[] = { 1, 4, 5, 16 };
    return TRandomDab { -20.0 + (w + 40) * u(rng), -20.0 + (h + 40) * u(rng), radii[rng() % 3], grids[rng() % 4],
        rng() % 2 == 0, rng() % 2 == 0, rng() % 5 == 0, rng() % 2 ? 1.0 : 2.5, alphas[rng() % 5] };
}

// The options every depth shares, from the random dab.
template <class Param> Param Options(const TRandomDab& d)
{
    Param p;
    p.alpha = static_cast<uint8_t>(d.alpha);
    p.supersample = d.supersample;
    p.antiAlias = d.antiAlias;
    p.softProfile = d.soft;
    p.softness = d.softness;
    p.stipple = d.stipple;
    return p;
}

// Pages with clear, opaque and translucent pixels, some already of the
// colour being laid; on a page of style 1 all of them, as under a stroke.
uint32_t RandomPixel(std::mt19937& rng, uint32_t colour, int style)
{
    if (style == 1)
        return (colour & 0x00ffffffu) | (rng() % 256) << 24;
    switch (rng() % 5) {
    case 0:
        return 0;
    case 1:
        return 0xff000000u | (rng() & 0xffffff);
    case 2:
        return (colour & 0x00ffffffu) | (rng() % 256) << 24;
    default:
        return static_cast<uint32_t>(rng());
    }
}

constexpr int32_t kW = 300;
constexpr int32_t kH = 90;

std::unique_ptr<CImageTile8> RandomSelection(std::mt19937& rng)
{
    auto sel = std::make_unique<CImageTile8>();
    sel->Resize(kW, kH);
    const uint8_t levels[] = { 0, 255, 127, 128, 200 };
    for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x)
            sel->SetPixel(x, y, (x / 7 + y / 5) % 3 == 0 ? levels[rng() % 5] : static_cast<uint8_t>(rng()));
    return sel;
}

// Random dabs of every depth and option over random pages, each page with
// a selection now and then; with `holes`, the selection lacks one of its
// tiles, so that selection rows crossing a tile edge meet an absent tile.
void ExpectPlainRule(uint32_t seed, int trials, bool holes)
{
    std::mt19937 rng(seed);
    for (int trial = 0; trial < trials; ++trial) {
        const auto selection = rng() % 3 == 0 ? RandomSelection(rng) : nullptr;
        if (selection && holes)
            selection->FreeTile(static_cast<int32_t>(rng() % 3), 0);
        const int32_t ox = selection ? static_cast<int32_t>(rng() % 9) - 4 : 0;
        const int32_t oy = selection ? static_cast<int32_t>(rng() % 9) - 4 : 0;
        const uint32_t colours[] = { 0xff102030u, 0x80c08040u, 0x00ffffffu, static_cast<uint32_t>(rng()) };
        const uint32_t colour = colours[rng() % 4];
        CImageTile32 got32, want32;
        CImageTile8 got8, want8;
        CImageTile1 got1, want1;
        for (auto* img : { &got32, &want32 })
            img->Resize(kW, kH);
        for (auto* img : { &got8, &want8 })
            img->Resize(kW, kH);
        for (auto* img : { &got1, &want1 })
            img->Resize(kW, kH);
        const int style = static_cast<int>(rng() % 2);
        for (int32_t y = 0; y < kH; ++y)
            for (int32_t x = 0; x < kW; ++x) {
                const uint32_t p = RandomPixel(rng, colour, style);
                got32.SetPixel(x, y, p);
                want32.SetPixel(x, y, p);
                const uint8_t v
                    = rng() % 3 == 0 ? static_cast<uint8_t>(255 * (rng() % 2)) : static_cast<uint8_t>(rng());
                got8.SetPixel(x, y, v);
                want8.SetPixel(x, y, v);
                got1.SetPixel(x, y, v & 1);
                want1.SetPixel(x, y, v & 1);
            }
        const bool writeAlpha = rng() % 3 != 0;
        const bool maxMode = rng() % 4 == 0;
        const bool overMode = rng() % 2 == 0;
        const uint8_t value = static_cast<uint8_t>(rng());
        // Several dabs, so that later ones land on pixels the earlier made.
        for (int k = 0; k < 3; ++k) {
            const TRandomDab d = RandomDab(rng, kW, kH);
            auto p32 = Options<TDabParam32>(d);
            p32.color = colour;
            p32.writeAlpha = writeAlpha;
            StampDab32(got32, selection.get(), ox, oy, d.cx, d.cy, d.r, p32);
            RefDab(kW, kH, selection.get(), ox, oy, d.cx, d.cy, d.r, p32, [&](int32_t x, int32_t y, int64_t a) {
                want32.SetPixel(x, y, RefColour(want32.GetPixel(x, y), colour, a, writeAlpha));
            });
            auto p8 = Options<TDabParam8>(d);
            p8.value = value;
            p8.maxMode = maxMode;
            p8.overMode = overMode;
            StampDab8(got8, selection.get(), ox, oy, d.cx, d.cy, d.r, p8);
            RefDab(kW, kH, selection.get(), ox, oy, d.cx, d.cy, d.r, p8, [&](int32_t x, int32_t y, int64_t a) {
                const uint8_t p = want8.GetPixel(x, y);
                if (!(maxMode && p == 255))
                    want8.SetPixel(x, y, RefInk(p, value, a, maxMode, overMode));
            });
            // The 1-bit dab reads the 8-bit record and neither mode.
            const TDabParam1& p1 = p8;
            StampDab1(got1, selection.get(), ox, oy, d.cx, d.cy, d.r, p1);
            RefDab1(want1, selection.get(), ox, oy, d.cx, d.cy, d.r, p1);
        }
        for (int32_t y = 0; y < kH; ++y)
            for (int32_t x = 0; x < kW; ++x) {
                ASSERT_EQ(got32.GetPixel(x, y), want32.GetPixel(x, y)) << "trial " << trial << " at " << x << "," << y;
                ASSERT_EQ(got8.GetPixel(x, y), want8.GetPixel(x, y)) << "trial " << trial << " at " << x << "," << y;
                ASSERT_EQ(got1.GetPixel(x, y), want1.GetPixel(x, y)) << "trial " << trial << " at " << x << "," << y;
            }
    }
}

TEST(DabKernelsReference, ShortcutsGiveThePixelsOfThePlainRule)
{
    ExpectPlainRule(33, 300, false);
}

TEST(DabKernelsReference, SelectionRowsAcrossAnAbsentTile)
{
    ExpectPlainRule(34, 100, true);
}

// The colour row writer's baseline build, which a processor with AVX2 does
// not take.
TEST(DabKernelsReference, BaselineBuildGivesThePixelsOfThePlainRule)
{
    AllowRowOpsAvx2(false);
    ExpectPlainRule(36, 150, false);
    AllowRowOpsAvx2(true);
}

// Hard dabs whose rows are short (boxes of 12 to 31 pixels) take their
// own road: edge pixels one by one, the covered run as a store. Each case
// strokes five dabs 3 pixels apart along a row, at sub-pixel offsets unlike
// in x and y, over a page under an earlier stroke of the colour, an opaque
// page of other colours, or a mixed one; once across the tiles' edge at
// x = 128, where rows go through the row buffer; in both builds.
TEST(DabKernelsReference, ShortHardRowsGiveThePixelsOfThePlainRule)
{
    struct Case {
        double r;
        double cx, cy;
        uint32_t colour;
        int alpha;
        bool writeAlpha, antiAlias, selection;
        int page; // 0 under the colour, 1 opaque, 2 mixed
    };
    const Case cases[] = {
        { 10.0, 60.37, 40.61, 0xff102030u, 255, true, true, false, 0 },
        { 10.0, 118.37, 40.61, 0xff102030u, 255, true, true, false, 1 }, // across the tiles' edge
        { 5.3, 30.81, 20.13, 0xff102030u, 255, true, true, false, 2 }, // a box of 12
        { 7.6, 200.05, 50.92, 0x80c08040u, 128, true, true, false, 2 }, // 17
        { 12.45, 150.64, 33.27, 0xff405060u, 1, true, true, false, 1 }, // 26
        { 14.9, 240.29, 60.71, 0xff102030u, 200, false, true, false, 0 }, // 31, alpha kept
        { 10.0, 90.5, 45.25, 0x80c08040u, 255, false, false, false, 2 }, // no anti-aliasing
        { 11.2, 70.77, 44.44, 0xff102030u, 255, true, true, true, 2 }, // under a selection
    };
    for (const bool avx2 : { false, true }) {
        AllowRowOpsAvx2(avx2);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "r " << c.r << " at " << c.cx << "," << c.cy << (avx2 ? " AVX2" : ""));
            std::mt19937 rng(static_cast<uint32_t>(c.cx * 100));
            const auto selection = c.selection ? RandomSelection(rng) : nullptr;
            CImageTile32 got, want;
            got.Resize(kW, kH);
            want.Resize(kW, kH);
            for (int32_t y = 0; y < kH; ++y)
                for (int32_t x = 0; x < kW; ++x) {
                    uint32_t p = RandomPixel(rng, c.colour, 0);
                    if (c.page == 0)
                        p = (c.colour & 0x00ffffffu) | 0xff000000u;
                    else if (c.page == 1)
                        p |= 0xff000000u;
                    got.SetPixel(x, y, p);
                    want.SetPixel(x, y, p);
                }
            TDabParam32 o;
            o.color = c.colour;
            o.alpha = static_cast<uint8_t>(c.alpha);
            o.writeAlpha = c.writeAlpha;
            o.antiAlias = c.antiAlias;
            o.supersample = 4;
            for (int k = 0; k < 5; ++k) {
                const double cx = c.cx + 3.0 * k;
                StampDab32(got, selection.get(), 3, -2, cx, c.cy, c.r, o);
                RefDab(kW, kH, selection.get(), 3, -2, cx, c.cy, c.r, o, [&](int32_t x, int32_t y, int64_t a) {
                    want.SetPixel(x, y, RefColour(want.GetPixel(x, y), c.colour, a, c.writeAlpha));
                });
            }
            for (int32_t y = 0; y < kH; ++y)
                for (int32_t x = 0; x < kW; ++x)
                    ASSERT_EQ(got.GetPixel(x, y), want.GetPixel(x, y)) << "at " << x << "," << y;
        }
    }
    AllowRowOpsAvx2(true);
}

// A selection row is read where it lies inside one tile and gathered from
// its tiles across tile edges: either way it holds the selection's values,
// 0 beyond its edges and in absent tiles; a row that meets no tile is a
// miss.
TEST(DabKernelsReference, SelectionRowsHoldTheSelectionValues)
{
    std::mt19937 rng(35);
    const auto selection = RandomSelection(rng);
    selection->FreeTile(1, 0);
    constexpr int32_t ox = 5, oy = -3;
    TSelectionRow sel(selection.get(), ox, oy);
    struct Case {
        int32_t x0, y, w;
        bool loaded;
    };
    const Case cases[] = {
        { 10, 20, 30, true }, // inside tile 0
        { 100, 20, 40, true }, // from tile 0 into the absent tile 1
        { 200, 20, 80, true }, // from the absent tile 1 into tile 2
        { 60, 21, 240, true }, // over all three
        { 280, 22, 40, true }, // past the right edge
        { -20, 23, 40, true }, // past the left edge
        { 130, 20, 100, false }, // inside the absent tile
        { 10, 2, 30, false }, // above
        { 10, 93, 30, false }, // below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y << " width " << c.w);
        const bool loaded = sel.Load(c.x0, c.y, c.w);
        ASSERT_EQ(loaded, c.loaded);
        for (int32_t x = c.x0; loaded && x < c.x0 + c.w; ++x)
            ASSERT_EQ(sel.At(x), PixelAt64(*selection, int64_t { x } + ox, int64_t { c.y } + oy)) << x;
    }
    selection->FreeTiles();
    EXPECT_FALSE(sel.Load(100, 20, 40));
}

} // namespace
} // namespace kiln
