// The polygon fills against a plain reference of their rule: every crossing
// from CPolySides::CrossingX over the whole edge table, sorted per scan line,
// every span drawn pixel by pixel into the image or the coverage rows, every
// coverage column composited on its own. The fills take shortcuts (active
// edges, covered runs through the row operations); on random polygons over
// random pages they must give the same pixels and the same bounds.
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "image/AntialiasedSpan.h"
#include "image/CActiveEdgeList.h"
#include "image/CFiller.h"
#include "image/CImage32.h"
#include "image/CPolySides.h"
#include "image/PixelKernels.h"
#include "image/RowOpsIsa.h"
#include "image/TPolyFillOption.h"

namespace kiln {
namespace {

using Point = CVector2<double>;
using Contour = std::vector<Point>;

// Chooses which of the three fill methods a trial calls; EvenOddMany is the one that gets two
// contours.
enum class Rule { EvenOdd, EvenOddMany, NonZero };

// The slow reference fill. Run loads the edge table and sizes the coverage rows, then hands each
// scan line to OneSample or SubRows, which turn sorted crossings into spans and spans into pixels.
// It is built as an aggregate, so the order of the fields must match the braces in the test.
struct TRefFill {
    CImage32& image;
    uint32_t colour;
    uint8_t opacity;
    // Held by reference because the bounds grow inside it, and the test compares them after Run.
    TPolyFillOption& option;
    bool nonZero;
    CPolySides table;
    // One row per sub-row of a scan line; OneSample uses only the first. Whoever composites a
    // column sets it back to 0, so the next line starts from empty rows.
    std::vector<std::vector<uint8_t>> cover = std::vector<std::vector<uint8_t>>(4);

    int32_t W() const { return image.width; }

    uint32_t Source(int32_t x, int32_t y) const { return option.filler ? option.filler->GetColor(x, y) : colour; }
    uint32_t& Pixel(int32_t x, int32_t y) const { return *image.PixelPtr(x, y); }

    // Sorted crossings of one scan line; false for none or an odd count.
    bool Crossings(double scanY, std::vector<TCrossing>& list) const
    {
        list.clear();
        for (int32_t i = 0; i < table.GetCount(); ++i) {
            double x;
            if (!table.CrossingX(i, scanY, x))
                continue;
            // Crossings are held between -1 and W() + 1, which keeps the later casts to int32_t in
            // range. On a page 37 wide a crossing at 500 becomes 38, still past the last column.
            x = x >= -1.0 ? std::min(x, W() + 1.0) : -1.0;
            list.push_back(TCrossing { x, table.sides[static_cast<size_t>(i)].down ? 1 : -1 });
        }
        // Equal positions may end up in either order. That does no harm, because Spans gives out
        // nothing between equal positions and has added both windings before the next span.
        std::sort(list.begin(), list.end(), [](const TCrossing& a, const TCrossing& b) { return a.x < b.x; });
        // An odd list keeps its entries although the result is false, and SubRows uses that to
        // tell it from an empty one.
        return !list.empty() && list.size() % 2 == 0;
    }

    template <typename Span> void Spans(const std::vector<TCrossing>& list, Span span) const
    {
        // Even-odd takes the crossings in pairs: the first to the second is inside, the second to
        // the third outside. Pairs of zero width are skipped.
        if (!nonZero) {
            for (size_t k = 0; k + 1 < list.size(); k += 2)
                if (list[k].x != list[k + 1].x)
                    span(list[k].x, list[k + 1].x);
            return;
        }
        // No crossing can equal this start value, since the crossings have been held at -1 or
        // more.
        double prev = -999.9;
        int w = 0;
        for (size_t l = 0; l + 1 < list.size(); ++l) {
            // The running sum is the winding to the right of crossing l, and the stretch up to the
            // next crossing is inside while it is not 0. Windings +1, +1, -1, -1 at 2, 5, 8 and 11
            // give sums 1, 2 and 1, so three touching spans.
            w += list[l].winding;
            if (list[l].x == list[l + 1].x || w == 0)
                continue;
            double x0 = list[l].x;
            const double x1 = list[l + 1].x;
            // A span that begins where the previous one ended starts at its whole pixel: a shared
            // edge at 5.4 becomes 5.0, so the pixel is fully covered and not left with two partial
            // edges.
            if (x0 == prev)
                x0 = std::trunc(x0);
            prev = x1;
            span(x0, x1);
        }
    }

