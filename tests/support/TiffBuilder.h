#pragma once
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace kiln::test {

using Bytes = std::vector<uint8_t>;

inline constexpr uint16_t kShort = 3, kLong = 4, kRational = 5;

inline void Put16(Bytes& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

inline void Put32(Bytes& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

inline Bytes Rational(uint32_t numerator, uint32_t denominator)
{
    Bytes out;
    Put32(out, numerator);
    Put32(out, denominator);
    return out;
}

// A little-endian TIFF with one directory at offset 8. An entry with data
// points at its bytes, stored after the directory in entry order; an entry
// whose data is a strip list gets the offsets of the given blobs.
struct TiffBuilder {
    struct Entry {
        uint16_t tag, type;
        uint32_t count, value;
        Bytes data;
        std::vector<Bytes> strips;
    };
    std::vector<Entry> entries;
    Bytes head { 'I', 'I', 42, 0, 8, 0, 0, 0 };
    // The strips or tiles after every table, so a file cut in its pixels
    // keeps its whole directory.
    bool blocksLast = false;

    TiffBuilder& Value(uint16_t tag, uint32_t value, uint16_t type = kShort)
    {
        entries.push_back({ tag, type, 1, value, {}, {} });
        return *this;
    }
    TiffBuilder& Data(uint16_t tag, uint16_t type, uint32_t count, Bytes data)
    {
        entries.push_back({ tag, type, count, 0, std::move(data), {} });
        return *this;
    }
    // StripOffsets (and their byte counts) for the strips, stored in the
    // file in the order given by `order`.
    TiffBuilder& Strips(std::vector<Bytes> strips) { return Blocks(273, 279, std::move(strips)); }
    // TileOffsets and TileByteCounts, tiles across and then down.
    TiffBuilder& Tiles(std::vector<Bytes> tiles) { return Blocks(324, 325, std::move(tiles)); }
    TiffBuilder& Blocks(uint16_t offsetsTag, uint16_t countsTag, std::vector<Bytes> blocks)
    {
        Bytes counts;
        for (const Bytes& s : blocks)
            Put32(counts, static_cast<uint32_t>(s.size()));
        entries.push_back({ offsetsTag, kLong, static_cast<uint32_t>(blocks.size()), 0, {}, std::move(blocks) });
        if (entries.back().count == 1)
            Value(countsTag, Read(counts), kLong);
        else
            Data(countsTag, kLong, entries.back().count, counts);
        return *this;
    }
    // The same file without the entries of tag.
    TiffBuilder Without(uint16_t tag) const
    {
        TiffBuilder t = *this;
        std::erase_if(t.entries, [tag](const Entry& e) { return e.tag == tag; });
        return t;
    }
    static uint32_t Read(const Bytes& b) { return b[0] | b[1] << 8 | b[2] << 16 | uint32_t { b[3] } << 24; }

    Bytes Build(bool reverseStrips = false) const
    {
        std::vector<Entry> sorted = entries;
        std::stable_sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) { return a.tag < b.tag; });
        uint32_t next = 8 + 2 + 12 * static_cast<uint32_t>(sorted.size()) + 4;
        // What lies between the directory and the blocks placed last: the
        // entries' data and the offset lists of several blocks.
        uint32_t tables = 0;
        for (const Entry& e : sorted)
            tables += static_cast<uint32_t>(
                e.strips.empty() ? e.data.size() : 4 * (e.strips.size() > 1) * e.strips.size());
        Bytes extra, blocks;
        for (Entry& e : sorted) {
            if (!e.strips.empty()) {
                std::vector<uint32_t> offsets(e.strips.size());
                for (size_t k = 0; k < e.strips.size(); ++k) {
                    const size_t i = reverseStrips ? e.strips.size() - 1 - k : k;
                    Bytes& into = blocksLast ? blocks : extra;
                    offsets[i] = next + (blocksLast ? tables : 0) + static_cast<uint32_t>(into.size());
                    into.insert(into.end(), e.strips[i].begin(), e.strips[i].end());
                }
                if (offsets.size() == 1) {
                    e.value = offsets[0];
                } else {
                    e.value = next + static_cast<uint32_t>(extra.size());
                    for (uint32_t o : offsets)
                        Put32(extra, o);
                }
            } else if (!e.data.empty()) {
                e.value = next + static_cast<uint32_t>(extra.size());
                extra.insert(extra.end(), e.data.begin(), e.data.end());
            }
        }
        Bytes out = head;
        Put16(out, static_cast<uint32_t>(sorted.size()));
        for (const Entry& e : sorted) {
            Put16(out, e.tag);
            Put16(out, e.type);
            Put32(out, e.count);
            Put32(out, e.value);
        }
        Put32(out, 0);
        out.insert(out.end(), extra.begin(), extra.end());
        out.insert(out.end(), blocks.begin(), blocks.end());
        return out;
    }
};

// A plain picture of the given layout with one strip of pixels.
inline TiffBuilder Picture(uint32_t width, uint32_t height, int bits, int samples, uint16_t photometric, Bytes pixels)
{
    TiffBuilder t;
    t.Value(256, width, kLong).Value(257, height, kLong);
    if (samples == 3) {
        Bytes b;
        for (int i = 0; i < 3; ++i)
            Put16(b, bits);
        t.Data(258, kShort, 3, b);
    } else {
        t.Value(258, bits);
    }
    t.Value(259, 1).Value(262, photometric).Value(277, samples).Value(278, height, kLong);
    t.Strips({ std::move(pixels) });
    return t;
}

} // namespace kiln::test
