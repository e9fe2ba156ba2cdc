#include "image/CTilePacker.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "util/Compression.h"
#include "util/GrantCount.h"
#include "util/HugePages.h"

namespace kiln {

namespace {

int32_t g_compressLimit = 0;
// Streams still granted under the test hook; negative: no count.
std::atomic<int64_t> g_streamsGranted { -1 };

// The stream is little-endian, like every machine the program runs on.
void PutInt(uint8_t* at, int32_t v)
{
    std::memcpy(at, &v, 4);
}

int32_t GetInt(const uint8_t* at)
{
    int32_t v;
    std::memcpy(&v, at, 4);
    return v;
}

size_t RoundUp4(size_t n)
{
    return (n + 3) & ~size_t(3);
}

// Floor and ceiling of v / 128 without the overflow of widening an int32
// rectangle to whole tiles in place.
int64_t FloorDiv128(int64_t v)
{
    return v >= 0 ? v / 128 : -((-v + 127) / 128);
}

// A stream that grows past this many bytes moves onto huge pages: a large
// record that does not compress (a merge of noisy layers) is as large as
// the pixels, and on 4 KB pages each one costs a fault that took far
// longer than compressing the page. Smaller streams stay on the heap,
// whose memory is mostly warm already.
constexpr size_t kMappedFrom = size_t(4) << 20;

// The huge pages of dropped records' streams, kept for the streams after
// them: a page the system hands out afresh costs a fault and clearing, and
// on a virtual machine often the host's own faults behind them, while a
// kept page already holds memory and moves into a new stream's mapping as
// it is. At most kPagePoolBytes are kept (twice the undo store's default
// budget); pages beyond that go back to the system at once. Thread-safe.
class CStreamPages {
public:
    static CStreamPages& Instance()
    {
        // Never destroyed: packers freed by static destructors after it
        // still give their pages back.
        static CStreamPages* pages = new CStreamPages;
        return *pages;
    }

    // Moves a kept page onto the huge page at to; false, to left as it
    // was, when none is kept.
    bool Place(uint8_t* to)
    {
        uint8_t* page = nullptr;
        {
            const std::lock_guard<std::mutex> hold(m_lock);
            if (m_pages.empty())
                return false;
            page = m_pages.back();
            m_pages.pop_back();
        }
        if (MoveHugePages(page, kHugePageBytes, to))
            return true;
        UnmapPages(page, kHugePageBytes);
        return false;
    }

    // Keeps the huge page at page, or gives it back when the pool is full
    // or switched off.
    void Keep(uint8_t* page)
    {
        {
            const std::lock_guard<std::mutex> hold(m_lock);
            if ((m_pages.size() + 1) * kHugePageBytes <= m_most) {
                m_pages.push_back(page);
                return;
            }
        }
        UnmapPages(page, kHugePageBytes);
    }

    // Keeps at most most bytes from now on, giving back what is over.
    void Limit(size_t most)
    {
        std::vector<uint8_t*> over;
        {
            const std::lock_guard<std::mutex> hold(m_lock);
            m_most = most;
            while (m_pages.size() * kHugePageBytes > most) {
                over.push_back(m_pages.back());
                m_pages.pop_back();
            }
        }
        for (uint8_t* page : over)
            UnmapPages(page, kHugePageBytes);
    }

private:
    std::mutex m_lock;
    std::vector<uint8_t*> m_pages;
    size_t m_most = CTilePacker32::kPagePoolBytes;
};

// Frees a stream block: mapped is the bytes of its mapping, 0 for the heap.
// A mapping starts on a huge page: its whole huge pages go to the pool.
void GiveBack(uint8_t* data, size_t mapped)
{
    if (mapped == 0) {
        std::free(data);
        return;
    }
    const size_t whole = mapped / kHugePageBytes * kHugePageBytes;
    for (size_t at = 0; at < whole; at += kHugePageBytes)
        CStreamPages::Instance().Keep(data + at);
    if (mapped > whole)
        UnmapPages(data + whole, mapped - whole);
}

// The stream under construction, written straight into the block the
// packer keeps: on the heap it grows by doubling (realloc moves large
// blocks without copying); past kMappedFrom it is copied once into a
// mapping of the most the stream can take, whose pages are only brought
// in as the stream reaches them. The end is trimmed to the stream's
// measure, so every byte of the stream is written once.
class StreamBuilder {
public:
    // most: the bytes the stream can take at worst.
    StreamBuilder(size_t expected, size_t most)
        : m_most(most)
    {
        if (!TakeGrant(g_streamsGranted))
            throw std::bad_alloc();
        Grow(std::min(expected + (size_t(64) << 10), most));
    }
    ~StreamBuilder() { GiveBack(m_data, m_mapped); }
    StreamBuilder(const StreamBuilder&) = delete;
    StreamBuilder& operator=(const StreamBuilder&) = delete;