    // Turns a span into inclusive pixel columns and gives at least one. 2.3 to 5.6 rounds to 2 and
    // 6, so columns 2 to 5; 2.6 to 3.1 rounds to 3 and 3, and column 3 is still returned.
    static void Rounded(double x0, double x1, int32_t& a, int32_t& last)
    {
        a = static_cast<int32_t>(x0 + 0.5);
        const int32_t n = static_cast<int32_t>(x1 + 0.5) - a;
        last = a + (n > 0 ? n - 1 : 0);
    }

    // A run of PaintHLine, or the covered middle of FillSpanAA: BlendRgbConst
    // onto opaque pixels, BlendOver onto the rest.
    static void PaintRunPixel(uint32_t& d, uint32_t c, int a, bool single)
    {
        if (!single && (d >> 24) == 255)
            BlendRgbConst(&d, &c, a);
        else
            BlendOver(&d, &c, a);
    }

    void SpanAA(double x0, double x1, int32_t y)
    {
        ForEachSpanPart(
            W(), x0, x1,
            [&](int32_t x, int w, bool single) {
                // The weight out of 255 scales the opacity: opacity 128 at weight 128 gives 16384
                // / 255 = 64.
                const int a = opacity * w / 255;
                if (!option.filler) {
                    PaintRunPixel(Pixel(x, y), colour, a, single);
                    return;
                }
                const uint32_t c = Source(x, y);
                // With a filler, a span part flagged single goes through PaintPixel and the other
                // partial pixels through BlendOver, so the two cannot be merged.
                if (single)
                    image.PaintPixel(x, y, c, static_cast<uint8_t>(a));
                else
                    BlendOver(&Pixel(x, y), &c, a);
            },
            [&](int32_t x, int32_t count) {
                for (int32_t i = x; i < x + count; ++i) {
                    const uint32_t c = Source(i, y);
                    // Covered runs follow the source too: filler colours use BlendOver whatever
                    // lies below, while a flat colour picks its blend from the alpha of the pixel
                    // below.
                    if (option.filler)
                        BlendOver(&Pixel(i, y), &c, opacity);
                    else
                        PaintRunPixel(Pixel(i, y), c, opacity, false);
                }
            });
    }

    void HLine(int32_t a, int32_t last, int32_t y)
    {
        // Both ends are inclusive and may lie off the page, so they are clamped here and not by
        // the caller.
        for (int32_t x = std::max(a, 0); x <= std::min(last, W() - 1); ++x) {
            const uint32_t c = Source(x, y);
            if (option.filler)
                BlendOver(&Pixel(x, y), &c, opacity);
            else
                PaintRunPixel(Pixel(x, y), c, opacity, false);
        }
    }

    // Writes the span into coverage row s instead of the image, with the opacity as full coverage.
    // The image changes later, when the caller composites the columns from lo to hi.
    void Cover(int32_t s, double x0, double x1, int32_t& lo, int32_t& hi)
    {
        std::vector<uint8_t>& row = cover[static_cast<size_t>(s)];
        const uint8_t v = opacity;
        if (option.antialias) {
            ForEachSpanPart(
                W(), x0, x1,
                [&](int32_t x, int k, bool single) {
                    uint8_t& d = row[static_cast<size_t>(x)];
                    if (single)
                        Blend8(&d, &v, k);
                    else
                        d = k == 255 ? v : static_cast<uint8_t>((k * v + (255 - k) * d) / 255);
                },
                [&](int32_t x, int32_t count) { std::fill_n(row.begin() + x, count, v); });
            return;
        }
        int32_t a, last;
        Rounded(x0, x1, a, last);
        // Rounding can reach past the caller's truncated range. A span from 5.6 to 5.9 truncates
        // to column 5 but marks column 6, which would be neither composited nor reset if hi stayed
        // at 5.
        lo = std::min(lo, a);
        hi = std::max(hi, last);
        for (int32_t x = std::max(a, 0); x <= std::min(last, W() - 1); ++x)
            row[static_cast<size_t>(x)] = v;
    }

