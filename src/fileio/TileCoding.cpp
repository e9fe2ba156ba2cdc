#include "fileio/TileCoding.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "fileio/CDecodeBudget.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "util/CBitStream.h"
#include "util/Compression.h"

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

template <class Tile> bool EncodeTilesOf(const Tile& image, CBitStream& out)
{
    const int32_t count = image.CountTiles();
    if (!out.WriteInt(count))
        return false;
    if (count == 0)
        return true;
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

template <class Tile> bool DecodeTilesOf(Tile& image, const uint8_t* data, int32_t length, CDecodeBudget* budget)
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
        if (coding == 0) {
            int32_t produced = 0;
            if (!InflateBuffer(head + kTileEntryHead, len, tile->Data(), produced, kTileBytes<Tile>))
                return false;
        }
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

int32_t RowCodingBytes(int32_t width, int32_t bitsPerPixel)
{
    const int64_t pixels = (std::max<int64_t>(width, 0) + 63) / 64 * 64;
    return static_cast<int32_t>(pixels * bitsPerPixel / 8);
}

bool EncodeTiles(const CImageTile32& image, CBitStream& out)
{
    return EncodeTilesOf(image, out);
}
bool EncodeTiles(const CImageTile8& image, CBitStream& out)
{
    return EncodeTilesOf(image, out);
}
bool EncodeTiles(const CImageTile1& image, CBitStream& out)
{
    return EncodeTilesOf(image, out);
}

bool DecodeTiles(CImageTile32& image, const uint8_t* data, int32_t length, CDecodeBudget* budget)
{
    return DecodeTilesOf(image, data, length, budget);
}
bool DecodeTiles(CImageTile8& image, const uint8_t* data, int32_t length, CDecodeBudget* budget)
{
    return DecodeTilesOf(image, data, length, budget);
}
bool DecodeTiles(CImageTile1& image, const uint8_t* data, int32_t length, CDecodeBudget* budget)
{
    return DecodeTilesOf(image, data, length, budget);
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
