#include "fileio/TileCoding.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include "fileio/CDecodeBudget.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/InflatePixels.h"
#include "util/CBitStream.h"
#include "util/CTileAllocator.h"
#include "util/Compression.h"
#include "util/TaskPool.h"

namespace kiln {

static_assert(std::endian::native == std::endian::little,
    "tile memory is stored as it lies in memory, which must be the file's little-endian order");

namespace {

constexpr int32_t kTileSize = 128;
constexpr int32_t kTileEntryHead = 16;
constexpr int32_t kRowEntryHead = 4;

template <class Tile> constexpr int32_t kBitsPerPixel = Tile::kIsBits ? 1 : Tile::kPieceBytes * 8 / kTileSize;
template <class Tile> constexpr int32_t kTileBytes = Tile::kPieceBytes* kTileSize;

int32_t ReadInt32(const uint8_t* p)
{
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// The row buffer of the codings: one image row over the whole grid width,
// so every piece ReadRow and WriteRow touch lies inside it.
template <class Tile> std::unique_ptr<typename Tile::RowCell[]> NewRowBuffer(const Tile& image)
{
    const size_t cells = static_cast<size_t>(image.TilesAcross()) * Tile::kPieceCells;
    return std::unique_ptr<typename Tile::RowCell[]>(new (std::nothrow) typename Tile::RowCell[cells + 1]());
}

// Zeros what lies beyond the width in the first rowBytes bytes of a row, so
// edge-tile memory past the image never reaches the file or comes from it.
template <class Tile> void ClearBeyondWidth(uint8_t* row, int32_t width, int32_t rowBytes)
{
    if constexpr (Tile::kIsBits) {
        const int32_t full = width / 8;
        if (width % 8 != 0)
            row[full] &= static_cast<uint8_t>((1u << (width % 8)) - 1);
        const int32_t used = (width + 7) / 8;
        std::memset(row + used, 0, static_cast<size_t>(rowBytes - used));
    } else {
        const int32_t used = width * (kBitsPerPixel<Tile> / 8);
        std::memset(row + used, 0, static_cast<size_t>(rowBytes - used));
    }
}

// The tiles compressed on every worker of the pool, then written in grid
// order: the same bytes as one thread writes.
template <class Tile> bool EncodeTilesParallel(const Tile& image, CBitStream& out, CTaskPool& pool)
{
    using Image = std::remove_cv_t<std::remove_pointer_t<decltype(image.FindTile(0, 0))>>;
    struct Entry {
        const Image* tile;
        int32_t column;
        int32_t row;
        std::vector<uint8_t> packed;
        bool ok = false;
    };
    std::vector<Entry> entries;
    entries.reserve(static_cast<size_t>(image.CountTiles()));
    for (int32_t r = 0; r < image.TilesDown(); ++r) {
        for (int32_t c = 0; c < image.TilesAcross(); ++c) {
            if (const Image* tile = image.FindTile(c, r))
                entries.push_back({ tile, c, r, {}, false });
        }
    }
    constexpr int32_t room = 2 * kTileBytes<Tile>;
    std::vector<std::unique_ptr<uint8_t[]>> scratch(static_cast<size_t>(pool.Threads()));
    for (auto& s : scratch) {
        s.reset(new (std::nothrow) uint8_t[room]);
        if (!s)
            return false;
    }
    const bool ran = pool.Run(static_cast<int32_t>(entries.size()), [&](int32_t i, int32_t worker) {
        Entry& e = entries[size_t(i)];
        uint8_t* buffer = scratch[size_t(worker)].get();
        int32_t packed = 0;
        e.ok = DeflateBuffer(e.tile->Data(), kTileBytes<Tile>, buffer, packed, room);
        if (e.ok)
            e.packed.assign(buffer, buffer + packed);
    });
    bool ok = ran && out.WriteInt(kTileSize);
    for (Entry& e : entries) {
        if (!ok)
            break;
        ok = e.ok && out.WriteInt(e.column) && out.WriteInt(e.row) && out.WriteInt(0)
            && out.WriteInt(static_cast<int32_t>(e.packed.size()))
            && out.Write(e.packed.data(), static_cast<int32_t>(e.packed.size())) && out.PadToInt(false);
        std::vector<uint8_t>().swap(e.packed);
    }
    return ok;
}

template <class Tile> bool EncodeTilesOf(const Tile& image, CBitStream& out, CTaskPool* pool)
{
    const int32_t count = image.CountTiles();
    if (!out.WriteInt(count))
        return false;
    if (count == 0)
        return true;
    if (pool && pool->Threads() > 1)
        return EncodeTilesParallel(image, out, *pool);
    bool ok = out.WriteInt(kTileSize);
    // zlib's worst case for one tile is a little over its size; twice the
    // size always holds it.
    constexpr int32_t room = 2 * kTileBytes<Tile>;
    std::unique_ptr<uint8_t[]> scratch(new (std::nothrow) uint8_t[room]);
    if (!scratch)
        return false;
    for (int32_t r = 0; r < image.TilesDown(); ++r) {
        for (int32_t c = 0; c < image.TilesAcross(); ++c) {
            const auto* tile = image.FindTile(c, r);
            if (!tile)
                continue;
            int32_t packed = 0;
            ok &= DeflateBuffer(tile->Data(), kTileBytes<Tile>, scratch.get(), packed, room);
            ok &= out.WriteInt(c) && out.WriteInt(r) && out.WriteInt(0) && out.WriteInt(packed);
            ok &= out.Write(scratch.get(), packed) && out.PadToInt(false);
        }
    }
    return ok;
}

bool InGrid(int32_t column, int32_t row, int32_t across, int32_t down)
{
    return column >= 0 && row >= 0 && column < across && row < down;
}

// A tile put at the position with its memory untouched: the worker that
// fills the tile zeroes it first, so where the system gives no huge pages
// (and the reserved chunks come in 4 KB at a time) the cost of memory's
// first touch is spread over the pool while the tiles still come from the
// calling thread, as on one thread.
template <class Tile> uint8_t* PlaceTile(void* image, int32_t column, int32_t row)
{
    using Image = std::remove_cv_t<std::remove_pointer_t<decltype(std::declval<Tile&>().GetTile(0, 0))>>;
    auto tile = std::make_unique<Image>();
    if (!tile->Resize(kTileSize, kTileSize))
        return nullptr;
    auto* data = reinterpret_cast<uint8_t*>(tile->Data());
    static_cast<Tile*>(image)->PutTile(column, row, std::move(tile));
    return data;
}

template <class Tile> void ReleaseTile(void* image, int32_t column, int32_t row)
{
    static_cast<Tile*>(image)->FreeTile(column, row);
}

template <class Tile>
bool DecodeTilesOf(Tile& image, const uint8_t* data, int32_t length, CDecodeBudget* budget, CTaskPool* pool)
{
    if (length == 0)
        return true;
    if (length < 4 || !data)
        return false;
    const int32_t count = ReadInt32(data);
    if (count == 0)
        return true;
    if (count < 0 || length < 8 || ReadInt32(data + 4) != kTileSize)
        return false;
    if (pool && pool->Threads() > 1) {
        CTileBatch batch;
        const int32_t stream = batch.Add(image, data, length, budget);
        if (stream >= 0) {
            batch.Run(*pool);
            bool tileFailed = false;
            return batch.Finish(stream, budget, tileFailed);
        }
    }
    int64_t pos = 8;
    for (int32_t i = 0; i < count; ++i) {
        if (length - pos < kTileEntryHead)
            return false;
        const uint8_t* head = data + pos;
        const int32_t column = ReadInt32(head), row = ReadInt32(head + 4);
        const int32_t coding = ReadInt32(head + 8), len = ReadInt32(head + 12);
        if (len < 0 || len > length - pos - kTileEntryHead)
            return false;
        if (!InGrid(column, row, image.TilesAcross(), image.TilesDown()))
            return false;
        if (budget && !image.FindTile(column, row) && !budget->Take(kTileBytes<Tile>))
            return false;
        auto* tile = image.GetTile(column, row);
        if (!tile)
            return false;
        int32_t produced = 0;
        if (coding == 0 && !InflatePixels(head + kTileEntryHead, len, tile->Data(), produced, kTileBytes<Tile>))
            return false;
        pos += kTileEntryHead + ((int64_t { len } + 3) & ~int64_t { 3 });
    }
    return true;
}

template <class Tile> bool EncodeRowsOf(const Tile& image, CBitStream& out)
{
    const int32_t width = image.Width();
    const int32_t rowBytes = RowCodingBytes(width, kBitsPerPixel<Tile>);
    auto buffer = NewRowBuffer(image);
    if (!buffer)
        return false;
    auto* bytes = reinterpret_cast<uint8_t*>(buffer.get());
    for (int32_t y = 0; y < image.Height(); ++y) {
        if (!image.RowHasTiles(0, y, width))
            continue;
        image.ReadRow(buffer.get(), 0, y, width);
        ClearBeyondWidth<Tile>(bytes, width, rowBytes);
        if (!out.WriteInt(y) || !out.Write(bytes, rowBytes))
            return false;
    }
    return true;
}

// Takes from budget the tiles of row y's grid row that are present now but
// were not before the row was written (had).
template <class Tile>
bool ChargeNewTiles(const Tile& image, int32_t y, const std::vector<bool>& had, CDecodeBudget& budget)
{
    const int32_t row = y / kTileSize;
    for (int32_t c = 0; c < image.TilesAcross(); ++c) {
        if (!had[size_t(c)] && image.FindTile(c, row) && !budget.Take(kTileBytes<Tile>))
            return false;
    }
    return true;
}

template <class Tile> bool DecodeRowsOf(Tile& image, const uint8_t* data, int32_t length, CDecodeBudget* budget)
{
    if (length == 0)
        return true;
    if (length < 0 || !data)
        return false;
    const int32_t width = image.Width();
    const int32_t rowBytes = RowCodingBytes(width, kBitsPerPixel<Tile>);
    auto buffer = NewRowBuffer(image);
    if (!buffer)
        return false;
    auto* bytes = reinterpret_cast<uint8_t*>(buffer.get());
    std::vector<bool> had(size_t(image.TilesAcross()));
    int64_t pos = 0;
    while (pos < length) {
        if (length - pos < kRowEntryHead + rowBytes)
            return false;
        const int32_t y = ReadInt32(data + pos);
        if (y >= 0 && y < image.Height()) {
            std::memcpy(bytes, data + pos + kRowEntryHead, static_cast<size_t>(rowBytes));
            ClearBeyondWidth<Tile>(bytes, width, rowBytes);
            if (budget) {
                for (int32_t c = 0; c < image.TilesAcross(); ++c)
                    had[size_t(c)] = image.FindTile(c, y / kTileSize) != nullptr;
            }
            image.WriteRow(buffer.get(), 0, y, width);
            if (budget && !ChargeNewTiles(image, y, had, *budget))
                return false;
        }
        pos += kRowEntryHead + rowBytes;
    }
    image.FreeEmptyTiles();
    return true;
}

} // namespace

template <class Tile> int32_t CTileBatch::AddOf(Tile& image, const uint8_t* data, int32_t length, CDecodeBudget* budget)
{
    if (!data || length < 8)
        return -1;
    const int32_t count = ReadInt32(data);
    if (count <= 0 || ReadInt32(data + 4) != kTileSize)
        return -1;
    const auto number = static_cast<int32_t>(m_streams.size());
    Stream stream { &image, &PlaceTile<Tile>, &ReleaseTile<Tile>, kTileBytes<Tile>, m_entries.size(), 0, data, length,
        Stop::kNone, budget ? *budget : CDecodeBudget() };
    // The entries are checked and the budget taken in order, as one thread
    // does it; only the expanding is left to the pool.
    std::vector<uint8_t> named(static_cast<size_t>(image.GridSize()), 0);
    int64_t pos = 8;
    for (int32_t i = 0; i < count; ++i) {
        if (length - pos < kTileEntryHead) {
            stream.stop = Stop::kDamaged;
            break;
        }
        const uint8_t* head = data + pos;
        const Entry e { number, ReadInt32(head), ReadInt32(head + 4), ReadInt32(head + 8), ReadInt32(head + 12),
            head + kTileEntryHead };
        if (e.length < 0 || e.length > length - pos - kTileEntryHead
            || !InGrid(e.column, e.row, image.TilesAcross(), image.TilesDown())) {
            stream.stop = Stop::kDamaged;
            break;
        }
        // A tile written twice, or over one already there, depends on the
        // order of the writes: one thread decodes such a stream.
        uint8_t& mark = named[size_t(e.column) + size_t(e.row) * size_t(image.TilesAcross())];
        if (mark || image.FindTile(e.column, e.row)) {
            m_entries.resize(stream.first);
            if (budget)
                *budget = stream.before;
            return -1;
        }
        mark = 1;
        if (budget && !budget->Take(kTileBytes<Tile>)) {
            stream.stop = Stop::kBudget;
            break;
        }
        m_entries.push_back(e);
        pos += kTileEntryHead + ((int64_t { e.length } + 3) & ~int64_t { 3 });
    }
    stream.end = m_entries.size();
    m_streams.push_back(stream);
    return number;
}

int32_t CTileBatch::Add(CImageTile32& image, const uint8_t* data, int32_t length, CDecodeBudget* budget)
{
    return AddOf(image, data, length, budget);
}
int32_t CTileBatch::Add(CImageTile8& image, const uint8_t* data, int32_t length, CDecodeBudget* budget)
{
    return AddOf(image, data, length, budget);
}
int32_t CTileBatch::Add(CImageTile1& image, const uint8_t* data, int32_t length, CDecodeBudget* budget)
{
    return AddOf(image, data, length, budget);
}

void CTileBatch::Run(CTaskPool& pool, const std::function<void(int32_t stream)>& reached,
    const std::function<void(int32_t stream, const uint8_t* data, int64_t length)>& done)
{
    m_states.assign(m_entries.size(), State::kExpanded);
    m_tiles.assign(m_entries.size(), nullptr);
    // Items are handed out in order, so the count of finished tiles tells
    // which stream the work has reached.
    std::atomic<size_t> expanded { 0 };
    int32_t shown = -1;
    const auto report = [&](int32_t stream) {
        if (stream > shown) {
            shown = stream;
            reached(stream);
        }
    };
    const auto last = static_cast<int32_t>(m_streams.size()) - 1;
    const auto expand = [&](size_t i) {
        const Entry& e = m_entries[i];
        uint8_t* tile = m_tiles[i];
        if (tile) {
            const Stream& s = m_streams[size_t(e.stream)];
            std::memset(tile, 0, static_cast<size_t>(s.tileBytes));
            int32_t produced = 0;
            if (e.coding == 0 && !InflatePixels(e.body, e.length, tile, produced, s.tileBytes))
                m_states[i] = State::kBadStream;
        }
        expanded.fetch_add(1, std::memory_order_relaxed);
    };
    // One stream (a page's layer) at a time: enough tiles to keep every
    // thread busy, and the file's bytes given back after each leave the
    // open holding hardly more than the pixels.
    bool failed = false;
    for (size_t number = 0; number < m_streams.size(); ++number) {
        const Stream& stream = m_streams[number];
        // The tiles are placed here, in order: a stream stops making tiles
        // at the first one memory is refused for, as one thread would. The
        // memory they take is brought in first on every thread: placing a
        // page's tiles from this one would otherwise wait for the system to
        // zero each new chunk in turn, a third of an open on fresh memory.
        if (stream.end > stream.first)
            CTileAllocator::Instance().Reserve(size_t(stream.tileBytes), int64_t(stream.end - stream.first), pool);
        for (size_t i = stream.first; i < stream.end; ++i) {
            const Entry& e = m_entries[i];
            const bool stopped = i > stream.first && m_states[i - 1] == State::kNoTile;
            m_tiles[i] = stopped ? nullptr : stream.make(stream.image, e.column, e.row);
            if (!m_tiles[i])
                m_states[i] = State::kNoTile;
        }
        const auto item = [&](int32_t i, int32_t) { expand(stream.first + size_t(i)); };
        const auto count = static_cast<int32_t>(stream.end - stream.first);
        if (reached)
            pool.Run(count, item, [&] {
                const size_t at = expanded.load(std::memory_order_relaxed);
                report(at < m_entries.size() ? m_entries[at].stream : last);
                return true;
            });
        else
            pool.Run(count, item);
        for (size_t i = stream.first; i < stream.end && !failed; ++i)
            failed = m_states[i] != State::kExpanded;
        if (done && !failed)
            done(static_cast<int32_t>(number), stream.data, stream.length);
    }
    if (reached && last >= 0)
        report(last);
}

bool CTileBatch::Finish(int32_t number, CDecodeBudget* budget, bool& tileFailed)
{
    const Stream& s = m_streams[size_t(number)];
    tileFailed = false;
    size_t failed = s.first;
    while (failed < s.end && m_states[failed] == State::kExpanded)
        ++failed;
    if (failed == s.end)
        return s.stop == Stop::kNone;
    // One thread stops at the first tile that fails: that tile stays as far
    // as it was expanded (one that could not be made never came to be), and
    // the later ones never came to be. It took the budget up to that tile.
    for (size_t i = failed + 1; i < s.end; ++i)
        s.release(s.image, m_entries[i].column, m_entries[i].row);
    tileFailed = true;
    if (budget) {
        *budget = s.before;
        budget->Take(static_cast<int64_t>(failed - s.first + 1) * s.tileBytes);
    }
    return false;
}

int32_t RowCodingBytes(int32_t width, int32_t bitsPerPixel)
{
    const int64_t pixels = (std::max<int64_t>(width, 0) + 63) / 64 * 64;
    return static_cast<int32_t>(pixels * bitsPerPixel / 8);
}

bool EncodeTiles(const CImageTile32& image, CBitStream& out, CTaskPool* pool)
{
    return EncodeTilesOf(image, out, pool);
}
bool EncodeTiles(const CImageTile8& image, CBitStream& out, CTaskPool* pool)
{
    return EncodeTilesOf(image, out, pool);
}
bool EncodeTiles(const CImageTile1& image, CBitStream& out, CTaskPool* pool)
{
    return EncodeTilesOf(image, out, pool);
}

bool DecodeTiles(CImageTile32& image, const uint8_t* data, int32_t length, CDecodeBudget* budget, CTaskPool* pool)
{
    return DecodeTilesOf(image, data, length, budget, pool);
}
bool DecodeTiles(CImageTile8& image, const uint8_t* data, int32_t length, CDecodeBudget* budget, CTaskPool* pool)
{
    return DecodeTilesOf(image, data, length, budget, pool);
}
bool DecodeTiles(CImageTile1& image, const uint8_t* data, int32_t length, CDecodeBudget* budget, CTaskPool* pool)
{
    return DecodeTilesOf(image, data, length, budget, pool);
}

bool EncodeRows(const CImageTile32& image, CBitStream& out)
{
    return EncodeRowsOf(image, out);
}
bool EncodeRows(const CImageTile8& image, CBitStream& out)
{
    return EncodeRowsOf(image, out);
}
bool EncodeRows(const CImageTile1& image, CBitStream& out)
{
    return EncodeRowsOf(image, out);
}

bool DecodeRows(CImageTile32& image, const uint8_t* data, int32_t length, CDecodeBudget* budget)
{
    return DecodeRowsOf(image, data, length, budget);
}
bool DecodeRows(CImageTile8& image, const uint8_t* data, int32_t length, CDecodeBudget* budget)
{
    return DecodeRowsOf(image, data, length, budget);
}
bool DecodeRows(CImageTile1& image, const uint8_t* data, int32_t length, CDecodeBudget* budget)
{
    return DecodeRowsOf(image, data, length, budget);
}

} // namespace kiln
