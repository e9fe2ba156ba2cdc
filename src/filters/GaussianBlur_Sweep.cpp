#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>
#include <type_traits>
#include <vector>

#include "filters/FilterBands.h"
#include "filters/GaussianBlur.h"
#include "filters/GaussianBlurImpl.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "util/CTileAllocator.h"

namespace kiln::gauss {

namespace {

// seen |= row for n values (each 0 or 1), n a multiple of kBlock; whether
// every one of them is now set. Two passes, each of which vectorises (one
// that also kept a table of the missing ones does not).
template <class P> inline bool MarkSeen(const P* __restrict row, uint8_t* __restrict seen, int32_t n)
{
    for (int32_t block = 0; block < n; block += kBlock)
        for (int32_t k = block; k < block + kBlock; ++k)
            seen[k] = static_cast<uint8_t>(seen[k] | (row[k] != 0));
    uint8_t missing = 0;
    for (int32_t block = 0; block < n; block += kBlock)
        for (int32_t k = block; k < block + kBlock; ++k)
            missing |= static_cast<uint8_t>(seen[k] ^ 1);
    return missing == 0;
}

// The columns whose marks MarkSeen and CountHeld keep at once.
constexpr size_t kSeenPiece = 128;

// One more row held back in each column not seen yet; n a multiple of
// kBlock.
inline void CountHeld(const uint8_t* __restrict seen, uint8_t* __restrict held, int32_t n)
{
    for (int32_t block = 0; block < n; block += kBlock)
        for (int32_t k = block; k < block + kBlock; ++k)
            held[k] = static_cast<uint8_t>(held[k] + (seen[k] ^ 1));
}

// to = values where seen (0 or 1) is set, left as it is elsewhere: a blend
// through a mask, where a select of stores keeps the loop from
// vectorising.
template <class P>
inline void StoreSeen(const P* __restrict values, const uint8_t* __restrict seen, int32_t n, P* __restrict to)
{
    // Pieces seen whole (the most of a page once its columns are found)
    // are copied. Whole blocks first, as every loop here: at -O2 the
    // compiler vectorises loops of a fixed count only.
    const int32_t whole = n / kBlock * kBlock;
    uint8_t all = 1;
    for (int32_t block = 0; block < whole; block += kBlock)
        for (int32_t k = block; k < block + kBlock; ++k)
            all &= seen[k];
    for (int32_t k = whole; k < n; ++k)
        all &= seen[k];
    if (all) {
        std::copy(values, values + n, to);
        return;
    }
    for (int32_t block = 0; block < whole; block += kBlock)
        for (int32_t k = block; k < block + kBlock; ++k) {
            const auto keep = static_cast<P>(-static_cast<P>(seen[k]));
            to[k] = static_cast<P>((values[k] & keep) | (to[k] & static_cast<P>(~keep)));
        }
    for (int32_t k = whole; k < n; ++k)
        if (seen[k] != 0)
            to[k] = values[k];
}

// to = 0 in the n columns with content (content set) that held back more
// than dy rows, left as it is elsewhere: row dy of a band's held-back rows.
template <class P>
inline void ClearHeld(
    const uint8_t* __restrict held, const uint8_t* __restrict content, int32_t dy, int32_t n, P* __restrict to)
{
    const auto clear = [&](int32_t k) {
        const auto gone = static_cast<P>(-static_cast<P>((held[k] > dy) & (content[k] != 0)));
        to[k] = static_cast<P>(to[k] & static_cast<P>(~gone));
    };
    const int32_t whole = n / kBlock * kBlock;
    for (int32_t block = 0; block < whole; block += kBlock)
        for (int32_t k = block; k < block + kBlock; ++k)
            clear(k);
    for (int32_t k = whole; k < n; ++k)
        clear(k);
}

// What a ring row's summary holds for a block whose pixels' alphas
// differ, and for a row past the line's ends.
constexpr uint16_t kMixed = kMixedAlpha;
constexpr uint16_t kOutside = 0xfffe;

// one = whether each of n blocks of the centre row holds one alpha; n a
// multiple of kBlock.
inline void StartOneAlpha(const uint16_t* __restrict centre, uint8_t* __restrict one, int32_t n)
{
    for (int32_t block = 0; block < n; block += kBlock)
        for (int32_t k = block; k < block + kBlock; ++k)
            one[k] = static_cast<uint8_t>(centre[k] != kMixed);
}

// one &= whether each of n blocks of a ring row holds the centre's alpha
// or lies past the line's ends; n a multiple of kBlock.
inline void MatchAlpha(
    const uint16_t* __restrict row, const uint16_t* __restrict centre, uint8_t* __restrict one, int32_t n)
{
    for (int32_t block = 0; block < n; block += kBlock)
        for (int32_t k = block; k < block + kBlock; ++k)
            one[k] &= static_cast<uint8_t>((row[k] == centre[k]) | (row[k] == kOutside));
}

// Blocks of the tile allocator that a blur's row blocks held, kept for
// the next blur up to a bound: the allocator hands its spare chunks to
// the layers' tiles too, so a blur after an edit (an undo, a copy of the
// layer) would otherwise fault in and zero its scratch afresh, on every
// thread at once. Past the bound the blocks go back to the allocator.
class CKeptBlocks {
public:
    static CKeptBlocks& Instance()
    {
        // Never destroyed: row blocks of static objects give theirs back at
        // exit.
        static CKeptBlocks* const instance = new CKeptBlocks();
        return *instance;
    }
    uint8_t* Take()
    {
        const std::lock_guard lock(m_mutex);
        if (m_blocks.empty())
            return nullptr;
        uint8_t* block = m_blocks.back();
        m_blocks.pop_back();
        return block;
    }
    void FreeAll()
    {
        std::vector<uint8_t*> blocks;
        {
            const std::lock_guard lock(m_mutex);
            blocks.swap(m_blocks);
        }
        for (uint8_t* block : blocks)
            CTileAllocator::Free(block);
    }
    void Give(uint8_t* block)
    {
        {
            const std::lock_guard lock(m_mutex);
            if (m_blocks.size() < kMostKept) {
                m_blocks.push_back(block);
                return;
            }
        }
        CTileAllocator::Free(block);
    }

private:
    // 32 MB: the ring and edge rows of a page as wide as an A4 sheet at
    // 600 dpi up to radius 3 or so on every thread.
    static constexpr size_t kMostKept = 512;
    std::mutex m_mutex;
    std::vector<uint8_t*> m_blocks;
};

// Rows of one length kept in blocks of the tile allocator (through
// CKeptBlocks), which stay faulted in from one run to the next: scratch
// of a page's size that a fresh allocation would have the system fault in
// and zero on every run, on every thread at once.
class CRowBlocks {
public:
    CRowBlocks() = default;
    ~CRowBlocks()
    {
        for (uint8_t* block : m_blocks)
            CKeptBlocks::Instance().Give(block);
    }
    CRowBlocks(const CRowBlocks&) = delete;
    CRowBlocks& operator=(const CRowBlocks&) = delete;

