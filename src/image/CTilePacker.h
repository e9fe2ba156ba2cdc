#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "image/CImageTileFwd.h"
#include "util/NRECT.h"

namespace kiln {

// A compressed copy of the 128 x 128 tiles that cover one rectangle of a
// tiled image: what the undo store keeps of a layer or a selection mask
// before an edit, to write back on undo. It never leaves memory.
//
// The stream, little-endian int32 fields, every record on a multiple of 4:
//   count = columns x rows of the tile rectangle, then per position, row by
//   row from the top and left to right: column, row, tag, body.
//   tag 128  no tile there (absent, or outside the image's grid); no body
//   tag 255  every pixel equals the one at (0, 0): the value (4 bytes for
//            32-bit, else 1 byte, the bit 0 or 1 for 1-bit) padded to 4
//   tag 0    raw tile: length (the tile's byte size), the bytes, padding
//   tag 1    zlib tile: length, a zlib stream of the tile, padding
//   tag 2    LZ4 tile: length, one LZ4 block of the tile, padding
// A tile's bytes are its pixel memory, top row first. Tags 0 to 2 are the
// packer's method; a tile the method fails to compress is stored raw.
template <class Tiles> class CTilePacker {
public:
    static constexpr int32_t kMethodRaw = 0;
    static constexpr int32_t kMethodZlib = 1;
    static constexpr int32_t kMethodLz4 = 2;
    static constexpr int32_t kTagAbsent = 128;
    static constexpr int32_t kTagUniform = 255;

    // method: 0 raw, 1 zlib, 2 LZ4 (any other value counts as 2).
    explicit CTilePacker(int32_t method);
    ~CTilePacker();
    CTilePacker(const CTilePacker&) = delete;
    CTilePacker& operator=(const CTilePacker&) = delete;

    // Replaces the stream with the tiles covering rect (widened to whole
    // tiles). False, the packer left as it was, only when the rectangle
    // spans more tile positions than a stream can count.
    bool Pack(const Tiles& tiles, const NRECT& rect);
    // Writes the stored tiles back: present ones are overwritten or
    // created, those absent at packing time are deleted; tiles outside
    // the rectangle and the image's size stay. Nothing when never packed.
    // False when the stream is damaged (see UnpackStream).
    bool Unpack(Tiles& tiles) const;

    // The size measure the undo budget adds up: the bytes allocated for
    // the stream, 1,024 x (floor(length / 1,024) + 1); 0 before packing.
    int64_t GetSize() const { return m_allocated; }
    bool IsPacked() const { return m_packed; }
    int32_t GetMethod() const { return m_method; }
    const uint8_t* GetData() const { return m_bytes.get(); }
    int64_t GetLength() const { return m_length; }

    // Decodes a stream that may be damaged. Every position, tag and length
    // is checked before anything is written: a record outside the grid is
    // skipped; a short, malformed or undecodable record stops the decoding
    // with false (records before it stay applied, and the tile of a block
    // that failed to expand may hold part of it).
    static bool UnpackStream(const uint8_t* data, size_t length, Tiles& tiles);

    // Test hook: compressed tiles longer than bytes count as failed and go
    // in raw (0 lifts the limit). Shared by all three depths.
    static void SetCompressLimit(int32_t bytes);
    // Test hook: the next `streams` streams are written, every later one
    // throws std::bad_alloc at its start as a refused heap would (negative
    // lifts the count). Shared by all three depths.
    static void SetStreamCountLimit(int64_t streams);
    // The huge pages of freed large streams are kept for the streams after
    // them, up to 128 MB. Benchmark hook: keeps at most mostBytes instead
    // (0: none, every stream takes fresh pages). Shared by all depths.
    static constexpr size_t kPagePoolBytes = size_t(128) << 20;
    static void SetPagePool(size_t mostBytes);

private:
    // The stream is one block, trimmed in place once written: a malloc
    // block, or for a large stream a mapping of mapped bytes.
    struct FreeStream {
        size_t mapped = 0;
        void operator()(uint8_t* p) const;
    };

    bool m_packed = false;
    int32_t m_method;
    std::unique_ptr<uint8_t, FreeStream> m_bytes;
    int64_t m_length = 0;
    int64_t m_allocated = 0;
};

using CTilePacker32 = CTilePacker<CImageTile32>;
using CTilePacker8 = CTilePacker<CImageTile8>;
using CTilePacker1 = CTilePacker<CImageTile1>;

extern template class CTilePacker<CImageTile32>;
extern template class CTilePacker<CImageTile8>;
extern template class CTilePacker<CImageTile1>;

} // namespace kiln