    void Bounds(double x0, double x1, int32_t y)
    {
        // The span is widened to whole columns, so 2.3 to 5.6 adds 2 and 6.
        option.bounds.AddPoint(static_cast<int32_t>(std::floor(x0)), y);
        option.bounds.AddPoint(static_cast<int32_t>(std::ceil(x1)), y);
    }

    void OneSample(int32_t y)
    {
        std::vector<TCrossing> list;
        // The line is sampled once through the middle of its pixels, and an empty or odd list
        // draws nothing.
        if (!Crossings(y + 0.5, list))
            return;
        bool any = false;
        int32_t lo = 0, hi = 0;
        Spans(list, [&](double x0, double x1) {
            if (nonZero) {
                // The first span sets the range and later ones widen it. Only the non-zero rule
                // needs it, for the coverage pass below.
                if (!any) {
                    lo = static_cast<int32_t>(x0);
                    hi = static_cast<int32_t>(x1);
                } else {
                    lo = lo > x0 ? static_cast<int32_t>(x0) : lo;
                    hi = hi < x1 ? static_cast<int32_t>(x1) : hi;
                }
                any = true;
            }
            // Translucent non-zero spans are gathered as coverage first, because touching spans
            // can share a pixel, and blending each one straight away would tint that pixel twice.
            if (nonZero && opacity != 255) {
                Cover(0, x0, x1, lo, hi);
            } else if (nonZero && option.filler) {
                // With an opaque filler, each column from the truncated start up to x1 is painted
                // whole, whatever the antialias setting: 2.3 to 5.6 paints 2, 3, 4 and 5.
                for (int32_t p = static_cast<int32_t>(x0); p <= x1; ++p)
                    image.PaintPixel(p, y, Source(p, y), 255);
            } else if (option.antialias) {
                SpanAA(x0, x1, y);
            } else {
                int32_t a, last;
                Rounded(x0, x1, a, last);
                HLine(a, last, y);
            }
            // This path keeps the recorded span between 0 and W(), while SubRows passes its
            // non-zero spans on unclamped.
            Bounds(std::max(x0, 0.0), std::min(x1, static_cast<double>(W())), y);
        });
        if (!nonZero || opacity == 255 || !any)
            return;
        for (int32_t x = std::max(lo, 0); x <= std::min(hi, W() - 1); ++x) {
            const uint32_t c = Source(x, y);
            BlendOver(&Pixel(x, y), &c, cover[0][static_cast<size_t>(x)]);
            // Row 0 is used again on the next line, so leftover coverage would show up there.
            cover[0][static_cast<size_t>(x)] = 0;
        }
    }

