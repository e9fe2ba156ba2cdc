/*
 * Blurs a span of a tiled image in two passes, rows first and columns second, through an
 * intermediate image that the first fills and the second reads, so the horizontal pass must have
 * finished before the vertical one starts. Each pass cuts its span into bands along tile edges and
 * hands them to RunBands. Workers share the line description and the filter chosen for the
 * processor, while their buffers are their own and are reused from band to band. Where the scope
 * has a mask, both passes blend the filtered value over the value they read. Empty rows and
 * columns are skipped, which leaves their target as it was.
 */
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "filters/FilterBands.h"
#include "filters/FilterKernel.h"
#include "filters/GaussianBlurImpl.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"

namespace kiln::gauss {

namespace {

int BlendChannel(int fresh, int old, int m)
{
    return static_cast<int>(
        RoundingBlend(static_cast<uint32_t>(fresh), static_cast<uint32_t>(old), static_cast<uint32_t>(m)));
}

// The filtered value written through mask strength m over the old one.
uint32_t ThroughMask(uint32_t fresh, uint32_t old, int m)
{
    // Full and zero strength return the pixel bit for bit, without going through the blend.
    if (m == 255)
        return fresh;
    if (m == 0)
        return old;
    // A transparent pixel has no colour of its own to keep.
    const uint32_t base = (old >> 24) == 0 ? (old & 0xff000000u) | (fresh & 0x00ffffffu) : old;
    // With a transparent old pixel the mask scales alpha alone: fresh 0x80ff0000 over old 0 keeps
    // the colour ff0000 at any strength between the ends, where a plain blend would darken it
    // towards black.
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int f = static_cast<int>((fresh >> shift) & 0xff);
        const int o = static_cast<int>((base >> shift) & 0xff);
        const int c = shift == 24 || (old >> 24) != 0 ? BlendChannel(f, o, m) : f;
        result |= static_cast<uint32_t>(c) << shift;
    }
    return result;
}

uint8_t ThroughMask(uint8_t fresh, uint8_t old, int m)
{
    return static_cast<uint8_t>(BlendChannel(fresh, old, m));
}

} // namespace

