// Feeds arbitrary bytes to the tile and row decoders of the document's
// binary part. The first three bytes choose the depth, the coding and the
// image size, the fourth is spare (it keeps the stream 4-aligned); the rest
// is the stream. A decoder must fail or fill the image
// without reading past the stream, and whatever it decoded must come back
// unchanged through the encoder and the decoder again. The tile decoder
// also runs on three threads, which must leave the same image and answer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fileio/TileCoding.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "util/CBitStream.h"
#include "util/TaskPool.h"

namespace {

template <class Tile> void Probe(bool rows, int32_t width, int32_t height, const uint8_t* data, int32_t length)
{
    Tile image;
    image.Resize(width, height);
    bool decoded;
    if (rows)
        decoded = kiln::DecodeRows(image, data, length);
    else
        decoded = kiln::DecodeTiles(image, data, length);
    // A row decoding that fails keeps tiles whose pixels all lack alpha (a
    // success frees them), and the round trip below would free them: drop
    // them here so both sides compare the same picture.
    if (rows && !decoded)
        image.FreeEmptyTiles();
    if (!rows) {
        static kiln::CTaskPool three(3);
        Tile pooled;
        pooled.Resize(width, height);
        if (kiln::DecodeTiles(pooled, data, length, nullptr, &three) != decoded)
            std::abort();
        for (int32_t r = 0; r < image.TilesDown(); ++r)
            for (int32_t c = 0; c < image.TilesAcross(); ++c) {
                const auto *a = image.FindTile(c, r), *b = pooled.FindTile(c, r);
                if (!a != !b
                    || (a && std::memcmp(a->Data(), b->Data(), size_t { Tile::kPieceBytes } * Tile::kTileSide)))
                    std::abort();
            }
    }

    kiln::CBitStream coded(1024);
    Tile again;
    again.Resize(width, height);
    bool ok;
    if (rows)
        ok = kiln::EncodeRows(image, coded) && kiln::DecodeRows(again, coded.GetData(), coded.GetLength());
    else
        ok = kiln::EncodeTiles(image, coded) && kiln::DecodeTiles(again, coded.GetData(), coded.GetLength());
    if (!ok)
        std::abort();
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            if (image.GetPixel(x, y) != again.GetPixel(x, y))
                std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    const bool rows = data[0] & 4;
    // Up to 3 x 3 tiles, so a run stays small while every edge case of the
    // grid (partial edge tiles, one-pixel images) is reachable.
    const int32_t width = 1 + ((data[1] | (data[0] & 0x30) << 4) % 384);
    const int32_t height = 1 + ((data[2] | (data[0] & 0xC0) << 2) % 384);
    const int32_t length = static_cast<int32_t>(size - 4);
    switch (data[0] & 3) {
    case 0:
        Probe<kiln::CImageTile32>(rows, width, height, data + 4, length);
        break;
    case 1:
        Probe<kiln::CImageTile8>(rows, width, height, data + 4, length);
        break;
    default:
        Probe<kiln::CImageTile1>(rows, width, height, data + 4, length);
        break;
    }
    return 0;
}
