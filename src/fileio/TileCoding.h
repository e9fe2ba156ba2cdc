#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "fileio/CDecodeBudget.h"
#include "image/CImageTileFwd.h"

namespace kiln {

class CBitStream;
class CDecodeBudget;
class CTaskPool;

// The two codings that carry a tiled image in a record of a document's
// binary part. They belong to the file format, not to the image, so they
// live here as one overload per depth; all three depths share one algorithm.
//
// Tile coding: tile count, then (when not 0) 128 and one entry per allocated
// tile in grid order: column, row, coding 0, length, one zlib stream of the
// tile's whole memory, zero padding to a multiple of 4. An image without
// tiles codes to the four bytes 00 00 00 00.
//
// Row coding: for each row that runs through an allocated tile, its y and
// the row's pixels from x = 0 over the width rounded up to 64 pixels, with
// zeros beyond the width and for absent tiles. No count, no header.
//
// The decoders take an image that is already sized and trust nothing in the
// stream: every entry is checked against the stream's length before a byte
// of it is read, positions off the grid and rows off the image are refused
// or skipped, and a decoder that fails keeps what it decoded before.

// False when a tile could not be compressed or the stream could not grow;
// the stream is then not fit to be saved. With a pool the tiles are
// compressed on all its threads; the bytes are the same.
bool EncodeTiles(const CImageTile32& image, CBitStream& out, CTaskPool* pool = nullptr);
bool EncodeTiles(const CImageTile8& image, CBitStream& out, CTaskPool* pool = nullptr);
bool EncodeTiles(const CImageTile1& image, CBitStream& out, CTaskPool* pool = nullptr);

// True when every entry was decoded. A length of 0 decodes to nothing and
// succeeds; a tile size other than 128, a tile off the grid, a bad zlib
// stream or an entry running past the end stops with false. Coding other
// than 0 leaves a zero-filled tile. With a budget, each tile the stream
// creates is taken from it first; a refusal stops with false. With a pool
// the tiles are expanded on all its threads, with the same outcome in the
// image and the budget, failures included.
bool DecodeTiles(CImageTile32& image, const uint8_t* data, int32_t length, CDecodeBudget* budget = nullptr,
    CTaskPool* pool = nullptr);
bool DecodeTiles(CImageTile8& image, const uint8_t* data, int32_t length, CDecodeBudget* budget = nullptr,
    CTaskPool* pool = nullptr);
bool DecodeTiles(CImageTile1& image, const uint8_t* data, int32_t length, CDecodeBudget* budget = nullptr,
    CTaskPool* pool = nullptr);

// The tile-coded streams of several images (a page's layers) expanded in one
// pass over a pool, so no core waits at the end of an image. Add checks a
// stream's entries in order as DecodeTiles does and takes the budget for
// their tiles as one thread would if every tile expanded; Run puts every
// queued tile in its image on the calling thread and zeroes and expands the
// tiles on the pool; Finish, after Run, leaves each image, result and budget
// as DecodeTiles on one thread would have. Each image is
// in at most one stream; the images and the stream bytes must stay until
// the stream is finished (or the batch is gone).
class CTileBatch {
public:
    // The stream's number (0, 1, ... in the order added), or -1 with nothing
    // queued and nothing taken: a stream with no entries or a bad head, or
    // one that names a tile twice or a tile the image has. Decode that one
    // with DecodeTiles instead.
    int32_t Add(CImageTile32& image, const uint8_t* data, int32_t length, CDecodeBudget* budget);
    int32_t Add(CImageTile8& image, const uint8_t* data, int32_t length, CDecodeBudget* budget);
    int32_t Add(CImageTile1& image, const uint8_t* data, int32_t length, CDecodeBudget* budget);

    // Expands the tiles queued; reached, when given, is called on the calling
    // thread as the work goes on, with the stream of the tiles being
    // expanded (never lower than the one before), and at the end with the
    // last stream. The streams are expanded one at a time, in order, the
    // memory of a stream's tiles brought in just before it; done, when
    // given, is then called on the calling thread with the stream and its
    // bytes (as given to Add), which the batch no longer reads, as long as
    // no tile of that stream or an earlier one failed
    // (the streams after a failed tile are to be decoded again from their
    // bytes). A reader may give those bytes back, so that a page's file and
    // its pixels are not held whole at once.
    void Run(CTaskPool& pool, const std::function<void(int32_t stream)>& reached = {},
        const std::function<void(int32_t stream, const uint8_t* data, int64_t length)>& done = {});

    // What DecodeTiles would have answered for the stream, whose image is
    // then as DecodeTiles would have left it. When a tile failed to expand
    // or could not be made, tileFailed is set and budget (the one given to
    // Add) is set to what one thread would have left after this stream: the
    // streams added after it were checked against less than that, so their
    // images are to be thrown away and decoded again.
    bool Finish(int32_t stream, CDecodeBudget* budget, bool& tileFailed);

private:
    struct Entry {
        int32_t stream;
        int32_t column;
        int32_t row;
        int32_t coding;
        int32_t length;
        const uint8_t* body;
    };
    enum class Stop : uint8_t { kNone, kDamaged, kBudget };
    enum class State : uint8_t { kExpanded, kBadStream, kNoTile };
    struct Stream {
        void* image;
        // Puts a tile at the position without touching its memory.
        uint8_t* (*make)(void* image, int32_t column, int32_t row);
        void (*release)(void* image, int32_t column, int32_t row);
        int32_t tileBytes;
        size_t first;
        size_t end;
        // The stream's bytes as given to Add.
        const uint8_t* data;
        int64_t length;
        Stop stop;
        // The budget before the stream's tiles were taken.
        CDecodeBudget before;
    };
    template <class Tile> int32_t AddOf(Tile& image, const uint8_t* data, int32_t length, CDecodeBudget* budget);

    std::vector<Entry> m_entries;
    std::vector<State> m_states;
    std::vector<uint8_t*> m_tiles;
    std::vector<Stream> m_streams;
};

// False only when the stream could not grow.
bool EncodeRows(const CImageTile32& image, CBitStream& out);
bool EncodeRows(const CImageTile8& image, CBitStream& out);
bool EncodeRows(const CImageTile1& image, CBitStream& out);

// True when the entries fill the length exactly; the tiles left empty are
// then freed. A row off the image is skipped; a last entry cut short gives
// false and keeps the rows before it (empty tiles are then not freed).
// With a budget, the tiles each row creates are taken from it; a refusal
// stops with false (at most one row of tiles beyond it was made).
bool DecodeRows(CImageTile32& image, const uint8_t* data, int32_t length, CDecodeBudget* budget = nullptr);
bool DecodeRows(CImageTile8& image, const uint8_t* data, int32_t length, CDecodeBudget* budget = nullptr);
bool DecodeRows(CImageTile1& image, const uint8_t* data, int32_t length, CDecodeBudget* budget = nullptr);

// Bytes of one coded row of an image width pixels wide: the width rounded up
// to 64 pixels, at 4, 1 or 1/8 bytes a pixel.
int32_t RowCodingBytes(int32_t width, int32_t bitsPerPixel);

} // namespace kiln