    // Room for n more bytes at the end; valid until the next Room.
    uint8_t* Room(size_t n)
    {
        if (m_length + n > m_capacity)
            Grow(std::max(m_length + n, m_capacity * 2));
        if (m_length + n > m_placed)
            PlaceUpTo(m_length + n);
        return m_data + m_length;
    }
    void Advance(size_t n) { m_length += n; }
    void Int(int32_t v)
    {
        PutInt(Room(4), v);
        m_length += 4;
    }
    void Bytes(const void* bytes, size_t n)
    {
        std::memcpy(Room(n), bytes, n);
        m_length += n;
    }
    void PadTo4()
    {
        const size_t padded = RoundUp4(m_length);
        std::memset(Room(padded - m_length), 0, padded - m_length);
        m_length = padded;
    }
    size_t Length() const { return m_length; }
    // Hands the block over, cut to capacity (at least the length); mapped
    // tells the bytes of a mapping to give back, 0 for a heap block.
    uint8_t* Release(size_t capacity, size_t& mapped)
    {
        if (m_mapped != 0)
            m_mapped = TrimHugePages(m_data, m_mapped, capacity);
        else
            Reallocate(capacity);
        uint8_t* data = m_data;
        mapped = m_mapped;
        m_data = nullptr;
        m_length = m_capacity = m_mapped = m_placed = 0;
        return data;
    }

private:
    void Grow(size_t capacity)
    {
        if (m_mapped == 0 && capacity > kMappedFrom && kHugePagesInBuild && MoveToPages(capacity))
            return;
        if (m_mapped != 0) {
            // Past the most the stream was measured to take: only a wrong
            // measure brings it here; the heap still serves.
            auto* grown = static_cast<uint8_t*>(std::malloc(capacity));
            if (!grown)
                throw std::bad_alloc();
            std::memcpy(grown, m_data, m_length);
            GiveBack(m_data, m_mapped);
            m_data = grown;
            m_mapped = 0;
            m_placed = std::numeric_limits<size_t>::max();
            m_capacity = capacity;
            return;
        }
        Reallocate(capacity);
    }

    void Reallocate(size_t capacity)
    {
        auto* grown = static_cast<uint8_t*>(std::realloc(m_data, capacity));
        if (!grown)
            throw std::bad_alloc();
        m_data = grown;
        m_capacity = capacity;
    }