// Horizontal pass: source rows y0 .. y1 - 1 into the intermediate image,
// one band a tile row.
template <class Tiles, class Acc>
bool HorizontalPass(
    TFilterScope& scope, const TFilterSpan& span, const TKernel& kernel, const Tiles& source, Tiles& intermediate)
{
    using P = typename Tiles::Pixel;
    constexpr int channels = sizeof(P) == 4 ? 4 : 1;
    // The line is as long as the span is wide, so weights are cut off at the span's edges, not at
    // those of the image.
    const TLine line = MakeLine(kernel, span.x1 - span.x0);
    const int32_t len = line.len;
    // A line is read where it is gathered (8 bits, and 32-bit pixels
    // blurred as bytes), so it has the plane's zeros on both sides.
    const ptrdiff_t lead = line.reach;
    const auto filter = Choose<&FilterRow<P, Acc>, TRowWork<P, Acc>>();
    struct Scratch {
        std::vector<P> in, out;
        std::vector<uint16_t> planes;
        std::vector<uint32_t> run;
        std::vector<Acc> acc;
        std::vector<uint8_t> mask;
        // The tiles of the band's tile row in both images.
        TTileRow<P> read, write;
    };
    std::vector<Scratch> scratch(static_cast<size_t>(FilterWorkers(scope)));
    const int32_t firstBand = span.y0 / kTile;
    // Counts the tile rows touched, partial ones included. Were kTile 64, rows 100 to 199 would
    // give firstBand 1 and 3 / 1 / 3 as last tile row, first and count: bands of rows 100-127,
    // 128-191 and 192-199.
    const int32_t bands = (span.y1 - 1) / kTile - firstBand + 1;
    return RunBands(scope, bands, 0.0, [&](int32_t band, int32_t worker) {
        Scratch& s = scratch[static_cast<size_t>(worker)];
        // A worker's buffers are made at its first band and kept, since len is the same for every
        // row of the pass.
        if (s.in.empty()) {
            const auto padded = static_cast<size_t>(RoundUp(len, kChunk));
            s.in.assign(padded + 2 * static_cast<size_t>(lead), P { 0 });
            s.out.resize(padded);
            if (channels == 4)
                s.planes.assign(static_cast<size_t>(channels * PlaneLength(line)), 0);
            // Running sums have one entry more than the values they add up, hence the + 1 for each
            // channel. FilterRow takes them with 32-bit sums alone.
            if (channels == 4 && sizeof(Acc) == 4 && !line.stepReach.empty())
                s.run.resize(static_cast<size_t>(channels * (PlaneLength(line) + 1)));
            // FilterRow works through the line a chunk at a time, so the sums need room for one
            // chunk per channel, not for the line.
            s.acc.resize(static_cast<size_t>(channels) * kChunk);
            s.mask.resize(static_cast<size_t>(len));
        }
        CFilterMaskRow masks(scope);
        const int32_t yBegin = std::max(span.y0, (firstBand + band) * kTile);
        const int32_t yEnd = std::min(span.y1, (firstBand + band + 1) * kTile);
        // Taps left of the span have negative indices from here and land on the lead zeros.
        P* in = s.in.data() + lead;
        for (int32_t y = yBegin; y < yEnd; ++y) {
            GatherRow(source, s.read, span.x0, span.x1, y, in);
            // Zeros blur to zeros, so the row is not stored. This relies on the intermediate
            // already reading as zero there.
            if (AllZero(in, RoundUp(len, kBlock)))
                continue;
            // The job's widest flag is not set here: the Run function behind filter sets it for
            // its build.
            filter({ &line, kernel.w.data(), in, s.out.data(), s.planes.data(), s.acc.data(), s.run.data() });
            if (scope.mask) {
                masks.Read(s.mask.data(), span.x0, span.x1, y);
                // The blend is over the unblurred source. A 32-bit pixel of strength 0 thus passes
                // both passes unchanged.
                for (int32_t k = 0; k < len; ++k)
                    s.out[k] = ThroughMask(s.out[k], in[k], s.mask[k]);
            }
            StoreRow(intermediate, s.write, span.x0, span.x1, y, s.out.data());
        }
    });
}

