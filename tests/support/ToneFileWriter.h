#pragma once
// Writes .ds2 and .ds3 tone files for the tests, the fuzz seeds and the
// benchmarks; the program itself never writes them. Every field the
// readers check can be set by hand, so a malformed file is one changed
// field away from a good one.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <zlib.h>

namespace tone_writer {

using Bytes = std::vector<uint8_t>;

inline void PutLe32(Bytes& out, size_t at, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

inline void AppendLe32(Bytes& out, int32_t v)
{
    out.resize(out.size() + 4);
    PutLe32(out, out.size() - 4, v);
}

inline Bytes Zlib(const Bytes& raw, int level = 6)
{
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes out(size);
    compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), level);
    out.resize(size);
    return out;
}

// ---- .ds2 ----

struct Ds2Layer {
    std::string magic = "DSLD";
    int32_t headerLength = 60;
    // Left empty: 60 + the data's size, the data's size, and for bitmap
    // layers the size of the rows before compression.
    std::optional<int32_t> totalLength, storedLength, unpackedLength;
    int32_t dpi = 0, width = 1, height = 1, id = 0, format = 0, type = 0;
    Bytes data;
};

// A grey layer of format 1 (one byte a pixel) or 2 (four).
inline Ds2Layer Ds2Gray(int32_t id, int32_t width, int32_t height, int32_t format, Bytes data)
{
    Ds2Layer layer;
    layer.id = id;
    layer.width = width;
    layer.height = height;
    layer.format = format;
    layer.data = std::move(data);
    return layer;
}

// A bitmap layer from rows of ceil(width / 8) bytes each.
inline Ds2Layer Ds2Bitmap(int32_t dpi, int32_t width, int32_t height, const Bytes& rows)
{
    Ds2Layer layer;
    layer.type = 1;
    layer.dpi = dpi;
    layer.width = width;
    layer.height = height;
    layer.unpackedLength = static_cast<int32_t>(rows.size());
    layer.data = Zlib(rows);
    return layer;
}

inline Bytes Ds2File(const std::string& name, int32_t kind, const std::vector<Ds2Layer>& layers)
{
    Bytes out(352, 0);
    std::copy_n("DS2 ", 4, out.begin());
    std::copy_n("0100", 4, out.begin() + 12);
    std::copy(name.begin(), name.begin() + std::min<size_t>(name.size(), 320), out.begin() + 16);
    PutLe32(out, 336, kind);
    for (const Ds2Layer& layer : layers) {
        const size_t at = out.size();
        out.resize(at + 60, 0);
        std::copy(layer.magic.begin(), layer.magic.begin() + 4, out.begin() + at);
        const int32_t size = static_cast<int32_t>(layer.data.size());
        const int32_t fields[] = { layer.headerLength, layer.totalLength.value_or(60 + size), layer.dpi, layer.width,
            layer.height, layer.id, layer.format, layer.type, layer.storedLength.value_or(size),
            layer.unpackedLength.value_or(0) };
        for (int i = 0; i < 10; ++i)
            PutLe32(out, at + 4 + 4 * i, fields[i]);
        out.insert(out.end(), layer.data.begin(), layer.data.end());
    }
    return out;
}

// ---- .ds3 ----

struct Ds3Chunk {
    std::string magic = "DS3D";
    int32_t headerLength = 56;
    // Left empty: the header and strips as written.
    std::optional<int32_t> totalLength, stripCount;
    int32_t id = 1, width = 1, height = 1, rowLength = 128, rowsPerStrip = 128;
    // Each strip's zlib stream as stored.
    std::vector<Bytes> strips;
};

// A chunk of the given pixels (id 0: rows of ceil(width / 8) bytes; other
// ids: width bytes a row), rows padded to whole tile columns and cut into
// strips of rowsPerStrip rows, the last one padded with zero rows.
inline Ds3Chunk Ds3Image(int32_t id, int32_t width, int32_t height, int32_t rowsPerStrip, const Bytes& pixels)
{
    Ds3Chunk chunk;
    chunk.id = id;
    chunk.width = width;
    chunk.height = height;
    chunk.rowsPerStrip = rowsPerStrip;
    const int32_t columns = (width + 127) / 128;
    chunk.rowLength = columns * (id == 0 ? 16 : 128);
    const size_t pixelBytes = id == 0 ? (width + 7) / 8 : width;
    for (int32_t top = 0; top < height; top += rowsPerStrip) {
        Bytes raw(static_cast<size_t>(chunk.rowLength) * rowsPerStrip, 0);
        for (int32_t i = 0; i < rowsPerStrip && top + i < height; ++i)
            std::copy_n(pixels.begin() + (top + i) * pixelBytes, pixelBytes, raw.begin() + i * chunk.rowLength);
        chunk.strips.push_back(Zlib(raw));
    }
    return chunk;
}

inline Bytes Ds3File(const std::vector<Ds3Chunk>& chunks, const std::string& magic = "DS3 ")
{
    Bytes out(24, 0);
    std::copy(magic.begin(), magic.begin() + 4, out.begin());
    for (const Ds3Chunk& chunk : chunks) {
        const size_t at = out.size();
        out.resize(at + 56, 0);
        std::copy(chunk.magic.begin(), chunk.magic.begin() + 4, out.begin() + at);
        for (const Bytes& strip : chunk.strips) {
            AppendLe32(out, static_cast<int32_t>(strip.size()));
            out.insert(out.end(), strip.begin(), strip.end());
            out.resize((out.size() + 3) / 4 * 4, 0);
        }
        const int32_t total = static_cast<int32_t>(out.size() - at);
        const int32_t fields[] = { chunk.headerLength, chunk.totalLength.value_or(total), chunk.id, chunk.width,
            chunk.height, 0, chunk.rowLength, chunk.rowsPerStrip,
            chunk.stripCount.value_or(static_cast<int32_t>(chunk.strips.size())) };
        for (int i = 0; i < 9; ++i)
            PutLe32(out, at + 4 + 4 * i, fields[i]);
    }
    return out;
}

} // namespace tone_writer
