#include "image/TileRotations.h"

#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "util/Progress.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace kiln {

namespace {

using Turn = TileTurn;

constexpr int32_t kSide = CImageTile32::kTileSide;
constexpr size_t kTilePixels = static_cast<size_t>(kSide) * kSide;

// A tile's pixels as one value per cell (bits widened to bytes 0 / 1), rows
// of kSide cells: the turn itself then works alike for every depth.
template <class Tiled> using Cell = std::conditional_t<Tiled::kIsBits, uint8_t, typename Tiled::Pixel>;

// The tile's cells: the tile's own pixels where they are already one value
// per cell, otherwise unpacked into scratch.
const uint32_t* TileCells(const CImage32& tile, uint32_t*)
{
    return tile.Data();
}

const uint8_t* TileCells(const CImage8& tile, uint8_t*)
{
    return tile.Data();
}

const uint8_t* TileCells(const CImage1& tile, uint8_t* scratch)
{
    for (int32_t y = 0; y < kSide; ++y) {
        const uint8_t* bits = tile.Data() + static_cast<size_t>(y) * tile.stride;
        uint8_t* row = scratch + static_cast<size_t>(y) * kSide;
        for (int32_t x = 0; x < kSide; ++x)
            row[x] = (bits[x >> 3] >> (x & 7)) & 1;
    }
    return scratch;
}

// Stores a w x h block of cells (rows `pitch` cells apart) at (x, y) of a
// tile whose pixels are one cell each.
template <class Image, class Pixel>
void StoreCells(Image& tile, int32_t x, int32_t y, int32_t w, int32_t h, const Pixel* cells, int32_t pitch)
{
    for (int32_t r = 0; r < h; ++r)
        std::memcpy(tile.Data() + static_cast<size_t>(y + r) * kSide + x, cells + static_cast<size_t>(r) * pitch,
            static_cast<size_t>(w) * sizeof(Pixel));
}

void StoreCells(CImage1& tile, int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t* cells, int32_t pitch)
{
    for (int32_t r = 0; r < h; ++r) {
        const uint8_t* row = cells + static_cast<size_t>(r) * pitch;
        for (int32_t c = 0; c < w; ++c)
            tile.SetPixelUnchecked(x + c, y + r, row[c]);
    }
}

template <class Pixel> bool AnyNonZero(const Pixel* cells, int32_t w, int32_t h, int32_t pitch)
{
    for (int32_t r = 0; r < h; ++r) {
        const Pixel* row = cells + static_cast<size_t>(r) * pitch;
        Pixel any = 0;
        for (int32_t c = 0; c < w; ++c)
            any |= row[c];
        if (any)
            return true;
    }
    return false;
}

// Where the used part of one source tile lands: the block's origin and size
// in the turned image.
struct Block {
    int32_t x, y, w, h;
};

// Turned rows written together by a quarter turn.
constexpr int32_t kBand = 8;

// Turns the used mw x mh part of src (a tile at (x0, y0) of a W x H image)
// into out, rows of block.w cells, and gives the block's place.
template <class Pixel>
Block TurnTile(
    Turn turn, const Pixel* src, int32_t x0, int32_t y0, int32_t mw, int32_t mh, int32_t W, int32_t H, Pixel* out)
{
    switch (turn) {
    case Turn::Clockwise:
        // Turned row r is source column r read bottom-up. Bands of kBand
        // turned rows keep both the source lines and the rows being written
        // in the first-level cache.
        for (int32_t band = 0; band < mw; band += kBand) {
            const int32_t end = std::min(band + kBand, mw);
            for (int32_t c = 0; c < mh; ++c) {
                const Pixel* from = src + static_cast<size_t>(mh - 1 - c) * kSide;
                for (int32_t r = band; r < end; ++r)
                    out[static_cast<size_t>(r) * mh + c] = from[r];
            }
        }
        return { H - y0 - mh, x0, mh, mw };
    case Turn::CounterClockwise:
        // Turned row r is source column mw - 1 - r read top-down.
        for (int32_t band = 0; band < mw; band += kBand) {
            const int32_t end = std::min(band + kBand, mw);
            for (int32_t c = 0; c < mh; ++c) {
                const Pixel* from = src + static_cast<size_t>(c) * kSide + (mw - 1);
                for (int32_t r = band; r < end; ++r)
                    out[static_cast<size_t>(r) * mh + c] = from[-r];
            }
        }
        return { y0, W - x0 - mw, mh, mw };
    case Turn::Half:
        for (int32_t r = 0; r < mh; ++r) {
            const Pixel* from = src + static_cast<size_t>(mh - 1 - r) * kSide;
            Pixel* row = out + static_cast<size_t>(r) * mw;
            for (int32_t c = 0; c < mw; ++c)
                row[c] = from[mw - 1 - c];
        }
        return { W - x0 - mw, H - y0 - mh, mw, mh };
    case Turn::MirrorX:
        for (int32_t r = 0; r < mh; ++r) {
            const Pixel* from = src + static_cast<size_t>(r) * kSide;
            Pixel* row = out + static_cast<size_t>(r) * mw;
            for (int32_t c = 0; c < mw; ++c)
                row[c] = from[mw - 1 - c];
        }
        return { W - x0 - mw, y0, mw, mh };
    case Turn::MirrorY:
        for (int32_t r = 0; r < mh; ++r)
            std::memcpy(out + static_cast<size_t>(r) * mw, src + static_cast<size_t>(mh - 1 - r) * kSide,
                static_cast<size_t>(mw) * sizeof(Pixel));
        return { x0, H - y0 - mh, mw, mh };
    }
    return {};
}

// Writes a turned block into the image, split along its tile grid; a part
// holding only zeros is skipped, so no tile is made for it. Every pixel of
// the turned image is written once, and the image starts without tiles, so
// skipping zeros is the same as writing them. False when a tile the block
// needs could not be allocated.
template <class Tiled, class Pixel> bool StoreBlock(Tiled& image, const Block& b, const Pixel* cells)
{
    const int32_t lastRow = (b.y + b.h - 1) / kSide;
    const int32_t lastColumn = (b.x + b.w - 1) / kSide;
    for (int32_t tr = b.y / kSide; tr <= lastRow; ++tr) {
        const int32_t top = std::max(b.y, tr * kSide);
        const int32_t bottom = std::min(b.y + b.h, (tr + 1) * kSide);
        for (int32_t tc = b.x / kSide; tc <= lastColumn; ++tc) {
            const int32_t left = std::max(b.x, tc * kSide);
            const int32_t right = std::min(b.x + b.w, (tc + 1) * kSide);
            const Pixel* part = cells + static_cast<size_t>(top - b.y) * b.w + (left - b.x);
            if (!AnyNonZero(part, right - left, bottom - top, b.w))
                continue;
            auto* tile = image.GetTile(tc, tr);
            if (!tile)
                return false;
            StoreCells(*tile, left - tc * kSide, top - tr * kSide, right - left, bottom - top, part, b.w);
        }
    }
    return true;
}

// Builds `turned` from `image`, which is only read. False on a stop or a
// tile that could not be had (turned is then half made); a grid or scratch
// block the heap refuses throws std::bad_alloc.
template <class Tiled> bool TurnInto(const Tiled& image, Turn turn, Tiled& turned, ProgressCallback progress)
{
    using Pixel = Cell<Tiled>;
    const int32_t W = image.Width();
    const int32_t H = image.Height();
    if (turn == Turn::Clockwise || turn == Turn::CounterClockwise)
        turned.Resize(H, W);
    else
        turned.Resize(W, H);

    const auto cells = std::make_unique<Pixel[]>(kTilePixels);
    const auto block = std::make_unique<Pixel[]>(kTilePixels);
    const int32_t down = image.TilesDown();
    for (int32_t i = 0; i < down; ++i) {
        for (int32_t j = 0; j < image.TilesAcross(); ++j) {
            const auto* tile = image.FindTile(j, i);
            if (!tile)
                continue;
            // Pixels of edge tiles beyond the image count as zero: only the
            // used part of the tile is turned.
            const int32_t x0 = j * kSide;
            const int32_t y0 = i * kSide;
            const int32_t mw = std::min(kSide, W - x0);
            const int32_t mh = std::min(kSide, H - y0);
            const Pixel* src = TileCells(*tile, cells.get());
            const Block place = TurnTile(turn, src, x0, y0, mw, mh, W, H, block.get());
            if (!StoreBlock(turned, place, block.get()))
                return false;
        }
        if (!ReportProgressCount(progress, i, down))
            return false;
    }
    return true;
}

template <class Tiled> bool TurnTiled(Tiled& image, Turn turn, ProgressCallback progress)
{
    // The unturned tiles are set aside (not copied) while the image is
    // rebuilt, so a stop request or memory the heap refuses puts them back
    // whole instead of leaving a half-turned layer; a refusal thrown goes
    // on to the caller only once they are back.
    Tiled unturned;
    unturned.Swap(image);
    bool turned = false;
    try {
        turned = TurnInto(unturned, turn, image, progress);
    } catch (...) {
        image.Swap(unturned);
        throw;
    }
    if (!turned)
        image.Swap(unturned);
    return turned;
}

} // namespace