    void SubRows(int32_t y)
    {
        std::vector<TCrossing> lists[4];
        // The sub-rows lie at 0.125, 0.375, 0.625 and 0.875 of the pixel. An empty one is allowed,
        // but an odd count in one drops the whole line, and this is settled before any coverage is
        // written.
        for (int32_t s = 0; s < 4; ++s)
            if (!Crossings(y + (s + 0.5) * 0.25, lists[s]) && !lists[s].empty())
                return;
        bool any = false;
        int32_t lo = 0, hi = 0;
        for (int32_t s = 0; s < 4; ++s) {
            Spans(lists[s], [&](double x0, double x1) {
                if (!any) {
                    lo = static_cast<int32_t>(x0);
                    hi = static_cast<int32_t>(x1);
                } else {
                    lo = lo > x0 ? static_cast<int32_t>(x0) : lo;
                    hi = hi < x1 ? static_cast<int32_t>(x1) : hi;
                }
                any = true;
                Cover(s, x0, x1, lo, hi);
                // The non-zero rule records the bounds of each span in addition to the column
                // range added at the end.
                if (nonZero)
                    Bounds(x0, x1, y);
            });
        }
        // Held crossings can still lie one past either side, so the range is cut to real columns
        // before the rows are indexed.
        lo = std::max(lo, 0);
        hi = std::min(hi, W() - 1);
        if (!any || lo > hi)
            return;
        for (int32_t x = lo; x <= hi; ++x) {
            int k = 0;
            for (auto& row : cover) {
                k += row[static_cast<size_t>(x)];
                row[static_cast<size_t>(x)] = 0;
            }
            // The four rows are averaged by dropping two bits. Two full rows give 510 >> 2 = 127,
            // and four give 1020 >> 2 = 255, so full coverage stays exact.
            k >>= 2;
            if (k == 0)
                continue;
            const uint32_t c = Source(x, y);
            uint32_t& p = Pixel(x, y);
            // Opaque and fully covered is a plain store. The other cases depend on the pixel
            // below, and their order matters because the blends round differently.
            if ((c >> 24) == 255 && k == 255)
                p = c;
            else if ((p >> 24) == 0)
                p = (c & 0x00FFFFFF) | (k == 255 ? c >> 24 : (c >> 24) * k / 255) << 24;
            else if ((p >> 24) == 255)
                BlendPixel(&p, &c, k);
            else
                BlendOver(&p, &c, k);
        }
        // Added for every rule, and with the whole range, even where a column inside it had no
        // coverage.
        option.bounds.AddPoint(lo, y);
        option.bounds.AddPoint(hi, y);
    }

