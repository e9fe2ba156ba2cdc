// The members of CImageTile that only one or two depths have. They are
// instantiated here one by one, apart from the rest of the class: clang 14
// instantiates every member on an explicit instantiation of the whole class,
// constraints or not, and these bodies do not compile for the other depths.
#include "image/CImageTile.h"

#include <algorithm>
#include <bit>

#include "image/CImageTileBltImpl.h"
#include "image/CImageTileImpl.h"
#include "image/PixelKernels.h"

namespace kiln {

#define KILN_TILE_TEMPLATE template <class Image, int32_t Size, class Bpp, class StoreBpp>
#define KILN_TILE CImageTile<Image, Size, Bpp, StoreBpp>

// Pixel coordinates are split by Size: the quotient picks the tile, the remainder is the position
// inside it. A null from TileForWrite means there is nothing to write to, and the call then
// changes nothing.
KILN_TILE_TEMPLATE
void KILN_TILE::SetByte(int32_t x, int32_t y, uint8_t byte) requires kIsBpp1<Bpp>
{
    if (Image* tile = TileForWrite(x, y, byte != 0))
        tile->SetByte(x % Size, y % Size, byte);
}

// There are three outcomes: a null rectangle when no tile is held, the 1 x 1 rectangle at the
// origin when tiles exist but ContentBounds finds nothing in them, and otherwise those bounds.
// Callers can therefore tell an image without tiles from one whose tiles are blank.
KILN_TILE_TEMPLATE
NRECT KILN_TILE::GetUsedRect() const requires kIsImage8<Image>
{
    if (!HasAnyTile())
        return NRECT();
    const NRECT bounds = ContentBounds();
    return bounds.IsNull() ? NRECT(0, 0, 1, 1) : bounds;
}

// The destination packs several pixels into a byte, so BltSpan8To1 gets row pointers together with
// the start columns x0 and x1 instead of pointers to the first pixel.
KILN_TILE_TEMPLATE
bool KILN_TILE::BltMask8Rect(const TBltInfo1& info, int32_t dx, int32_t dy, const CImageTile8& source, int32_t sx,
    int32_t sy, int32_t w, int32_t h) requires kIsBpp1<Bpp>
{
    return tile_detail::BltTileRows(*this, dx, dy, source, sx, sy, w, h, info.op, true,
        [&info](
            const uint8_t* s, int32_t x0, uint8_t* d, int32_t x1, int32_t n) { BltSpan8To1(&info, s, x0, d, x1, n); });
}

KILN_TILE_TEMPLATE
bool KILN_TILE::BltMask8(const TBltInfo1& info, int32_t dx, int32_t dy, const CImageTile8& source) requires kIsBpp1<Bpp>
{
    return BltMask8Rect(info, dx, dy, source, 0, 0, source.Width(), source.Height());
}

// Scans the held tiles row by row and keeps inclusive extremes, hence the + 1 in the returned
// size. As in GetUsedRect, no tiles gives a null rectangle and all-zero tiles give 1 x 1 at the
// origin.
KILN_TILE_TEMPLATE
NRECT KILN_TILE::GetNonZeroBounds() const requires kIsImage32<Image>
{
    if (!HasAnyTile())
        return NRECT();
    int32_t left = m_width, top = m_height, right = -1, bottom = -1;
    for (int32_t r = 0; r < m_down; ++r)
        for (int32_t c = 0; c < m_across; ++c) {
            const Image* tile = FindTile(c, r);
            if (!tile)
                continue;
            // Tiles on the right and bottom edges reach past the image, so only the part inside is
            // scanned. With a tile side of 128 and a width of 300, column 2 has min(128, 300 -
            // 256) = 44 pixels to look at.
            const int32_t w = std::min(Size, m_width - Size * c);
            const int32_t h = std::min(Size, m_height - Size * r);
            for (int32_t y = 0; y < h; ++y) {
                const RowCell* row = TileRow(tile, y);
                int32_t first = 0;
                while (first < w && row[first] == 0)
                    ++first;
                if (first == w)
                    continue;
                // This scan needs no lower bound: row[first] is known to be non-zero, so it stops
                // there at the latest.
                int32_t last = w - 1;
                while (row[last] == 0)
                    --last;
                // Positions within the tile become image positions here: with 128-pixel tiles,
                // column 2 and first 5 give 261.
                left = std::min(left, Size * c + first);
                right = std::max(right, Size * c + last);
                top = std::min(top, Size * r + y);
                bottom = std::max(bottom, Size * r + y);
            }
        }
    if (right < 0)
        return NRECT(0, 0, 1, 1);
    return NRECT(left, top, right - left + 1, bottom - top + 1);
}

KILN_TILE_TEMPLATE
bool KILN_TILE::BltTile8(const TBltInfo32& info, int32_t dx, int32_t dy, const CImageTile8& source, int32_t sx,
    int32_t sy, int32_t w, int32_t h) requires kIsImage32<Image>
{
    return tile_detail::BltTileRows(*this, dx, dy, source, sx, sy, w, h, info.op, true,
        [&info](const uint8_t* s, int32_t x0, uint32_t* d, int32_t x1, int32_t n) {
            BltSpan8To32(&info, s, x0, d, x1, n);
        });
}

KILN_TILE_TEMPLATE
bool KILN_TILE::BltTile8All(
    const TBltInfo32& info, int32_t dx, int32_t dy, const CImageTile8& source) requires kIsImage32<Image>
{
    return BltTile8(info, dx, dy, source, 0, 0, source.Width(), source.Height());
}

KILN_TILE_TEMPLATE
bool KILN_TILE::FillRect(const FillInfo& fill, int32_t x, int32_t y, int32_t w, int32_t h) requires(!kIsBpp1<Bpp>)
{
    // RowCell differs by depth, so the kernel is chosen with if constexpr; the branch for the
    // other depth is discarded and never has to accept this row type.
    return tile_detail::FillRectRows(*this, x, y, w, h, [&fill](RowCell* row, int32_t from, int32_t n) {
        if constexpr (kIs32)
            FillSpan32(&fill, row, from, n);
        else
            FillSpan8(&fill, row, from, n);
    });
}

KILN_TILE_TEMPLATE
bool KILN_TILE::FillRectOp(const TFillInfo1& fill, int32_t x, int32_t y, int32_t w, int32_t h) requires kIsBpp1<Bpp>
{
    return tile_detail::FillRectRows(
        *this, x, y, w, h, [&fill](RowCell* row, int32_t from, int32_t n) { FillSpan1(&fill, row, from, n); });
}

// Replaces the whole content with that of a flat image, taking its size, and returns the number of
// rows. FreeTiles has to come before the loop, because the copy relies on every row reading as
// zero.
KILN_TILE_TEMPLATE
int32_t KILN_TILE::CopyFromImage(const CImage32& image) requires kIsImage32<Image>
{
    Resize(image.width, image.height);
    FreeTiles();
    // Or over the zero rows of an empty image is an exact copy; WriteRow
    // then leaves out every all-zero piece over an absent tile.
    TBltInfo32 info;
    info.op = BltOp::Or;
    uint32_t* row = m_row.get();
    for (int32_t y = 0; y < m_height; ++y) {
        // The buffer still holds the previous row, so it is reloaded with this row's zeros first.
        // Without that, Or would pile the rows on top of each other.
        ReadRow(row, 0, y, m_width);
        // Source rows follow each other without padding, width pixels apart. The cast comes before
        // the multiplication so that the offset is not computed in 32 bits: row 50000 of an image
        // 50000 wide starts at 2500000000, beyond int32_t.
        BltSpan32(&info, image.Data() + static_cast<size_t>(y) * image.width, 0, row, 0, m_width);
        WriteRow(row, 0, y, m_width);
    }
    return m_height;
}

// Blends only where a tile is already held, so painting over an empty area leaves it empty.
KILN_TILE_TEMPLATE
void KILN_TILE::BlendPixelExisting(int32_t x, int32_t y, Pixel value, uint8_t alpha) requires(!kIsImage32<Image>)
{
    // Inside must be tested first, as it keeps the index within m_tiles. Tiles are stored row by
    // row: with 128-pixel tiles and m_across 3, pixel (300, 130) is in tile 2 + 1 * 3 = 5.
    if (!Inside(x, y) || !m_tiles[x / Size + (y / Size) * m_across])
        return;
    BlendPixel(x, y, value, alpha);
}

// Asks TileForWrite for the tile, telling it whether the colour is non-zero, whereas
// BlendPixelColor looks only at tiles already held. The mixing differs too: MixPixel here, the
// free BlendPixel there.
KILN_TILE_TEMPLATE
void KILN_TILE::BlendPixelRGB(int32_t x, int32_t y, Pixel colour, uint8_t alpha) requires kIsImage32<Image>
{
    if (Image* tile = TileForWrite(x, y, colour != 0))
        tile->MixPixel(x % Size, y % Size, colour, alpha);
}

// Leaves pixels outside the image or over an absent tile alone. The kiln:: prefix is needed
// because the plain name would find the member BlendPixel, which hides the free function.
KILN_TILE_TEMPLATE
void KILN_TILE::BlendPixelColor(int32_t x, int32_t y, Pixel colour, uint8_t alpha) requires kIsImage32<Image>
{
    if (!Inside(x, y))
        return;
    if (Image* tile = m_tiles[x / Size + (y / Size) * m_across].get())
        kiln::BlendPixel(tile->PixelPtr(x % Size, y % Size), &colour, alpha);
}

#undef KILN_TILE
#undef KILN_TILE_TEMPLATE

// Each line must name a depth that satisfies the member's requires clause. A member used at a
// further depth needs its own line here, or the program will not link.
template void CImageTile1::SetByte(int32_t, int32_t, uint8_t);
template NRECT CImageTile8::GetUsedRect() const;
template bool CImageTile1::BltMask8Rect(
    const TBltInfo1&, int32_t, int32_t, const CImageTile8&, int32_t, int32_t, int32_t, int32_t);
template bool CImageTile1::BltMask8(const TBltInfo1&, int32_t, int32_t, const CImageTile8&);
template NRECT CImageTile32::GetNonZeroBounds() const;
template bool CImageTile1::FillRectOp(const TFillInfo1&, int32_t, int32_t, int32_t, int32_t);
template bool CImageTile32::BltTile8(
    const TBltInfo32&, int32_t, int32_t, const CImageTile8&, int32_t, int32_t, int32_t, int32_t);
template bool CImageTile32::BltTile8All(const TBltInfo32&, int32_t, int32_t, const CImageTile8&);
template bool CImageTile32::FillRect(const TFillInfo32&, int32_t, int32_t, int32_t, int32_t);
template bool CImageTile8::FillRect(const TFillInfo8&, int32_t, int32_t, int32_t, int32_t);
template int32_t CImageTile32::CopyFromImage(const CImage32&);
template void CImageTile8::BlendPixelExisting(int32_t, int32_t, CImageTile8::Pixel, uint8_t);
template void CImageTile1::BlendPixelExisting(int32_t, int32_t, CImageTile1::Pixel, uint8_t);
template void CImageTile32::BlendPixelRGB(int32_t, int32_t, CImageTile32::Pixel, uint8_t);
template void CImageTile32::BlendPixelColor(int32_t, int32_t, CImageTile32::Pixel, uint8_t);

} // namespace kiln