bool Rotate90CW(CImageTile32& image, ProgressCallback progress)
{
    return TurnTiled(image, Turn::Clockwise, progress);
}

bool Rotate90CW(CImageTile8& image, ProgressCallback progress)
{
    return TurnTiled(image, Turn::Clockwise, progress);
}

bool Rotate90CW(CImageTile1& image, ProgressCallback progress)
{
    return TurnTiled(image, Turn::Clockwise, progress);
}

bool Rotate90CCW(CImageTile32& image, ProgressCallback progress)
{
    return TurnTiled(image, Turn::CounterClockwise, progress);
}

bool Rotate90CCW(CImageTile8& image, ProgressCallback progress)
{
    return TurnTiled(image, Turn::CounterClockwise, progress);
}

bool Rotate90CCW(CImageTile1& image, ProgressCallback progress)
{
    return TurnTiled(image, Turn::CounterClockwise, progress);
}

bool Rotate180(CImageTile32& image, ProgressCallback progress)
{
    return TurnTiled(image, Turn::Half, progress);
}

bool Rotate180(CImageTile8& image, ProgressCallback progress)
{
    return TurnTiled(image, Turn::Half, progress);
}

bool Rotate180(CImageTile1& image, ProgressCallback progress)
{
    return TurnTiled(image, Turn::Half, progress);
}