    // Room for count rows of bytes bytes each (at most one block), their
    // contents unset. Throws std::bad_alloc, as a vector would.
    void Reserve(int32_t count, size_t bytes)
    {
        m_bytes = bytes;
        // Rows of 32-bit pixels of the widest pages outgrow a block.
        if (bytes > kBlockBytes) {
            m_big.resize(std::max(m_big.size(), static_cast<size_t>(count) * bytes));
            return;
        }
        m_perBlock = static_cast<int32_t>(kBlockBytes / bytes);
        const auto blocks = static_cast<size_t>((count + m_perBlock - 1) / m_perBlock);
        while (m_blocks.size() < blocks) {
            uint8_t* block = CKeptBlocks::Instance().Take();
            if (!block)
                block = static_cast<uint8_t*>(CTileAllocator::Instance().Allocate(kBlockBytes));
            if (!block)
                throw std::bad_alloc();
            m_blocks.push_back(block);
        }
    }
    uint8_t* Row(int32_t i)
    {
        if (m_bytes > kBlockBytes)
            return m_big.data() + static_cast<size_t>(i) * m_bytes;
        return m_blocks[static_cast<size_t>(i / m_perBlock)] + static_cast<size_t>(i % m_perBlock) * m_bytes;
    }

    // The largest class of the allocator's blocks; a row of the widest
    // page, rounded up to a chunk, is half of it.
    static constexpr size_t kBlockBytes = 65536;

private:
    std::vector<uint8_t*> m_blocks;
    std::vector<uint8_t> m_big;
    size_t m_bytes = 0;
    int32_t m_perBlock = 1;
};

// The blur without a mask in one sweep over the page. Each band (a
// tile row) filters its rows across into a ring of rows and its output
// rows down out of that window straight into the destination, so no
// intermediate image is stored, faulted in and read back. The rows within
// reach of a band's edges are filtered across first, for every band at
// once: the bands beside it read them too, and where the destination is
// the source a band overwrites its rows while its neighbours may still
// need them. The bytes are the two passes' own: the same truncated
// quotients across, then down. 32-bit rows go into the ring as the
// channel planes the sums down of blocks whose windows mix alphas add up,
// and their pixels' blocks of one alpha into a ring of their own, which
// the sums of blocks whose windows hold one alpha read as bytes; both are
// made once a row.
//
// The two passes leave alone a column whose results across are 0 all the
// way down (the destination keeps what it held there). A band knows a
// column has content once a row of its window holds some; the output rows
// before that are 0, so they are held back and written at the end to the
// columns some band saw content in.
template <class Tiles>
bool Sweep(
    TFilterScope& scope, const TFilterSpan& span, const TKernel& unreduced, const Tiles& source, Tiles& destination)
{
    using P = typename Tiles::Pixel;
    constexpr bool kIs32 = sizeof(P) == 4;
    // The quotients of the reduced sums are those of the unreduced ones;
    // the sums are smaller (at radius 2, 32-bit alpha sums fit 16 bits).
    const TKernel kernel = Reduced(unreduced);
    const TLine across = MakeLine(kernel, span.x1 - span.x0);
    const TLine down = MakeLine(kernel, span.y1 - span.y0);
    const int32_t len = across.len, reach = down.reach, window = 2 * reach + 1;
    // A line is read where it is gathered (8 bits, and 32-bit pixels
    // blurred as bytes), so it has the plane's zeros on both sides.
    // Rounded up to whole blocks, so the line starts as aligned as the
    // buffer: its vectors then never straddle cache lines.
    const ptrdiff_t lead = RoundUp(across.reach, kBlock);
    const auto rowLength = static_cast<size_t>(RoundUp(len, kChunk));
    const size_t rowBytes = rowLength * sizeof(P);
    // What a row of the ring holds: 8-bit pixels, or the four planes of
    // 32-bit ones, which the sums down of blocks whose windows mix alphas
    // read. The 32-bit pixels, which those of blocks of one alpha read as
    // bytes, lie in the edge rows or in a ring of their own, only the
    // blocks of one alpha copied there: a page of changing alphas writes
    // and reads no more than the planes.
    const size_t ringBytes = kIs32 ? 4 * rowLength * sizeof(uint16_t) : rowBytes;
    const auto stride = static_cast<size_t>(RoundUp(len, kBlock));
    const auto filterAcross = Choose<&FilterRow<P, int32_t>, TRowWork<P, int32_t>>();
    const bool acrossSteps = kIs32 && !across.stepReach.empty();
    // What the sums down read: 8-bit pixels, or 16-bit planes.
    using Ring = std::conditional_t<kIs32, uint16_t, uint8_t>;
    // 32 bits: the blocks of kAlphaBlock pixels whose windows down may take
    // the one-alpha road (the down line's sums divide by float
    // reciprocals, as that road's do).
    const int32_t alphaBlocks = RoundUp(len, kAlphaBlock) / kAlphaBlock;
    // A ring row's summary, padded to whole blocks for the loops over it.
    const int32_t summaryStride = RoundUp(alphaBlocks, kBlock);
    const bool byAlpha = kIs32 && !down.inverseWeightF.empty();
    const auto filterDown = [] {
        if constexpr (kIs32)
            return Choose<&FilterWindowRow32, TWindowWork32>();
        else
            return Choose<&FilterWindowRow, TWindowWork>();
    }();
    const auto filterOneAlpha = Choose<&FilterWindowOneAlpha32, TWindowWork32>();
    const int32_t firstBand = span.y0 / kTile;
    const int32_t bands = (span.y1 - 1) / kTile - firstBand + 1;
    const auto bandTop = [&](int32_t band) { return std::max(span.y0, (firstBand + band) * kTile); };
    const auto bandEnd = [&](int32_t band) { return std::min(span.y1, (firstBand + band + 1) * kTile); };
    // Each band's edge rows across: its first reach rows, then its last
    // reach rows (a short band's rows near both edges count as first).
    // Only rows with content are written, on the workers; the rest are
    // marked empty, so the buffer is never cleared.
    const size_t edgeCount = static_cast<size_t>(bands) * 2 * static_cast<size_t>(reach);
    std::vector<CRowBlocks> edges(static_cast<size_t>(bands));
    std::vector<uint8_t> edgeFull(edgeCount, 0);
    // Row y's place among the edge rows, or -1 in the middle of its band.
    const auto edgeSlot = [&](int32_t y) -> ptrdiff_t {
        const int32_t band = y / kTile - firstBand;
        const int32_t top = bandTop(band), end = bandEnd(band);
        int32_t slot = -1;
        if (y - top < reach)
            slot = y - top;
        else if (end - y <= reach)
            slot = reach + y - (end - reach);
        if (slot < 0)
            return -1;
        return static_cast<ptrdiff_t>(band) * 2 * reach + slot;
    };
    const auto edgeRow = [&](ptrdiff_t slot) {
        return edges[static_cast<size_t>(slot / (2 * reach))].Row(static_cast<int32_t>(slot % (2 * reach)));
    };
    const std::vector<Ring> zeros(ringBytes / sizeof(Ring), 0);
    // A row of pixels past the line's ends or without content.
    const auto* zeroPixels = reinterpret_cast<const uint8_t*>(zeros.data());
    // Per band, two rows: the columns its window held content in, and how
    // many of its first output rows it held back for each column.
    std::vector<CRowBlocks> marks(static_cast<size_t>(bands));
    std::vector<uint8_t> heldAny(static_cast<size_t>(bands), 0);
    struct Scratch {
        std::vector<P> in, out, across;
        CRowBlocks ring, pixelRing;
        std::vector<uint16_t> planes;
        std::vector<uint32_t> run;
        std::vector<int32_t> acc;
        std::vector<const Ring*> rows;
        // 32 bits: the pixels of the same rows.
        std::vector<const uint8_t*> pixelRows;
        // The source's tiles of the tile row last read, and the
        // destination's of the band's own.
        TTileRow<P> read, write;
        // 32 bits: per ring row and block, the one alpha its pixels hold
        // (kMixed where they differ, kOutside for a row past the line's
        // ends, which no window counts); per block, whether this output
        // row's window holds one alpha; per ring row, whether any of its
        // blocks holds one alpha (on a page whose alpha changes every few
        // pixels, hardly a row).
        std::vector<uint16_t> summary;
        std::vector<uint8_t> oneAlpha, alike;
    };
    std::vector<Scratch> scratch(static_cast<size_t>(FilterWorkers(scope)));
    const auto scratchOf = [&](int32_t worker) -> Scratch& {
        Scratch& s = scratch[static_cast<size_t>(worker)];
        if (s.in.empty()) {
            s.in.assign(rowLength + 2 * static_cast<size_t>(lead), 0);
            s.ring.Reserve(window, ringBytes);
            s.out.resize(rowLength);
            if (kIs32) {
                s.across.resize(rowLength);
                s.planes.assign(static_cast<size_t>(4 * PlaneLength(across)), 0);
                if (acrossSteps)
                    s.run.resize(static_cast<size_t>(4 * (PlaneLength(across) + 1)));
            }
            s.acc.resize(kIs32 ? 4 * kChunk : kChunk);
            s.rows.resize(static_cast<size_t>(window));
            s.pixelRows.assign(static_cast<size_t>(window), zeroPixels);
            if (byAlpha) {
                s.pixelRing.Reserve(window, rowBytes);
                s.summary.resize(static_cast<size_t>(window) * static_cast<size_t>(summaryStride));
                s.oneAlpha.resize(static_cast<size_t>(summaryStride));
                s.alike.resize(static_cast<size_t>(window));
            }
        }
        return s;
    };
    // Source row y filtered across into to (32 bits: and its planes into
    // ring unless that is null); false, to untouched, for a row without
    // content.
    const auto filterRow = [&](Scratch& s, int32_t y, P* to, uint16_t* ring) {
        P* in = s.in.data() + lead;
        GatherRow(source, s.read, span.x0, span.x1, y, in);
        if (AllZero(in, static_cast<int32_t>(stride)))
            return false;
        filterAcross({ &across, kernel.w.data(), in, to, s.planes.data(), s.acc.data(), s.run.data(), ring,
            static_cast<ptrdiff_t>(rowLength) });
        return true;
    };

    std::atomic<int32_t> finished { 0 };
    const bool acrossRan = RunBands(scope, bands, 0.0, [&](int32_t band, int32_t worker) {
        Scratch& s = scratchOf(worker);
        edges[static_cast<size_t>(band)].Reserve(2 * reach, rowBytes);
        for (int32_t y = bandTop(band); y < bandEnd(band); ++y)
            if (const ptrdiff_t slot = edgeSlot(y); slot >= 0)
                edgeFull[static_cast<size_t>(slot)] = filterRow(s, y, reinterpret_cast<P*>(edgeRow(slot)), nullptr);
        finished.fetch_add(1, std::memory_order_relaxed);
    });
    // A stopped or refused run goes no further: its caller drops what it
    // wrote.
    if (!acrossRan || finished.load() != bands)
        return false;
    finished = 0;
    const bool downRan = RunBands(scope, bands, 50.0, [&](int32_t band, int32_t worker) {
        Scratch& s = scratchOf(worker);
        CRowBlocks& mark = marks[static_cast<size_t>(band)];
        mark.Reserve(2, stride);
        uint8_t* seen = mark.Row(0);
        uint8_t* held = mark.Row(1);
        // The padding past the line counts as seen, so it never holds a
        // row back.
        std::fill_n(seen, len, uint8_t { 0 });
        std::fill(seen + len, seen + stride, uint8_t { 1 });
        std::fill_n(held, stride, uint8_t { 0 });
        bool allSeen = false;
        // Per piece of kSeenPiece columns, whether all of them are seen:
        // a page with clear ground keeps some columns unseen in most bands,
        // and the pieces seen whole need no more marks.
        std::vector<uint8_t> pieceSeen(static_cast<size_t>((stride + kSeenPiece - 1) / kSeenPiece), 0);
        const auto markSeen = [&](const P* row) {
            bool all = true;
            for (size_t j = 0; j < pieceSeen.size(); ++j) {
                if (pieceSeen[j])
                    continue;
                const size_t c = j * kSeenPiece;
                pieceSeen[j] = MarkSeen(row + c, seen + c, static_cast<int32_t>(std::min(kSeenPiece, stride - c)));
                all = all && pieceSeen[j];
            }
            return all;
        };
        // Whether rows across go straight into the pixel ring, as long as
        // the rows before held blocks of one alpha, or into scratch, only
        // their blocks of one alpha copied into the ring.
        bool straight = true;
        // Row y of the window filtered across (32 bits: as planes, and its
        // pixels where blocks of one alpha read them).
        struct TBrought {
            const Ring* values;
            const uint8_t* pixels;
        };
        const auto bring = [&](int32_t y) -> TBrought {
            const auto at = static_cast<size_t>((y % window + window) % window);
            uint16_t* summary = byAlpha ? s.summary.data() + at * summaryStride : nullptr;
            const auto zeroRow = [&](uint16_t value) -> TBrought {
                if (summary) {
                    std::fill_n(summary, alphaBlocks, value);
                    s.alike[at] = 1;
                }
                return { zeros.data(), zeroPixels };
            };
            if (y < span.y0 || y >= span.y1)
                return zeroRow(kOutside);
            uint8_t* ringRow = s.ring.Row(y % window);
            P* pixelRow = byAlpha ? reinterpret_cast<P*>(s.pixelRing.Row(y % window)) : nullptr;
            const P* row = nullptr;
            // Whether the row across made its planes in the ring already
            // (not so for an edge row, made before the ring was there).
            bool made = false;
            if (const ptrdiff_t slot = edgeSlot(y); slot >= 0) {
                if (!edgeFull[static_cast<size_t>(slot)])
                    return zeroRow(0);
                row = reinterpret_cast<const P*>(edgeRow(slot));
            } else {
                P* to = reinterpret_cast<P*>(ringRow);
                uint16_t* ringPlanes = nullptr;
                if constexpr (kIs32) {
                    to = pixelRow && straight ? pixelRow : s.across.data();
                    ringPlanes = reinterpret_cast<uint16_t*>(ringRow);
                }
                if (!filterRow(s, y, to, ringPlanes))
                    return zeroRow(0);
                row = to;
                made = kIs32;
            }
            if (!allSeen)
                allSeen = markSeen(row);
            if constexpr (!kIs32) {
                return { row, nullptr };
            } else {
                auto* planes = reinterpret_cast<uint16_t*>(ringRow);
                // As far as the sums down read.
                if (!made)
                    Premultiply(row, RoundUp(len, kAlphaBlock), planes, planes + rowLength, planes + 2 * rowLength,
                        planes + 3 * rowLength);
                if (!summary)
                    return { planes, zeroPixels };
                // An edge row stays where it is for the whole sweep; a row
                // in scratch does not, so its blocks of one alpha go into
                // the ring.
                P* kept = made && row != pixelRow ? pixelRow : nullptr;
                uint8_t alike = 0;
                for (int32_t b = 0; b < alphaBlocks; ++b) {
                    const P* block = row + static_cast<ptrdiff_t>(b) * kAlphaBlock;
                    summary[b] = BlockAlpha(block, std::min(kAlphaBlock, len - b * kAlphaBlock));
                    if (summary[b] == kMixed)
                        continue;
                    alike = 1;
                    if (kept)
                        std::copy(block, block + kAlphaBlock, kept + static_cast<ptrdiff_t>(b) * kAlphaBlock);
                }
                s.alike[at] = alike;
                if (made)
                    straight = alike != 0;
                return { planes, reinterpret_cast<const uint8_t*>(kept ? kept : row) };
            }
        };
        // Per block, whether the window of output row y holds one alpha;
        // false where no block's does.
        const auto markOneAlpha = [&](int32_t y) {
            const auto slot = [&](int32_t row) { return static_cast<size_t>((row % window + window) % window); };
            const auto at = [&](int32_t row) { return s.summary.data() + slot(row) * summaryStride; };
            // A block of one alpha needs the centre's to be one.
            if (!s.alike[slot(y)])
                return false;
            StartOneAlpha(at(y), s.oneAlpha.data(), summaryStride);
            for (int32_t i = -reach; i <= reach; ++i)
                MatchAlpha(at(y + i), at(y), s.oneAlpha.data(), summaryStride);
            return true;
        };
        const int32_t top = bandTop(band), end = bandEnd(band);
        const auto take = [&](size_t i, int32_t y) {
            const TBrought brought = bring(y);
            s.rows[i] = brought.values;
            s.pixelRows[i] = brought.pixels;
        };
        for (int32_t i = 0; i < window; ++i)
            take(static_cast<size_t>(i), top - reach + i);
        for (int32_t y = top; y < end; ++y) {
            if (y > top) {
                std::copy(s.rows.begin() + 1, s.rows.end(), s.rows.begin());
                std::copy(s.pixelRows.begin() + 1, s.pixelRows.end(), s.pixelRows.begin());
                take(s.rows.size() - 1, y + reach);
            }
            if constexpr (kIs32) {
                TWindowWork32 job { &down, kernel.w.data(), s.rows.data() + reach, s.pixelRows.data() + reach,
                    static_cast<ptrdiff_t>(rowLength), 0, alphaBlocks * kAlphaBlock, y - span.y0, s.acc.data(),
                    s.out.data() };
                if (byAlpha && markOneAlpha(y)) {
                    ForRuns(s.oneAlpha.data(), alphaBlocks, [&](int32_t first, int32_t last, bool one) {
                        job.p0 = first * kAlphaBlock;
                        job.p1 = last * kAlphaBlock;
                        (one ? filterOneAlpha : filterDown)(job);
                    });
                } else {
                    filterDown(job);
                }
            } else {
                filterDown(
                    { &down, kernel.w.data(), s.rows.data() + reach, len, y - span.y0, s.acc.data(), s.out.data() });
            }
            if (allSeen) {
                StoreRow(destination, s.write, span.x0, span.x1, y, s.out.data());
                continue;
            }
            LookUpTileRow(destination, y / kTile, s.write);
            for (size_t j = 0; j < pieceSeen.size(); ++j)
                if (!pieceSeen[j]) {
                    const size_t c = j * kSeenPiece;
                    CountHeld(seen + c, held + c, static_cast<int32_t>(std::min(kSeenPiece, stride - c)));
                }
            heldAny[static_cast<size_t>(band)] = 1;
            // A value that is not 0 comes from a column with content.
            for (int32_t x = span.x0; x < span.x1;) {
                const int32_t column = x / kTile;
                const int32_t xEnd = std::min(span.x1, (column + 1) * kTile);
                const P* from = s.out.data() + (x - span.x0);
                const uint8_t* kept = seen + (x - span.x0);
                const bool any = s.write.first[static_cast<size_t>(column)] || !AllZero(from, xEnd - x);
                if (P* row = TileRowFor(destination, s.write, column, y, any))
                    StoreSeen(from, kept, xEnd - x, row + x % kTile);
                x = xEnd;
            }
        }
        finished.fetch_add(1, std::memory_order_relaxed);
    });
    if (!downRan || finished.load() != bands)
        return false;
    // The held-back rows of the columns with content anywhere, all 0.
    std::vector<uint8_t> content(stride, 0);
    for (int32_t band = 0; band < bands; ++band) {
        const uint8_t* __restrict seen = marks[static_cast<size_t>(band)].Row(0);
        uint8_t* __restrict any = content.data();
        for (size_t block = 0; block < stride; block += kBlock)
            for (size_t c = block; c < block + kBlock; ++c)
                any[c] |= seen[c];
    }
    for (int32_t band = 0; band < bands; ++band) {
        if (!heldAny[static_cast<size_t>(band)])
            continue;
        const uint8_t* held = marks[static_cast<size_t>(band)].Row(1);
        const int32_t top = bandTop(band);
        for (int32_t x = span.x0; x < span.x1;) {
            const int32_t column = x / kTile;
            const int32_t xEnd = std::min(span.x1, (column + 1) * kTile);
            const auto c = static_cast<size_t>(x - span.x0);
            int32_t most = 0;
            for (int32_t k = 0; k < xEnd - x; ++k)
                if (content[c + static_cast<size_t>(k)] != 0)
                    most = std::max(most, static_cast<int32_t>(held[c + static_cast<size_t>(k)]));
            // A band lies in one tile row: its tile's rows follow one
            // another, and are cleared in their order.
            if (P* first = most > 0 ? destination.FindTileRow(column, top) : nullptr)
                for (int32_t dy = 0; dy < most; ++dy)
                    ClearHeld(held + c, content.data() + c, dy, xEnd - x,
                        first + static_cast<size_t>(dy) * kTile + x % kTile);
            x = xEnd;
        }
    }
    return true;
}

} // namespace

bool WindowPass(TFilterScope& scope, const TFilterSpan& span, const TKernel& unreduced, const CImageTile8& source,
    CImageTile8& destination)
{
    return Sweep(scope, span, unreduced, source, destination);
}

bool WindowPass(TFilterScope& scope, const TFilterSpan& span, const TKernel& unreduced, const CImageTile32& source,
    CImageTile32& destination)
{
    return Sweep(scope, span, unreduced, source, destination);
}

} // namespace kiln::gauss

namespace kiln {

void ReleaseBlurScratch()
{
    gauss::CKeptBlocks::Instance().FreeAll();
}

} // namespace kiln