    // Returns 0 when the polygon lies wholly above or below the page and 1 otherwise, even if no
    // pixel changes. The first contour must have at least one point, as its y starts the range.
    int Run(const std::vector<Contour>& contours)
    {
        double ylo = contours[0][0].y, yhi = ylo;
        for (const Contour& c : contours) {
            for (const Point& p : c) {
                ylo = std::min(ylo, p.y);
                yhi = std::max(yhi, p.y);
            }
            for (size_t i = 0; i < c.size(); ++i) {
                const Point& a = c[i];
                // The modulo joins the last point to the first, so a contour needs no repeated end
                // point.
                const Point& b = c[(i + 1) % c.size()];
                // An edge wholly above or below the page meets no scan line, since samples are
                // taken only between 0 and the height.
                if (!((a.y < 0 && b.y < 0) || (a.y > image.height && b.y > image.height)))
                    table.AddSide(&a, &b);
            }
        }
        table.Prepare();
        // One spare row on each side makes up for the cast, which drops the fraction; rows without
        // crossings draw nothing.
        const int32_t first = std::max(static_cast<int32_t>(ylo) - 1, 0);
        const int32_t last = std::min(static_cast<int32_t>(yhi) + 1, image.height - 1);
        if (first >= image.height || static_cast<int32_t>(yhi) + 1 < 0)
            return 0;
        // Each row needs one zeroed entry per column before the first scan line, because Cover
        // indexes them without growing them.
        for (auto& row : cover)
            row.assign(static_cast<size_t>(W()), 0);
        for (int32_t y = first; y <= last; ++y) {
            if (option.skipOddRows && (y & 1))
                continue;
            option.supersample ? SubRows(y) : OneSample(y);
        }
        return 1;
    }
};

// Points on a coarse grid of quarter pixels now and then, so that crossings
// fall on pixel edges, sub-row lines and each other.
Point RandomPoint(std::mt19937& rng, int32_t w, int32_t h)
{
    // A fifth of the page is added on every side, so many edges are clipped or leave the page.
    std::uniform_real_distribution<double> u(-0.2, 1.2);
    Point p { u(rng) * w, u(rng) * h };
    if (rng() % 3 == 0) {
        // Snapping rounds to the nearest quarter: 7.3 * 4 is 29.2, which becomes 29 and then 7.25.
        p.x = std::round(p.x * 4) / 4;
        p.y = std::round(p.y * 4) / 4;
    }
    return p;
}

Contour RandomContour(std::mt19937& rng, int32_t w, int32_t h)
{
    // Stars round a centre make long covered runs; loose points make
    // self-crossing scribbles.
    const size_t n = 3 + rng() % 14;
    Contour c;
    if (rng() % 2) {
        const Point centre = RandomPoint(rng, w, h);
        const double r = 4.0 + rng() % static_cast<uint32_t>(w);
        for (size_t i = 0; i < n; ++i) {
            const double a = 6.283185307179586 * static_cast<double>(i) / static_cast<double>(n);
            // Odd corners lie at the full radius and even ones at 0.30 to 0.99 of it, which gives
            // the points of the star.
            const double k = (i % 2) ? 1.0 : 0.3 + (rng() % 70) / 100.0;
            c.push_back({ centre.x + r * k * std::cos(a), centre.y + r * k * std::sin(a) });
        }
    } else {
        for (size_t i = 0; i < n; ++i)
            c.push_back(RandomPoint(rng, w, h));
    }
    return c;
}

void RandomPage(std::mt19937& rng, CImage32& image)
{
    // The blends choose their path by the alpha already on the page, so the pages are clear,
    // opaque, mixed, or random in each pixel.
    switch (rng() % 4) {
    case 0:
        image.Fill(0);
        break;
    case 1:
        image.Fill(0xFF000000u | (rng() & 0xFFFFFF));
        break;
    case 2:
        // Mostly opaque with a clear band: blocks of every kind.
        image.Fill(0xFFE0D0C0u);
        for (int32_t y = 0; y < image.height; ++y)
            for (int32_t x = image.width / 3; x < image.width / 2; ++x)
                image.SetPixel(x, y, rng() % 2 ? 0u : 0x80402010u);
        break;
    // Random words give any alpha with any colour, including colours under an alpha of 0.
    default:
        for (int32_t y = 0; y < image.height; ++y)
            for (int32_t x = 0; x < image.width; ++x)
                image.SetPixel(x, y, static_cast<uint32_t>(rng()));
        break;
    }
}

class PolygonReference : public ::testing::TestWithParam<bool> {
protected:
    // The parameter allows or forbids the AVX2 row operations for one test. The switch outlives
    // the test, so TearDown allows them again for whatever runs next.
    void SetUp() override { AllowRowOpsAvx2(GetParam()); }
    void TearDown() override { AllowRowOpsAvx2(true); }
};

TEST_P(PolygonReference, FastPathsGiveThePixelsOfThePlainRule)
{
    CFiller gradient;
    gradient.AddGradient(0, 0, 0xFF0000FF, 90, 30, 0x60FF8000, 0, 2, 0);
    CFiller opaqueGradient;
    opaqueGradient.AddGradient(0, 0, 0xFF000000, 140, 0, 0xFFFFFFFF, 0, 0, 0);
    // The null entry stands for a flat fill, where the colour is used in place of a filler.
    const CFiller* fillers[] = { nullptr, &gradient, &opaqueGradient };
    const uint32_t colours[] = { 0xFF204060, 0x80C08040, 0x00FFFFFF };
    const uint8_t opacities[] = { 255, 128, 1, 0 };
    // The fixed seed repeats the same trials on each run and for both parameter values, so a trial
    // number in a failure can be found again.
    std::mt19937 rng(52);
    for (int trial = 0; trial < 3000; ++trial) {
        // Wide pages give runs of whole blocks to the row operations.
        const int32_t w = trial % 3 == 0 ? 150 : 37;
        const int32_t h = trial % 3 == 0 ? 24 : 29;
        const Rule rule = static_cast<Rule>(rng() % 3);
        std::vector<Contour> contours { RandomContour(rng, w, h) };
        if (rule == Rule::EvenOddMany)
            contours.push_back(RandomContour(rng, w, h));
        TPolyFillOption option;
        option.antialias = rng() % 2;
        option.supersample = rng() % 2;
        option.skipOddRows = rng() % 5 == 0;
        option.filler = fillers[rng() % 3];
        const uint32_t colour = colours[rng() % 3];
        // Three trials in four are fully opaque; the rest draw 128, 1 or 0, where rounding and
        // empty blends matter.
        const uint8_t opacity = opacities[rng() % 4 == 0 ? 1 + rng() % 3 : 0];
        CImage32 page(w, h);
        RandomPage(rng, page);
        CImage32 expected(w, h);
        // The page is copied after its random content is in and before the fill under test, so
        // both fills start from equal pixels.
        expected = page;
        // The reference gets its own option, or both fills would grow the same bounds and the
        // comparison would prove nothing.
        TPolyFillOption expectedOption = option;
        // The empty braces are the edge table; the coverage rows are left to their own
        // initialiser.
        TRefFill ref { expected, colour, opacity, expectedOption, rule == Rule::NonZero, {} };
        const int want = ref.Run(contours);
        int got = 0;
        switch (rule) {
        case Rule::EvenOdd:
            got = page.FillPolygon(contours[0], colour, opacity, option);
            break;
        case Rule::EvenOddMany:
            got = page.FillPolygons(contours, colour, opacity, option);
            break;
        case Rule::NonZero:
            got = page.FillPolygonNonZero(contours[0], colour, opacity, option);
            break;
        }
        const auto context = ::testing::Message()
            << "trial " << trial << " rule " << static_cast<int>(rule) << " aa " << int(option.antialias)
            << " sub-rows " << int(option.supersample) << " skip " << int(option.skipOddRows) << " filler "
            << (option.filler != nullptr) << " colour " << std::hex << colour << " opacity " << std::dec
            << int(opacity);
        // The return value is compared first, then the bounds, then the pixels, and the first
        // difference ends the test so that one bad trial does not flood the log.
        ASSERT_EQ(got, want) << context;
        ASSERT_EQ(option.bounds, expectedOption.bounds) << context;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                ASSERT_EQ(page.GetPixel(x, y), expected.GetPixel(x, y)) << context << " at " << x << ", " << y;
    }
}

// Runs the whole comparison twice, without and with AVX2, and names the two runs so that a failure
// shows which one differed.
INSTANTIATE_TEST_SUITE_P(RowOpBuilds, PolygonReference, ::testing::Values(false, true),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Avx2" : "Baseline"; });

// The scanner alone: every scan line of a random table, in order, gives
// exactly the crossings of CrossingX, whatever order the edges came in.
TEST(ActiveEdgeList, CrossingsMatchTheEdgeTable)
{
    std::mt19937 rng(7);
    for (int trial = 0; trial < 200; ++trial) {
        std::vector<Point> points;
        for (int i = 0; i < 40; ++i)
            points.push_back(RandomPoint(rng, 50, 50));
        CPolySides table;
        // Points are taken in pairs as 20 loose edges. They close no outline, so odd crossing
        // counts turn up as well as even ones. The vector is complete before its addresses are
        // used, so no push_back can move the points.
        for (size_t i = 0; i < points.size(); i += 2)
            table.AddSide(&points[i], &points[i + 1]);
        table.Prepare();
        CActiveEdgeList edges;
        constexpr double kFar = 1e300;
        // The points lie between -10 and 60, so limits this far out leave every crossing inside
        // them.
        edges.Reset(table, -kFar, kFar);
        std::vector<TCrossing> got;
        // The lines only ever move down, in uneven steps of 0.125, 0.375 or 0.625, and they start
        // above and end below all the edges.
        for (double y = -12.0; y < 62.0; y += 0.125 + (rng() % 3) * 0.25) {
            std::vector<double> want;
            for (int32_t i = 0; i < table.GetCount(); ++i) {
                double x;
                if (table.CrossingX(i, y, x))
                    want.push_back(x);
            }
            std::sort(want.begin(), want.end());
            // The same test as in the reference fill: an empty or odd list counts as nothing to
            // draw.
            const bool even = !want.empty() && want.size() % 2 == 0;
            ASSERT_EQ(edges.Collect(y, got), even) << trial << " " << y;
            ASSERT_EQ(got.size(), want.size()) << trial << " " << y;
            std::vector<double> xs;
            for (const TCrossing& c : got)
                xs.push_back(c.x);
            // An even list must already arrive in order and is compared as it stands. For an odd
            // one only the set of crossings matters, so it is sorted first.
            if (!even)
                std::sort(xs.begin(), xs.end());
            EXPECT_EQ(xs, want) << trial << " " << y;
        }
    }
}

} // namespace
} // namespace kiln