bool FlipHorizontal(CImageTile32& image, ProgressCallback progress)
{
    return TurnTiled(image, Turn::MirrorX, progress);
}

bool FlipHorizontal(CImageTile8& image, ProgressCallback progress)
{
    return TurnTiled(image, Turn::MirrorX, progress);
}

bool FlipHorizontal(CImageTile1& image, ProgressCallback progress)
{
    return TurnTiled(image, Turn::MirrorX, progress);
}

bool FlipVertical(CImageTile32& image, ProgressCallback progress)
{
    return TurnTiled(image, Turn::MirrorY, progress);
}

bool FlipVertical(CImageTile8& image, ProgressCallback progress)
{
    return TurnTiled(image, Turn::MirrorY, progress);
}

bool FlipVertical(CImageTile1& image, ProgressCallback progress)
{
    return TurnTiled(image, Turn::MirrorY, progress);
}

bool TurnImageInto(const CImageTile32& image, TileTurn turn, CImageTile32& turned, ProgressCallback progress)
{
    return TurnInto(image, turn, turned, progress);
}

bool TurnImageInto(const CImageTile8& image, TileTurn turn, CImageTile8& turned, ProgressCallback progress)
{
    return TurnInto(image, turn, turned, progress);
}

bool TurnImageInto(const CImageTile1& image, TileTurn turn, CImageTile1& turned, ProgressCallback progress)
{
    return TurnInto(image, turn, turned, progress);
}

} // namespace kiln
