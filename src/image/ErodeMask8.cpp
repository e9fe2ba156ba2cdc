#include "image/ErodeMask8.h"

#include "image/MaskWindowPasses.h"

namespace kiln {

using namespace mask_window;

bool IsTileBlockFilled(const CImageTile8& mask, int32_t column, int32_t row, int32_t r, uint8_t v)
{
    return BlockAll(mask.TilesAcross(), mask.TilesDown(), column, row, r, [&mask, v](int32_t j, int32_t i) {
        const CImage8* tile = mask.FindTile(j, i);
        return tile && tile->IsUniformValue(v);
    });
}

bool ErodeMask8(CImageTile8& mask, int32_t n, ProgressCallback progress)
{
    if (n < 1)
        return true;
    const int32_t width = mask.Width(), height = mask.Height();
    // Tiles within this many tile sides reach into a tile's window, so the
    // whole-tile shortcut is exact for every n.
    const int32_t r = (n + kSide - 1) / kSide;
    // Each tile is read once for whether it is all 255; the blocks overlap.
    const int32_t across = mask.TilesAcross();
    const auto at = [across](int32_t tx, int32_t ty) { return static_cast<size_t>(ty) * across + tx; };
    std::vector<uint8_t> full(static_cast<size_t>(mask.GridSize()), 0);
    for (int32_t ty = 0; ty < mask.TilesDown(); ++ty)
        for (int32_t tx = 0; tx < across; ++tx)
            if (const CImage8* tile = mask.FindTile(tx, ty))
                full[at(tx, ty)] = tile->IsUniformValue(255);
    // The shortcut holds only where the window stays inside the mask:
    // select all fills edge tiles beyond the border too, and the pixels
    // there count as 0.
    std::vector<uint8_t> filled(full.size(), 0);
    for (int32_t ty = 0; ty < mask.TilesDown(); ++ty) {
        for (int32_t tx = 0; tx < across; ++tx) {
            const int32_t x0 = tx * kSide, y0 = ty * kSide;
            filled[at(tx, ty)] = x0 - n >= 0 && y0 - n >= 0 && x0 + kSide - 1 + n < width && y0 + kSide - 1 + n < height
                && BlockAll(
                    across, mask.TilesDown(), tx, ty, r, [&](int32_t j, int32_t i) { return full[at(j, i)] != 0; });
        }
    }
    const auto isFilled = [&](int32_t tx, int32_t ty) { return filled[at(tx, ty)] != 0; };
    CImageTile8 scratch;
    scratch.Resize(width, height);
    // A pixel is in its own window, so only present tiles can keep a value.
    const auto rowWanted = [&](int32_t tx, int32_t ty) { return mask.FindTile(tx, ty) && !isFilled(tx, ty); };
    if (!RowPass<TakeMin>(mask, scratch, n, rowWanted, progress))
        return false;
    // The first pass leaves the whole tiles all 255; rather than stored in
    // the scratch image, their rows are read from one row of 255.
    const std::vector<uint8_t> fullRow(static_cast<size_t>(kSide), 255);
    const auto rowOf = [&](int32_t tx, int32_t y) -> const uint8_t* {
        return isFilled(tx, y / kSide) ? fullRow.data() : scratch.FindTileRow(tx, y);
    };
    // Only those tiles and the scratch image's can keep a value. The
    // mask's own tiles there are reused, as fresh ones would cost their
    // zeroing: the second pass writes every row inside the mask, and the
    // rows past the bottom border are cleared here.
    const auto kept = [&](int32_t tx, int32_t ty) { return isFilled(tx, ty) || scratch.FindTile(tx, ty); };
    const int32_t rowsInLast = height - (mask.TilesDown() - 1) * kSide;
    for (int32_t ty = 0; ty < mask.TilesDown(); ++ty) {
        for (int32_t tx = 0; tx < across; ++tx) {
            if (!kept(tx, ty)) {
                mask.FreeTile(tx, ty);
            } else if (ty == mask.TilesDown() - 1 && rowsInLast < kSide) {
                CImage8* tile = mask.GetTile(tx, ty);
                std::memset(tile->Data() + static_cast<size_t>(rowsInLast) * kSide, 0,
                    static_cast<size_t>(kSide - rowsInLast) * kSide);
            }
        }
    }
    const bool done = ColumnPass<TakeMin>(rowOf, mask, n, kept, progress);
    // Tiles shrunk away release their memory.
    for (int32_t ty = 0; ty < mask.TilesDown(); ++ty)
        for (int32_t tx = 0; tx < mask.TilesAcross(); ++tx)
            if (const CImage8* tile = mask.FindTile(tx, ty); tile && tile->IsClear())
                mask.FreeTile(tx, ty);
    return done;
}

void InvertMask8(CImageTile8& mask)
{
    for (int32_t ty = 0; ty < mask.TilesDown(); ++ty) {
        for (int32_t tx = 0; tx < mask.TilesAcross(); ++tx) {
            CImage8* tile = mask.GetTile(tx, ty);
            if (!tile)
                continue;
            uint8_t* p = tile->Data();
            const size_t count = static_cast<size_t>(kSide) * kSide;
            for (size_t i = 0; i < count; ++i)
                p[i] = static_cast<uint8_t>(255 - p[i]);
        }
    }
}

} // namespace kiln
