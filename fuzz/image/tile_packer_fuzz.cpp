// Feeds damaged tile streams to the undo snapshot decoder. Input: one byte
// choosing the depth, one byte each for the grid's columns and rows (1..4),
// then the stream. The decoder must never write outside the grid, and
// whatever it restored must pack and unpack to the same tiles.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/CTilePacker.h"

namespace {

template <class Tiles> bool SameTiles(const Tiles& a, const Tiles& b)
{
    constexpr size_t kBytes = size_t(Tiles::kPieceBytes) * Tiles::kTileSide;
    for (int32_t r = 0; r < a.TilesDown(); ++r) {
        for (int32_t c = 0; c < a.TilesAcross(); ++c) {
            const auto* x = a.FindTile(c, r);
            const auto* y = b.FindTile(c, r);
            if (!x != !y || (x && std::memcmp(x->Data(), y->Data(), kBytes) != 0))
                return false;
        }
    }
    return true;
}

template <class Tiles> void Run(int32_t columns, int32_t rows, const uint8_t* stream, size_t length)
{
    Tiles tiles;
    tiles.Resize(columns * 128 - 5, rows * 128 - 9);
    if (!kiln::CTilePacker<Tiles>::UnpackStream(stream, length, tiles))
        return;
    if (tiles.CountTiles() > tiles.GridSize())
        std::abort();
    kiln::CTilePacker<Tiles> packer(2);
    if (!packer.Pack(tiles, kiln::NRECT(0, 0, tiles.Width(), tiles.Height())))
        std::abort();
    Tiles again;
    again.Resize(tiles.Width(), tiles.Height());
    if (!packer.Unpack(again) || !SameTiles(tiles, again))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const int32_t columns = 1 + data[1] % 4;
    const int32_t rows = 1 + data[2] % 4;
    switch (data[0] % 3) {
    case 0:
        Run<kiln::CImageTile32>(columns, rows, data + 3, size - 3);
        break;
    case 1:
        Run<kiln::CImageTile8>(columns, rows, data + 3, size - 3);
        break;
    default:
        Run<kiln::CImageTile1>(columns, rows, data + 3, size - 3);
        break;
    }
    return 0;
}