// Vertical pass: columns x0 .. x1 - 1 of the intermediate image into the
// destination, one band a tile column, in strips of kStripOf columns. A
// column of the intermediate with nothing in it is not written.
template <class Tiles, class Acc>
bool VerticalPass(
    TFilterScope& scope, const TFilterSpan& span, const TKernel& kernel, const Tiles& intermediate, Tiles& destination)
{
    using P = typename Tiles::Pixel;
    // FilterColumnRow steps kLanes values from row to row, so a row of kLanes holds four strips
    // side by side (alpha, red, green, blue) for 32-bit pixels and one strip for 8-bit ones.
    constexpr int32_t strip = kStripOf<P>;
    const TLine line = MakeLine(kernel, span.y1 - span.y0);
    const int32_t h = line.len, reach = line.reach;
    const auto filter = Choose<&FilterColumnRow<P, Acc>, TColumnWork<P, Acc>>();
    // 8-bit strips are read where they are gathered, so they have the
    // plane's zero rows before and after.
    const ptrdiff_t lead = sizeof(P) == 1 ? reach : 0;
    // Must agree with FilterColumnRow, which takes the running sums whenever it is given a run
    // pointer and the single taps otherwise.
    const bool steps = sizeof(P) == 4 && sizeof(Acc) == 4 && !line.stepReach.empty();
    struct Scratch {
        // The strip's pixels, kTile rows of results, one row of each of
        // the rest.
        std::vector<P> pixels, block;
        std::vector<uint16_t> planes;
        std::vector<uint32_t> run;
        std::vector<Acc> acc;
        std::vector<uint8_t> mask;
    };
    std::vector<Scratch> scratch(static_cast<size_t>(FilterWorkers(scope)));
    const int32_t firstBand = span.x0 / kTile;
    const int32_t bands = (span.x1 - 1) / kTile - firstBand + 1;
    return RunBands(scope, bands, 50.0, [&](int32_t band, int32_t worker) {
        Scratch& s = scratch[static_cast<size_t>(worker)];
        if (s.pixels.empty()) {
            // The zero rows around the strip are never written.
            s.pixels.assign(static_cast<size_t>(h + 2 * lead) * strip, P { 0 });
            s.block.resize(static_cast<size_t>(kTile) * strip);
            // For 32-bit pixels the zero margins of reach rows lie here instead of in pixels. They
            // survive from strip to strip because the rows are filled from row reach on.
            if (sizeof(P) == 4)
                s.planes.assign(static_cast<size_t>(h + 2 * reach) * kLanes, 0);
            // A window's sum reads one row past its last tap. With h 10 and reach 3 there are 16
            // plane rows and 17 of sums: the last result row, at 3 + 9 = 12, subtracts row 9 from
            // row 16.
            if (steps)
                s.run.resize(static_cast<size_t>(h + 2 * reach + 1) * kLanes);
            s.acc.resize(kLanes);
            s.mask.resize(strip);
        }
        CFilterMaskRow masks(scope);
        const int32_t column = firstBand + band;
        const int32_t xBegin = std::max(span.x0, column * kTile);
        const int32_t xEnd = std::min(span.x1, (column + 1) * kTile);
        for (int32_t sx = xBegin; sx < xEnd; sx += strip) {
            const int32_t width = std::min(strip, xEnd - sx);
            // done[c] becomes 1 once column c of the strip has a pixel that is not 0.
            uint8_t done[strip] = {};
            for (int32_t y = span.y0; y < span.y1;) {
                const int32_t end = std::min(span.y1, (y / kTile + 1) * kTile);
                const auto* tile = intermediate.FindTile(column, y / kTile);
                for (; y < end; ++y) {
                    P* cells = s.pixels.data() + static_cast<size_t>(lead + y - span.y0) * strip;
                    if (tile) {
                        // The strip cannot run over the tile's right edge, as xEnd stops at the
                        // end of the tile column.
                        const P* from = tile->Data() + static_cast<size_t>(y % kTile) * kTile + sx % kTile;
                        std::copy(from, from + width, cells);
                        // The filter runs over the whole strip, so the cells past a narrow last
                        // strip must not keep pixels of the strip before.
                        std::fill(cells + width, cells + strip, P { 0 });
                        for (int32_t c = 0; c < strip; ++c)
                            done[c] |= cells[c] != 0;
                    } else {
                        // A missing tile counts as zeros, which have to be written because the
                        // buffer is reused.
                        std::fill(cells, cells + strip, P { 0 });
                    }
                }
            }
            uint8_t any = 0;
            for (int32_t c = 0; c < strip; ++c)
                any |= done[c];
            if (!any)
                continue;
            if constexpr (sizeof(P) == 4)
                for (int32_t r = 0; r < h; ++r) {
                    const P* cells = s.pixels.data() + static_cast<size_t>(r) * strip;
                    uint16_t* row = s.planes.data() + static_cast<size_t>(reach + r) * kLanes;
                    Premultiply(cells, strip, row, row + strip, row + 2 * strip, row + 3 * strip);
                }
            // Needs the planes of all rows, so it comes after the premultiply, and it takes in the
            // zero margins as well.
            if (steps)
                RunningSums(s.planes.data(), h + 2 * reach, kLanes, kLanes, s.run.data());
            bool all = true;
            for (int32_t c = 0; c < width; ++c)
                all = all && done[c];
            // A tile row at a time: the results go to the destination's
            // tile whole, which is made only when a value kept is not 0.
            for (int32_t y = span.y0; y < span.y1;) {
                const int32_t first = y;
                const int32_t end = std::min(span.y1, (y / kTile + 1) * kTile);
                uint8_t nonZero = 0;
                for (; y < end; ++y) {
                    const int32_t r = y - span.y0;
                    // Results go to a block of their own, since the taps of later rows and the
                    // mask blend still read the unfiltered pixels.
                    P* out = s.block.data() + static_cast<size_t>(y - first) * strip;
                    if constexpr (sizeof(P) == 4)
                        filter({ &line, kernel.w.data(), s.planes.data() + static_cast<size_t>(reach + r) * kLanes, r,
                            s.acc.data(), out,
                            steps ? s.run.data() + static_cast<size_t>(reach + r) * kLanes : nullptr });
                    else
                        filter({ &line, kernel.w.data(), s.pixels.data() + static_cast<size_t>(lead + r) * strip, r,
                            s.acc.data(), out, nullptr });
                    if (scope.mask) {
                        masks.Read(s.mask.data(), sx, sx + width, y);
                        const P* old = s.pixels.data() + static_cast<size_t>(lead + r) * strip;
                        for (int32_t c = 0; c < width; ++c)
                            out[c] = ThroughMask(out[c], old[c], s.mask[c]);
                    }
                    // Gathers whether the tile row has any result worth a new tile.
                    for (int32_t c = 0; c < strip; ++c)
                        nonZero |= done[c] & (out[c] != 0);
                }
                // A tile that exists is written even when the results are all 0, so that its old
                // values are replaced. FindTileRow takes a pixel row, GetOrCreateTile a tile row.
                if (!destination.FindTileRow(column, first)
                    && !(nonZero && destination.GetOrCreateTile(column, first / kTile)))
                    continue;
                // The tile's rows follow one another.
                P* tileRows = destination.FindTileRow(column, first);
                for (int32_t row = first; row < end; ++row) {
                    P* cells = tileRows + static_cast<size_t>(row - first) * kTile + sx % kTile;
                    const P* out = s.block.data() + static_cast<size_t>(row - first) * strip;
                    // Columns that were empty keep what the destination holds, so a whole copy is
                    // right only when every column of the strip had content.
                    if (all)
                        std::copy(out, out + width, cells);
                    else
                        for (int32_t c = 0; c < width; ++c)
                            if (done[c])
                                cells[c] = out[c];
                }
            }
        }
    });
}

// The templates are defined in a source file, so callers elsewhere can link to just the
// combinations listed here. A new one also needs its filters among the instantiations of Choose.
// 8-bit images have 32-bit sums alone, the type Convolve8 adds up in.
template bool HorizontalPass<CImageTile32, int32_t>(
    TFilterScope&, const TFilterSpan&, const TKernel&, const CImageTile32&, CImageTile32&);
template bool HorizontalPass<CImageTile32, int64_t>(
    TFilterScope&, const TFilterSpan&, const TKernel&, const CImageTile32&, CImageTile32&);
template bool HorizontalPass<CImageTile8, int32_t>(
    TFilterScope&, const TFilterSpan&, const TKernel&, const CImageTile8&, CImageTile8&);
template bool VerticalPass<CImageTile32, int32_t>(
    TFilterScope&, const TFilterSpan&, const TKernel&, const CImageTile32&, CImageTile32&);
template bool VerticalPass<CImageTile32, int64_t>(
    TFilterScope&, const TFilterSpan&, const TKernel&, const CImageTile32&, CImageTile32&);
template bool VerticalPass<CImageTile8, int32_t>(
    TFilterScope&, const TFilterSpan&, const TKernel&, const CImageTile8&, CImageTile8&);

} // namespace kiln::gauss
