#include "image/ErodeMask8.h"

#include "image/MaskWindowPasses.h"

namespace kiln {

using namespace mask_window;

bool IsTileBlockFilled(const CImageTile8& mask, int32_t column, int32_t row, int32_t r, uint8_t v)
{
    for (int32_t i = row - r; i <= row + r; ++i) {
        for (int32_t j = column - r; j <= column + r; ++j) {
            const CImage8* tile = mask.FindTile(j, i);
            if (!tile || !tile->IsUniformValue(v))
                return false;
        }
    }
    return true;
}

bool ErodeMask8(CImageTile8& mask, int32_t n, ProgressCallback progress)
{
    if (n < 1)
        return true;
    const int32_t width = mask.Width(), height = mask.Height();
    // Tiles within this many tile sides reach into a tile's window, so the
    // whole-tile shortcut is exact for every n.
    const int32_t r = (n + kSide - 1) / kSide;
    // The shortcut holds only where the window stays inside the mask:
    // select all fills edge tiles beyond the border too, and the pixels
    // there count as 0.
    const auto whole = [&](int32_t tx, int32_t ty) {
        const int32_t x0 = tx * kSide, y0 = ty * kSide;
        return x0 - n >= 0 && y0 - n >= 0 && x0 + kSide - 1 + n < width && y0 + kSide - 1 + n < height
            && IsTileBlockFilled(mask, tx, ty, r, 255);
    };
    CImageTile8 across;
    across.Resize(width, height);
    // A pixel is in its own window, so only present tiles can keep a value.
    std::vector<uint8_t> filled(static_cast<size_t>(mask.GridSize()), 0);
    for (int32_t ty = 0; ty < mask.TilesDown(); ++ty)
        for (int32_t tx = 0; tx < mask.TilesAcross(); ++tx)
            filled[static_cast<size_t>(ty * mask.TilesAcross() + tx)] = mask.FindTile(tx, ty) && whole(tx, ty);
    const auto isFilled
        = [&](int32_t tx, int32_t ty) { return filled[static_cast<size_t>(ty * mask.TilesAcross() + tx)] != 0; };
    const auto rowWanted = [&](int32_t tx, int32_t ty) { return mask.FindTile(tx, ty) && !isFilled(tx, ty); };
    if (!RowPass<TakeMin>(mask, across, n, rowWanted, progress))
        return false;
    for (int32_t ty = 0; ty < mask.TilesDown(); ++ty)
        for (int32_t tx = 0; tx < mask.TilesAcross(); ++tx)
            if (isFilled(tx, ty))
                if (CImage8* tile = across.GetTile(tx, ty))
                    tile->Fill(255);
    // Only tiles of the scratch image can keep a value. The mask's own
    // tiles there are reused, as fresh ones would cost their zeroing: the
    // second pass writes every row inside the mask, and the rows past the
    // bottom border are cleared here.
    const int32_t rowsInLast = height - (mask.TilesDown() - 1) * kSide;
    for (int32_t ty = 0; ty < mask.TilesDown(); ++ty) {
        for (int32_t tx = 0; tx < mask.TilesAcross(); ++tx) {
            if (!across.FindTile(tx, ty)) {
                mask.FreeTile(tx, ty);
            } else if (ty == mask.TilesDown() - 1 && rowsInLast < kSide) {
                CImage8* tile = mask.GetTile(tx, ty);
                std::memset(tile->Data() + static_cast<size_t>(rowsInLast) * kSide, 0,
                    static_cast<size_t>(kSide - rowsInLast) * kSide);
            }
        }
    }
    const auto columnWanted = [&across](int32_t tx, int32_t ty) { return across.FindTile(tx, ty) != nullptr; };
    const bool done = ColumnPass<TakeMin>(across, mask, n, columnWanted, progress);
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
