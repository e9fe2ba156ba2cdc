// Row operations against pixman's OVER on the same pixels.
//
// The normal blend (code 12) mixes a straight-alpha source over an opaque
// base; pixman's OVER does the same with the source premultiplied, so pixman
// gets the premultiplied copy of the very same source row and an identical
// opaque destination. Two kinds of rows: "mixed" alphas everywhere (every
// pixel takes the full arithmetic), and "layer" rows as a painted layer looks
// (runs of clear, solid and soft-edged pixels). Two kinds of bases: opaque
// (the page under its layers) and translucent (a layer or a not yet opaque
// buffer under a merge or a thumbnail, where the blend divides by the
// resulting alpha); pixman's base is the premultiplied copy of the same one.
//
// Every buffer of a pair sits at the same offset into a 4 KB page on both
// sides (TPlacedPixels), and the paired runs time the blends alone, the
// base restored outside the timing.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "image/RowOps.h"
#include "image/RowOps32Builds.h"
#include "image/TBltInfo32.h"
#include "image/TFillInfo32.h"
#include "image/TFillInfo8.h"
#include "support/TranslucentPixels.h"

namespace {

using kiln::BltOp;
using kiln::ERowOps32Build;

// Takes the build an argument names (0 baseline, 1 AVX2, 2 AVX-512, each
// where the processor has it) and returns the label of the one taken.
const char* TakeBuild(int64_t build)
{
    switch (kiln::LimitRowOps32Build(static_cast<ERowOps32Build>(build))) {
    case ERowOps32Build::kAvx512:
        return "avx512";
    case ERowOps32Build::kAvx2:
        return "avx2";
    default:
        return "sse2";
    }
}

enum class Kind { Mixed, Layer };

std::vector<uint32_t> SourceRow(int32_t n, Kind kind, uint32_t seed = 7)
{
    std::mt19937 rng(seed);
    std::vector<uint32_t> v(static_cast<size_t>(n));
    for (uint32_t& p : v)
        p = rng();
    if (kind == Kind::Layer) {
        // Runs of 1 to 256 pixels: clear (55 %), solid (35 %) or soft edge.
        for (size_t i = 0; i < v.size();) {
            const uint32_t pick = rng() % 20;
            const size_t run = std::min<size_t>(1 + rng() % 256, v.size() - i);
            for (size_t k = i; k < i + run; ++k) {
                const uint32_t alpha = pick < 11 ? 0 : (pick < 18 ? 255 : (v[k] >> 24));
                v[k] = (v[k] & 0x00ffffffu) | alpha << 24;
            }
            i += run;
        }
    }
    return v;
}

std::vector<uint32_t> BaseRow(int32_t n, bool opaque, uint32_t seed = 11)
{
    std::mt19937 rng(seed);
    std::vector<uint32_t> v(static_cast<size_t>(n));
    for (uint32_t& p : v)
        p = opaque ? (rng() | 0xff000000u) : rng();
    return v;
}

// Pixels copied to a chosen offset into a 4 KB page. Where a pass reads
// one buffer and writes another whose addresses agree in their low 12
// bits, the processor can take each load for one that waits on the store
// just made (4K aliasing): a restoring copy between two such buffers took
// 8 to 10 us instead of 0.3 us on one AVX2 processor. Heap blocks fall
// where the allocator puts them (large ones 16 bytes past a page), so one
// side of a pair could pay that and the other not. Each pair lays its
// buffers alike on both sides, a quarter page apart from each other.
template <typename T> class TPlacedPixels {
public:
    // The places within a page, one for each role a buffer plays.
    static constexpr size_t kSource = 0, kBase = 1024, kTarget = 2048, kMask = 3072;

    TPlacedPixels(const std::vector<T>& from, size_t offset)
        : m_size(from.size())
    {
        constexpr size_t kPage = 4096;
        const size_t bytes = (offset + from.size() * sizeof(T) + kPage - 1) / kPage * kPage;
        m_block.reset(static_cast<uint8_t*>(std::aligned_alloc(kPage, bytes)));
        m_data = reinterpret_cast<T*>(m_block.get() + offset);
        std::copy(from.begin(), from.end(), m_data);
    }
    T* data() { return m_data; }
    const T* data() const { return m_data; }
    T* begin() { return m_data; }
    T* end() { return m_data + m_size; }
    const T* begin() const { return m_data; }
    const T* end() const { return m_data + m_size; }

private:
    struct Free {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    std::unique_ptr<uint8_t, Free> m_block;
    T* m_data = nullptr;
    size_t m_size = 0;
};

using TPlacedRow = TPlacedPixels<uint32_t>;

void Finish(benchmark::State& state, int32_t n)
{
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["Mpixel/s"]
        = benchmark::Counter(static_cast<double>(state.iterations()) * n / 1e6, benchmark::Counter::kIsRate);
}

// The scaled runs sample as a view zoomed to 150 % does.
constexpr int32_t kZoomStep = 0x10000 * 2 / 3;

// args: op, row length, scaled (0/1), opaque base (0/1), row kind, widest
// build (see TakeBuild; AVX-512 serves NormalAlpha alone)
void BM_BltSpan(benchmark::State& state)
{
    const auto op = static_cast<BltOp>(state.range(0));
    const auto n = static_cast<int32_t>(state.range(1));
    const bool scaled = state.range(2) != 0;
    const auto kind = static_cast<Kind>(state.range(4));
    state.SetLabel(TakeBuild(state.range(5)));
    const TPlacedRow src(SourceRow(n, kind), TPlacedRow::kSource);
    const TPlacedRow base(BaseRow(n, state.range(3) != 0), TPlacedRow::kBase);
    TPlacedRow dst(BaseRow(n, state.range(3) != 0), TPlacedRow::kTarget);
    kiln::TBltInfo32 info;
    info.op = op;
    info.opacity = 255; // full opacity: the same blend as pixman's OVER
    for (auto _ : state) {
        // Restoring the base keeps every pass on the same pixels; pixman's
        // loop below does the same copy between buffers at the same places.
        std::copy(base.begin(), base.end(), dst.begin());
        if (scaled)
            kiln::BltSpanScaled32(&info, src.data(), dst.data(), 0, n, 0, kZoomStep);
        else
            kiln::BltSpan32(&info, src.data(), 0, dst.data(), 0, n);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    kiln::LimitRowOps32Build(ERowOps32Build::kAvx512);
    Finish(state, n);
}

// The base row pixman gets: ours, premultiplied.
std::vector<uint32_t> PixmanBaseRow(int32_t n, bool opaque)
{
    std::vector<uint32_t> v = BaseRow(n, opaque);
    for (uint32_t& p : v)
        p = Premultiplied(p);
    return v;
}

// args: row length, row kind, opaque base (0/1)
void BM_PixmanOver(benchmark::State& state)
{
    const auto n = static_cast<int32_t>(state.range(0));
    const auto kind = static_cast<Kind>(state.range(1));
    std::vector<uint32_t> premultiplied = SourceRow(n, kind);
    for (uint32_t& p : premultiplied)
        p = Premultiplied(p);
    TPlacedRow src(premultiplied, TPlacedRow::kSource);
    const TPlacedRow base(PixmanBaseRow(n, state.range(2) != 0), TPlacedRow::kBase);
    TPlacedRow dst(PixmanBaseRow(n, state.range(2) != 0), TPlacedRow::kTarget);
    pixman_image_t* s = pixman_image_create_bits(PIXMAN_a8r8g8b8, n, 1, src.data(), n * 4);
    pixman_image_t* d = pixman_image_create_bits(PIXMAN_a8r8g8b8, n, 1, dst.data(), n * 4);
    for (auto _ : state) {
        std::copy(base.begin(), base.end(), dst.begin());
        pixman_image_composite32(PIXMAN_OP_OVER, s, nullptr, d, 0, 0, 0, 0, 0, 0, n, 1);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    pixman_image_unref(s);
    pixman_image_unref(d);
    Finish(state, n);
}

// rows rows of n pixels, each from a seed of its own: SourceRow's or
// BaseRow's (premultiplied for pixman where asked).
template <typename Make> std::vector<uint32_t> Rows(int32_t rows, Make make)
{
    std::vector<uint32_t> v;
    for (int32_t r = 0; r < rows; ++r) {
        const std::vector<uint32_t> row = make(static_cast<uint32_t>(r));
        v.insert(v.end(), row.begin(), row.end());
    }
    return v;
}

// The base a blend restores before each pass, and the rows it blends into.
struct Target {
    const TPlacedRow& base;
    TPlacedRow& rows;
};

// Restores and blends ours and theirs in turns within each iteration, so
// a busy machine slows both alike and every repetition gives a fair ratio
// ("ratio": their time over ours, above 1 where ours is faster;
// "least_ratio": the same for the fastest pass of each, which a busy
// machine disturbs least). Only the blends are timed: each side restores
// its rows before its clock starts.
template <typename Ours, typename Theirs>
void TimeInTurns(benchmark::State& state, Target ours, Ours blendOurs, Target theirs, Theirs blendTheirs)
{
    using Clock = std::chrono::steady_clock;
    Clock::duration oursTime {}, theirTime {};
    Clock::duration oursLeast = Clock::duration::max(), theirLeast = Clock::duration::max();
    for (auto _ : state) {
        std::copy(ours.base.begin(), ours.base.end(), ours.rows.begin());
        benchmark::ClobberMemory();
        const Clock::time_point t0 = Clock::now();
        blendOurs();
        benchmark::ClobberMemory();
        const Clock::time_point t1 = Clock::now();
        std::copy(theirs.base.begin(), theirs.base.end(), theirs.rows.begin());
        benchmark::ClobberMemory();
        const Clock::time_point t2 = Clock::now();
        blendTheirs();
        benchmark::ClobberMemory();
        const Clock::time_point t3 = Clock::now();
        oursTime += t1 - t0;
        theirTime += t3 - t2;
        oursLeast = std::min(oursLeast, t1 - t0);
        theirLeast = std::min(theirLeast, t3 - t2);
    }
    const double iterations = static_cast<double>(state.iterations());
    const double oursNs = std::chrono::duration<double, std::nano>(oursTime).count() / iterations;
    const double theirNs = std::chrono::duration<double, std::nano>(theirTime).count() / iterations;
    state.counters["ours_ns"] = oursNs;
    state.counters["pixman_ns"] = theirNs;
    state.counters["ratio"] = theirNs / oursNs;
    state.counters["least_ratio"]
        = std::chrono::duration<double>(theirLeast).count() / std::chrono::duration<double>(oursLeast).count();
}

// NormalAlpha (the compositor's blend) and pixman's OVER on the same rows
// and the same opaque or translucent base, timed in turns (TimeInTurns;
// "ratio" is pixman's time over ours). Mixed rows are one row; layer rows are 64
// rows of the painted-layer generator, each from a seed of its own, so
// the pair meets many run lengths and block mixes, not one row's.
// Below full opacity pixman's OVER takes the opacity as a solid mask, the
// same work: the source weighted by a constant over the base.
void NormalAlphaPaired(benchmark::State& state, int32_t n, Kind kind, int64_t build, bool opaque, uint8_t opacity)
{
    state.SetLabel(TakeBuild(build));
    const int32_t rows = kind == Kind::Layer ? 64 : 1;
    const std::vector<uint32_t> straight = Rows(rows, [&](uint32_t r) { return SourceRow(n, kind, 7 + r); });
    std::vector<uint32_t> premultipliedRows = straight;
    for (uint32_t& p : premultipliedRows)
        p = Premultiplied(p);
    const std::vector<uint32_t> baseRows = Rows(rows, [&](uint32_t r) { return BaseRow(n, opaque, 11 + r); });
    std::vector<uint32_t> theirBaseRows = baseRows;
    for (uint32_t& p : theirBaseRows)
        p = Premultiplied(p);
    const TPlacedRow src(straight, TPlacedRow::kSource), base(baseRows, TPlacedRow::kBase);
    TPlacedRow ours(baseRows, TPlacedRow::kTarget);
    TPlacedRow premultiplied(premultipliedRows, TPlacedRow::kSource);
    const TPlacedRow theirBase(theirBaseRows, TPlacedRow::kBase);
    TPlacedRow theirs(theirBaseRows, TPlacedRow::kTarget);
    pixman_image_t* s = pixman_image_create_bits(PIXMAN_a8r8g8b8, n, rows, premultiplied.data(), n * 4);
    pixman_image_t* d = pixman_image_create_bits(PIXMAN_a8r8g8b8, n, rows, theirs.data(), n * 4);
    const pixman_color_t weight { 0, 0, 0, static_cast<uint16_t>(opacity * 257) };
    pixman_image_t* mask = opacity == 255 ? nullptr : pixman_image_create_solid_fill(&weight);
    kiln::TBltInfo32 info;
    info.op = BltOp::NormalAlpha;
    info.opacity = opacity;
    TimeInTurns(
        state, { base, ours }, [&] { kiln::BltRows32(&info, src.data(), 0, n, ours.data(), 0, n, n, rows); },
        { theirBase, theirs },
        [&] { pixman_image_composite32(PIXMAN_OP_OVER, s, mask, d, 0, 0, 0, 0, 0, 0, n, rows); });
    pixman_image_unref(s);
    pixman_image_unref(d);
    if (mask)
        pixman_image_unref(mask);
    kiln::LimitRowOps32Build(ERowOps32Build::kAvx512);
}

// args: row length, row kind, widest build (see TakeBuild), opaque base (0/1)
void BM_NormalAlphaPaired(benchmark::State& state)
{
    NormalAlphaPaired(state, static_cast<int32_t>(state.range(0)), static_cast<Kind>(state.range(1)), state.range(2),
        state.range(3) != 0, 255);
}

// The same onto a translucent base below full opacity, as a layer at
// partial opacity merges down or a brush's work at partial opacity lands.
// args: row length, row kind, widest build, opacity
void BM_NormalAlphaPairedOpacity(benchmark::State& state)
{
    NormalAlphaPaired(state, static_cast<int32_t>(state.range(0)), static_cast<Kind>(state.range(1)), state.range(2),
        false, static_cast<uint8_t>(state.range(3)));
}

// A pen's coverage (8-bit rows, soft everywhere or runs as a dab's edges
// and inside make them) painting an opaque colour onto a translucent base,
// beside pixman's OVER of the same solid colour through the coverage as
// its mask, timed in turns.
// args: row length, row kind, widest build
void BM_PaintCoveragePaired(benchmark::State& state)
{
    const auto n = static_cast<int32_t>(state.range(0));
    const auto kind = static_cast<Kind>(state.range(1));
    state.SetLabel(TakeBuild(state.range(2)));
    const int32_t rows = kind == Kind::Layer ? 64 : 1;
    const std::vector<uint32_t> alphas = Rows(rows, [&](uint32_t r) { return SourceRow(n, kind, 7 + r); });
    std::vector<uint8_t> coverage(alphas.size());
    for (size_t i = 0; i < coverage.size(); ++i)
        coverage[i] = static_cast<uint8_t>(alphas[i] >> 24);
    // One coverage for both sides, as the two read the same mask.
    TPlacedPixels<uint8_t> cover(coverage, TPlacedRow::kMask);
    const std::vector<uint32_t> baseRows = Rows(rows, [&](uint32_t r) { return BaseRow(n, false, 11 + r); });
    std::vector<uint32_t> theirBaseRows = baseRows;
    for (uint32_t& p : theirBaseRows)
        p = Premultiplied(p);
    const TPlacedRow base(baseRows, TPlacedRow::kBase), theirBase(theirBaseRows, TPlacedRow::kBase);
    TPlacedRow ours(baseRows, TPlacedRow::kTarget), theirs(theirBaseRows, TPlacedRow::kTarget);
    constexpr uint32_t kPaint = 0xff3a96c5u;
    const pixman_color_t paint { 0x3a3a, 0x9696, 0xc5c5, 0xffff };
    pixman_image_t* s = pixman_image_create_solid_fill(&paint);
    pixman_image_t* m = pixman_image_create_bits(PIXMAN_a8, n, rows, reinterpret_cast<uint32_t*>(cover.data()), n);
    pixman_image_t* d = pixman_image_create_bits(PIXMAN_a8r8g8b8, n, rows, theirs.data(), n * 4);
    kiln::TBltInfo32 info;
    info.op = BltOp::NormalAlpha;
    info.paintColor = kPaint;
    const auto paintOurs = [&] {
        for (int32_t r = 0; r < rows; ++r)
            kiln::BltSpan8To32(&info, cover.data() + static_cast<ptrdiff_t>(r) * n, 0,
                ours.data() + static_cast<ptrdiff_t>(r) * n, 0, n);
    };
    TimeInTurns(state, { base, ours }, paintOurs, { theirBase, theirs },
        [&] { pixman_image_composite32(PIXMAN_OP_OVER, s, m, d, 0, 0, 0, 0, 0, 0, n, rows); });
    pixman_image_unref(s);
    pixman_image_unref(m);
    pixman_image_unref(d);
    kiln::LimitRowOps32Build(ERowOps32Build::kAvx512);
}

// A polygon filled through a filler at an opacity (a gradient or texture
// object on a layer): the filler's colours laid over a translucent base by
// BlendOver, 256 at a time as the filler hands them out, beside pixman's
// OVER of the same colours through the opacity as a solid mask, timed in
// turns. Soft colours have every alpha, opaque ones are a gradient's.
// args: row length, soft colours (0/1), widest build, opacity
void BM_BlendOverRunPaired(benchmark::State& state)
{
    const auto n = static_cast<int32_t>(state.range(0));
    const bool soft = state.range(1) != 0;
    state.SetLabel(TakeBuild(state.range(2)));
    const auto opacity = static_cast<uint8_t>(state.range(3));
    std::vector<uint32_t> colours = SourceRow(n, Kind::Mixed);
    if (!soft) {
        for (uint32_t& c : colours)
            c |= 0xff000000u;
    }
    std::vector<uint32_t> premultipliedColours = colours;
    for (uint32_t& p : premultipliedColours)
        p = Premultiplied(p);
    std::vector<uint32_t> theirBaseRow = BaseRow(n, false);
    for (uint32_t& p : theirBaseRow)
        p = Premultiplied(p);
    const TPlacedRow straight(colours, TPlacedRow::kSource), base(BaseRow(n, false), TPlacedRow::kBase);
    TPlacedRow ours(BaseRow(n, false), TPlacedRow::kTarget);
    TPlacedRow premultiplied(premultipliedColours, TPlacedRow::kSource);
    const TPlacedRow theirBase(theirBaseRow, TPlacedRow::kBase);
    TPlacedRow theirs(theirBaseRow, TPlacedRow::kTarget);
    pixman_image_t* s = pixman_image_create_bits(PIXMAN_a8r8g8b8, n, 1, premultiplied.data(), n * 4);
    pixman_image_t* d = pixman_image_create_bits(PIXMAN_a8r8g8b8, n, 1, theirs.data(), n * 4);
    const pixman_color_t weight { 0, 0, 0, static_cast<uint16_t>(opacity * 257) };
    pixman_image_t* mask = opacity == 255 ? nullptr : pixman_image_create_solid_fill(&weight);
    constexpr int32_t kChunk = 256;
    const auto blendOurs = [&] {
        for (int32_t x = 0; x < n; x += kChunk)
            kiln::BlendOverRun32(ours.data() + x, straight.data() + x, std::min(kChunk, n - x), opacity);
    };
    TimeInTurns(state, { base, ours }, blendOurs, { theirBase, theirs },
        [&] { pixman_image_composite32(PIXMAN_OP_OVER, s, mask, d, 0, 0, 0, 0, 0, 0, n, 1); });
    pixman_image_unref(s);
    pixman_image_unref(d);
    if (mask)
        pixman_image_unref(mask);
    kiln::LimitRowOps32Build(ERowOps32Build::kAvx512);
}

// The copy both loops of BM_BltSpan and BM_PixmanOver do, alone, between
// buffers at the same places: subtract it to compare the blends alone.
void BM_RestoreOnly(benchmark::State& state)
{
    const auto n = static_cast<int32_t>(state.range(0));
    const TPlacedRow base(BaseRow(n, true), TPlacedRow::kBase);
    TPlacedRow dst(BaseRow(n, true), TPlacedRow::kTarget);
    for (auto _ : state) {
        std::copy(base.begin(), base.end(), dst.begin());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    Finish(state, n);
}

// Normal (12) and NormalAlpha (25, the compositor's blend) onto the opaque
// page in every build, and NormalAlpha onto a translucent base.
void NormalAgainstPixman(benchmark::internal::Benchmark* b)
{
    for (int64_t op : { 12, 25 })
        for (int64_t opaque : { 1, 0 })
            for (int64_t build : { 2, 1, 0 })
                for (int64_t n : { 128, 4096 })
                    for (int64_t kind : { 0, 1 })
                        if ((opaque || op == 25) && (build < 2 || op == 25))
                            b->Args({ op, n, 0, opaque, kind, build });
}

void HotCodes(benchmark::internal::Benchmark* b)
{
    for (int64_t op : { 12, 25, 13, 21 })
        for (int64_t scaled : { 0, 1 })
            for (int64_t n : { 128, 4096 })
                b->Args({ op, n, scaled, op == 25 ? 0 : 1, 0, op == 25 ? 2 : 1 });
    // NormalAlpha onto an opaque base as well.
    for (int64_t n : { 128, 4096 })
        b->Args({ 25, n, 0, 1, 0, 2 });
}

// An anti-aliased span across a 4096-pixel row (ends at 0.3 and 4095.6),
// the row of a polygon fill: args: row length, opacity. Reference in the same
// run: the plain fill of the same pixels (FillSpan8 / FillSpan32 code 0).
template <typename Info, typename Pixel>
void RunSpanAA(benchmark::State& state, Info info, std::vector<Pixel> row,
    void (*fill)(const Info*, Pixel*, int32_t, double, double))
{
    const auto n = static_cast<int32_t>(row.size());
    info.opacity = static_cast<uint8_t>(state.range(1));
    for (auto _ : state) {
        fill(&info, row.data(), n, 0.3, n - 0.4);
        benchmark::DoNotOptimize(row.data());
        benchmark::ClobberMemory();
    }
    Finish(state, n);
}

void BM_FillSpanAA8(benchmark::State& state)
{
    kiln::TFillInfo8 info;
    info.value = 200;
    RunSpanAA(state, info, std::vector<uint8_t>(static_cast<size_t>(state.range(0)), 17), kiln::FillSpanAA8);
}

void BM_FillSpanAA32(benchmark::State& state)
{
    kiln::TFillInfo32 info;
    info.color = 0xff204060u;
    RunSpanAA(state, info, BaseRow(static_cast<int32_t>(state.range(0)), true), kiln::FillSpanAA32);
}

void BM_PlainFillSpan(benchmark::State& state)
{
    const auto n = static_cast<int32_t>(state.range(0));
    const bool wide = state.range(1) != 0;
    std::vector<uint8_t> row8(static_cast<size_t>(n));
    std::vector<uint32_t> row32(static_cast<size_t>(n));
    kiln::TFillInfo8 info8;
    info8.value = 200;
    kiln::TFillInfo32 info32;
    info32.color = 0xff204060u;
    for (auto _ : state) {
        if (wide)
            kiln::FillSpan32(&info32, row32.data(), 0, n);
        else
            kiln::FillSpan8(&info8, row8.data(), 0, n);
        benchmark::DoNotOptimize(row8.data());
        benchmark::DoNotOptimize(row32.data());
        benchmark::ClobberMemory();
    }
    Finish(state, n);
}

// Run with --benchmark_repetitions=7 --benchmark_enable_random_interleaving
// and compare the medians of ours and pixman's; the least time of the
// repetitions is shown as well ("min" rows; their rate counters are the
// worst rates, read the time).
double Least(const std::vector<double>& v)
{
    return *std::min_element(v.begin(), v.end());
}

} // namespace

BENCHMARK(BM_BltSpan)
    ->Apply(NormalAgainstPixman)
    ->ArgNames({ "op", "n", "scaled", "opaque", "layer", "build" })
    ->ComputeStatistics("min", Least);
BENCHMARK(BM_PixmanOver)
    ->ArgsProduct({ { 128, 4096 }, { 0, 1 }, { 1, 0 } })
    ->ArgNames({ "n", "layer", "opaque" })
    ->ComputeStatistics("min", Least);
BENCHMARK(BM_NormalAlphaPaired)
    ->ArgsProduct({ { 128, 4096 }, { 0, 1 }, { 2, 1, 0 }, { 1, 0 } })
    ->ArgNames({ "n", "layer", "build", "opaque" })
    ->ComputeStatistics("min", Least);
BENCHMARK(BM_NormalAlphaPairedOpacity)
    ->ArgsProduct({ { 4096 }, { 0, 1 }, { 2, 1, 0 }, { 128 } })
    ->ArgNames({ "n", "layer", "build", "opacity" })
    ->ComputeStatistics("min", Least);
BENCHMARK(BM_PaintCoveragePaired)
    ->ArgsProduct({ { 4096 }, { 0, 1 }, { 2, 1, 0 } })
    ->ArgNames({ "n", "layer", "build" })
    ->ComputeStatistics("min", Least);
BENCHMARK(BM_BlendOverRunPaired)
    ->ArgsProduct({ { 4096 }, { 1, 0 }, { 2, 1, 0 }, { 255, 128 } })
    ->ArgNames({ "n", "soft", "build", "opacity" })
    ->ComputeStatistics("min", Least);
BENCHMARK(BM_RestoreOnly)->Arg(128)->Arg(4096)->ComputeStatistics("min", Least);
BENCHMARK(BM_BltSpan)
    ->Apply(HotCodes)
    ->ArgNames({ "op", "n", "scaled", "opaque", "layer", "build" })
    ->ComputeStatistics("min", Least);
BENCHMARK(BM_FillSpanAA8)->ArgsProduct({ { 4096 }, { 255, 128 } })->ArgNames({ "n", "opacity" });
BENCHMARK(BM_FillSpanAA32)->ArgsProduct({ { 4096 }, { 255, 128 } })->ArgNames({ "n", "opacity" });
BENCHMARK(BM_PlainFillSpan)->ArgsProduct({ { 4096 }, { 0, 1 } })->ArgNames({ "n", "wide" });
