#pragma once
// Files of large pictures that take a few megabytes: rows of runs of one
// grey, so a test or a benchmark can make a 16384 x 16384 TIFF, PSD or TGA
// in a moment instead of shipping it. Row y (as shown, from the top) is the
// grey BigPictureGrey(y), except in the tiled TIFF, whose tiles are one
// grey each (BigTileGrey).
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>
#include <zlib.h>

namespace kiln::test {

inline uint8_t BigPictureGrey(int32_t y)
{
    return static_cast<uint8_t>(y / 97 * 7 + 11);
}
inline uint8_t BigTileGrey(int32_t tileX, int32_t tileY)
{
    return static_cast<uint8_t>(tileX * 5 + tileY * 13 + 3);
}

namespace big_picture {

inline void Le16(std::string& out, uint32_t v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8 & 0xFF);
}
inline void Le32(std::string& out, uint32_t v)
{
    Le16(out, v & 0xFFFF);
    Le16(out, v >> 16);
}
inline void Be16(std::string& out, uint32_t v)
{
    out += static_cast<char>(v >> 8 & 0xFF);
    out += static_cast<char>(v & 0xFF);
}
inline void Be32(std::string& out, uint32_t v)
{
    Be16(out, v >> 16);
    Be16(out, v & 0xFFFF);
}
inline std::string Deflate(const std::string& raw)
{
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
        static_cast<uLong>(raw.size()), 1);
    out.resize(size);
    // The bound is several megabytes a strip; the stream is kilobytes.
    out.shrink_to_fit();
    return out;
}

} // namespace big_picture

// A little-endian grey TIFF of width x height, 8 bits, black is zero, its
// directory and tables first, then its strips of `block` rows (row y of the
// grey grey(y)) or its tiles of block x block (one grey each, BigTileGrey),
// in order, Deflate or uncompressed; two blocks or more.
inline std::string GreyTiff(
    int32_t width, int32_t height, int32_t block, bool deflate, bool tiled, uint8_t (*grey)(int32_t) = BigPictureGrey)
{
    using namespace big_picture;
    const int32_t across = tiled ? (width + block - 1) / block : 1;
    const int32_t down = (height + block - 1) / block;
    std::vector<std::string> blocks;
    for (int32_t by = 0; by < down; ++by)
        for (int32_t bx = 0; bx < across; ++bx) {
            std::string raw;
            const int32_t rows = tiled ? block : std::min(block, height - by * block);
            for (int32_t r = 0; r < rows; ++r)
                raw.append(static_cast<size_t>(tiled ? block : width),
                    static_cast<char>(tiled ? BigTileGrey(bx, by) : grey(by * block + r)));
            blocks.push_back(deflate ? Deflate(raw) : raw);
        }
    struct Entry {
        uint16_t tag, type;
        uint32_t count, value;
    };
    const auto count = static_cast<uint32_t>(blocks.size());
    const uint32_t entries = 10;
    const uint32_t tables = 8 + 2 + entries * 12 + 4;
    std::vector<Entry> directory = {
        { 256, 4, 1, uint32_t(width) },
        { 257, 4, 1, uint32_t(height) },
        { 258, 3, 1, 8 },
        { 259, 3, 1, deflate ? 8u : 1u },
        { 262, 3, 1, 1 },
        { 277, 3, 1, 1 },
        { uint16_t(tiled ? 322 : 278), 4, 1, uint32_t(block) },
        { uint16_t(tiled ? 323 : 284), 3, 1, tiled ? uint32_t(block) : 1u },
        { uint16_t(tiled ? 324 : 273), 4, count, tables },
        { uint16_t(tiled ? 325 : 279), 4, count, tables + 4 * count },
    };
    std::sort(directory.begin(), directory.end(), [](const Entry& a, const Entry& b) { return a.tag < b.tag; });
    std::string out = "II";
    Le16(out, 42);
    Le32(out, 8);
    Le16(out, entries);
    for (const Entry& e : directory) {
        Le16(out, e.tag);
        Le16(out, e.type);
        Le32(out, e.count);
        if (e.type == 3 && e.count == 1) {
            Le16(out, e.value);
            Le16(out, 0);
        } else {
            Le32(out, e.value);
        }
    }
    Le32(out, 0);
    uint32_t at = tables + 8 * count;
    for (const std::string& b : blocks) {
        Le32(out, at);
        at += static_cast<uint32_t>(b.size());
    }
    for (const std::string& b : blocks)
        Le32(out, static_cast<uint32_t>(b.size()));
    for (const std::string& b : blocks)
        out += b;
    return out;
}

// A side x side grey TIFF of Deflate strips of 256 rows, or tiles of 512.
inline std::string BigGreyTiff(int32_t side, bool tiled)
{
    return GreyTiff(side, side, tiled ? 512 : 256, true, tiled);
}

// A grey PSD of side x side without a thumbnail resource: one channel of
// 8 bits, its merged image in PackBits rows of runs of 128.
inline std::string BigGreyPsd(int32_t side)
{
    using namespace big_picture;
    std::string out = "8BPS";
    Be16(out, 1);
    out.append(6, '\0');
    Be16(out, 1);
    Be32(out, uint32_t(side));
    Be32(out, uint32_t(side));
    Be16(out, 8);
    Be16(out, 1);
    Be32(out, 0);
    Be32(out, 0);
    Be32(out, 0);
    Be16(out, 1);
    std::string rows;
    for (int32_t y = 0; y < side; ++y) {
        const std::string before = rows;
        for (int32_t x = 0; x < side; x += 128) {
            const int32_t n = std::min(128, side - x);
            rows += static_cast<char>(n == 1 ? 0 : 257 - n);
            rows += static_cast<char>(BigPictureGrey(y));
        }
        Be16(out, static_cast<uint32_t>(rows.size() - before.size()));
    }
    return out + rows;
}

// A grey run-length TGA of side x side stored bottom row first, packets
// of runs of 128.
inline std::string BigGreyTga(int32_t side)
{
    using namespace big_picture;
    std::string out;
    out += '\0';
    out += '\0';
    out += static_cast<char>(11);
    out.append(5, '\0');
    Le16(out, 0);
    Le16(out, 0);
    Le16(out, uint32_t(side));
    Le16(out, uint32_t(side));
    out += static_cast<char>(8);
    out += '\0';
    for (int32_t r = 0; r < side; ++r)
        for (int32_t x = 0; x < side; x += 128) {
            const int32_t n = std::min(128, side - x);
            out += static_cast<char>(0x80 | (n - 1));
            out += static_cast<char>(BigPictureGrey(side - 1 - r));
        }
    return out;
}

} // namespace kiln::test