    // False, nothing changed, when the system gives no mapping.
    bool MoveToPages(size_t capacity)
    {
        const size_t bytes = std::max(capacity, m_most);
        auto* pages = static_cast<uint8_t*>(MapHugePages(bytes));
        if (!pages)
            return false;
        uint8_t* heap = m_data;
        m_data = pages;
        // The mapping is whole huge pages: all of it is the stream's.
        m_mapped = (bytes + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
        m_capacity = m_mapped;
        m_placed = 0;
        PlaceUpTo(m_length);
        if (m_length > 0)
            std::memcpy(m_data, heap, m_length);
        std::free(heap);
        return true;
    }

    // The huge pages of the mapping up to end take kept pages where the
    // pool has them, before the stream first writes there.
    void PlaceUpTo(size_t end)
    {
        for (; m_placed < end && m_placed < m_mapped; m_placed += kHugePageBytes)
            CStreamPages::Instance().Place(m_data + m_placed);
    }

    uint8_t* m_data = nullptr;
    size_t m_length = 0;
    size_t m_capacity = 0;
    size_t m_most;
    // The bytes of the mapping m_data starts, 0 while on the heap.
    size_t m_mapped = 0;
    // The mapping's first bytes whose pages were offered kept ones; on the
    // heap, all.
    size_t m_placed = std::numeric_limits<size_t>::max();
};

// A cursor over a stream that may be damaged: every take is checked
// against the bytes left.
class StreamReader {
public:
    StreamReader(const uint8_t* data, size_t length)
        : m_at(data)
        , m_left(data ? length : 0)
    {
    }
    bool Int(int32_t& v)
    {
        const uint8_t* p = Take(4);
        if (p)
            v = GetInt(p);
        return p != nullptr;
    }
    // The next n bytes, or null when fewer are left.
    const uint8_t* Take(size_t n)
    {
        if (n > m_left)
            return nullptr;
        const uint8_t* p = m_at;
        m_at += n;
        m_left -= n;
        return p;
    }

private:
    const uint8_t* m_at;
    size_t m_left;
};

template <class Tiles> struct TileTraits {
    using Image = std::remove_cvref_t<decltype(*std::declval<const Tiles&>().FindTile(0, 0))>;
    using Pixel = typename Tiles::Pixel;
    static constexpr int32_t kTileBytes = Tiles::kPieceBytes * Tiles::kTileSide;
    static uint8_t* Bytes(Image& tile) { return reinterpret_cast<uint8_t*>(tile.Data()); }
    static const uint8_t* Bytes(const Image& tile) { return reinterpret_cast<const uint8_t*>(tile.Data()); }
};

// Compresses one tile after its column and row. Falls back to the raw form
// when the method cannot (its output would not fit), so the record always
// restores the tile.
template <class Tiles> void WriteTile(StreamBuilder& out, const uint8_t* bytes, int32_t method)
{
    constexpr int32_t kTileBytes = TileTraits<Tiles>::kTileBytes;
    if (method != CTilePacker<Tiles>::kMethodRaw) {
        const bool zlib = method == CTilePacker<Tiles>::kMethodZlib;
        int32_t capacity = zlib ? 2 * kTileBytes : Lz4Bound(kTileBytes);
        if (g_compressLimit > 0)
            capacity = std::min(capacity, g_compressLimit);
        uint8_t* record = out.Room(8 + static_cast<size_t>(capacity));
        int32_t length = 0;
        const bool done = zlib ? DeflateBuffer(bytes, kTileBytes, record + 8, length, capacity)
                               : Lz4CompressBuffer(bytes, kTileBytes, record + 8, length, capacity);
        if (done) {
            PutInt(record, method);
            PutInt(record + 4, length);
            out.Advance(8 + static_cast<size_t>(length));
            out.PadTo4();
            return;
        }
    }
    out.Int(CTilePacker<Tiles>::kMethodRaw);
    out.Int(kTileBytes);
    out.Bytes(bytes, kTileBytes); // a multiple of 4 already
}

// The most one position of the stream takes: column, row, tag, length and
// the larger of the raw tile and the room WriteTile asks of the method,
// padded.
template <class Tiles> size_t MostRecordBytes(int32_t method)
{
    constexpr int32_t kTileBytes = TileTraits<Tiles>::kTileBytes;
    int32_t body = kTileBytes;
    if (method == CTilePacker<Tiles>::kMethodZlib)
        body = 2 * kTileBytes;
    else if (method != CTilePacker<Tiles>::kMethodRaw)
        body = std::max(body, Lz4Bound(kTileBytes));
    return 20 + RoundUp4(static_cast<size_t>(body));
}

template <class Tiles> void WriteUniform(StreamBuilder& out, typename Tiles::Pixel value)
{
    uint8_t body[4] = { 0, 0, 0, 0 };
    std::memcpy(body, &value, sizeof value);
    out.Int(CTilePacker<Tiles>::kTagUniform);
    out.Bytes(body, 4);
}

template <class Tiles> bool DecodeTile(int32_t tag, const uint8_t* body, int32_t length, uint8_t* tile)
{
    constexpr int32_t kTileBytes = TileTraits<Tiles>::kTileBytes;
    int32_t produced = 0;
    switch (tag) {
    case CTilePacker<Tiles>::kMethodRaw:
        std::memcpy(tile, body, kTileBytes);
        return true;
    case CTilePacker<Tiles>::kMethodZlib:
        return InflateBuffer(body, length, tile, produced, kTileBytes) && produced == kTileBytes;
    default:
        return Lz4DecompressBuffer(body, length, tile, produced, kTileBytes) && produced == kTileBytes;
    }
}

} // namespace

template <class Tiles> void CTilePacker<Tiles>::FreeStream::operator()(uint8_t* p) const
{
    GiveBack(p, mapped);
}

template <class Tiles>
CTilePacker<Tiles>::CTilePacker(int32_t method)
    : m_method(method == kMethodRaw || method == kMethodZlib ? method : kMethodLz4)
{
}

template <class Tiles> CTilePacker<Tiles>::~CTilePacker() = default;

template <class Tiles> void CTilePacker<Tiles>::SetPagePool(size_t mostBytes)
{
    CStreamPages::Instance().Limit(mostBytes);
}

template <class Tiles> void CTilePacker<Tiles>::SetCompressLimit(int32_t bytes)
{
    g_compressLimit = std::max(0, bytes);
}

template <class Tiles> void CTilePacker<Tiles>::SetStreamCountLimit(int64_t streams)
{
    g_streamsGranted.store(streams, std::memory_order_relaxed);
}

template <class Tiles> bool CTilePacker<Tiles>::Pack(const Tiles& tiles, const NRECT& rect)
{
    int64_t column0 = 0, row0 = 0, columns = 0, rows = 0;
    if (!rect.IsNull()) {
        column0 = FloorDiv128(rect.x);
        row0 = FloorDiv128(rect.y);
        columns = std::max<int64_t>(0, -FloorDiv128(-(int64_t(rect.x) + rect.width)) - column0);
        rows = std::max<int64_t>(0, -FloorDiv128(-(int64_t(rect.y) + rect.height)) - row0);
    }
    const int64_t count = columns * rows;
    if (count > std::numeric_limits<int32_t>::max())
        return false;

    StreamBuilder out(
        4 + static_cast<size_t>(count) * 12, 4 + static_cast<size_t>(count) * MostRecordBytes<Tiles>(m_method));
    out.Int(static_cast<int32_t>(count));
    for (int64_t r = row0; r < row0 + rows; ++r) {
        for (int64_t c = column0; c < column0 + columns; ++c) {
            out.Int(static_cast<int32_t>(c));
            out.Int(static_cast<int32_t>(r));
            const auto* tile = tiles.FindTile(static_cast<int32_t>(c), static_cast<int32_t>(r));
            typename Tiles::Pixel value {};
            if (!tile)
                out.Int(kTagAbsent);
            else if (tile->IsUniform(value))
                WriteUniform<Tiles>(out, value);
            else
                WriteTile<Tiles>(out, TileTraits<Tiles>::Bytes(*tile), m_method);
        }
    }

    const auto length = static_cast<int64_t>(out.Length());
    const int64_t allocated = 1024 * (length / 1024 + 1);
    size_t mapped = 0;
    uint8_t* data = out.Release(static_cast<size_t>(allocated), mapped);
    m_bytes = std::unique_ptr<uint8_t, FreeStream>(data, FreeStream { mapped });
    m_length = length;
    m_allocated = allocated;
    m_packed = true;
    return true;
}

template <class Tiles> bool CTilePacker<Tiles>::Unpack(Tiles& tiles) const
{
    if (!m_packed)
        return true;
    return UnpackStream(m_bytes.get(), static_cast<size_t>(m_length), tiles);
}

template <class Tiles> bool CTilePacker<Tiles>::UnpackStream(const uint8_t* data, size_t length, Tiles& tiles)
{
    using Traits = TileTraits<Tiles>;
    StreamReader in(data, length);
    int32_t count = 0;
    if (!in.Int(count) || count < 0)
        return false;
    for (int32_t i = 0; i < count; ++i) {
        int32_t column = 0, row = 0, tag = 0;
        if (!in.Int(column) || !in.Int(row) || !in.Int(tag))
            return false;
        const bool inGrid = column >= 0 && row >= 0 && column < tiles.TilesAcross() && row < tiles.TilesDown();
        if (tag == kTagAbsent) {
            if (inGrid)
                tiles.FreeTile(column, row);
            continue;
        }
        if (tag == kTagUniform) {
            const uint8_t* body = in.Take(4);
            if (!body)
                return false;
            typename Tiles::Pixel value {};
            std::memcpy(&value, body, sizeof value);
            if (Tiles::kIsBits && value > 1)
                return false;
            if (!inGrid)
                continue;
            auto* tile = tiles.GetOrCreateTile(column, row);
            if (!tile)
                return false;
            tile->Fill(value);
            continue;
        }
        if (tag != kMethodRaw && tag != kMethodZlib && tag != kMethodLz4)
            return false;
        int32_t bodyLength = 0;
        if (!in.Int(bodyLength) || bodyLength <= 0 || (tag == kMethodRaw && bodyLength != Traits::kTileBytes))
            return false;
        const uint8_t* body = in.Take(RoundUp4(static_cast<size_t>(bodyLength)));
        if (!body)
            return false;
        if (!inGrid)
            continue;
        auto* tile = tiles.GetOrCreateTile(column, row);
        if (!tile || !DecodeTile<Tiles>(tag, body, bodyLength, Traits::Bytes(*tile)))
            return false;
    }
    return true;
}

template class CTilePacker<CImageTile32>;
template class CTilePacker<CImageTile8>;
template class CTilePacker<CImageTile1>;

} // namespace kiln
