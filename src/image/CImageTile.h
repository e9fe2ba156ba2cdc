#pragma once
#include <concepts>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

#include "image/CImageTileFwd.h"
#include "platform/TProgressInfo.h"
#include "util/NRECT.h"
#include "util/PixelTypes.h"

namespace kiln {

template <typename T> struct CVector2;
class CTaskPool;
struct TBltInfo32;
struct TBltInfo8;
struct TBltInfo1;
struct TFillInfo32;
struct TFillInfo8;
struct TFillInfo1;

// A layer-sized image cut into Size x Size tiles of `Image`, stored only
// where something was written: a null grid entry reads as all zero. Every
// raster layer, selection mask and reduction level is one of these.
//
// Tile (c, r) holds pixels 128c .. 128c + 127 by 128r .. 128r + 127; edge
// tiles are full tiles whose outer part lies beyond the size. A tile, once
// allocated, stays until FreeTiles, FreeTile, Resize, Assign, AssignShifted
// or the destructor, even when zeros are written into it.
//
// Whole rows move through the row buffer: ReadRow gathers the tile columns
// a span touches into it, a span operation changes it, and WriteRow stores
// it back, allocating a tile only for a piece that holds a set bit. Pixel X
// of a row sits at index X of the buffer (bit X % 8 of byte X / 8 for the
// 1-bit image). Each image has one buffer, so a row operation between two
// tiled images needs two objects; the blits detect a source that is also
// the destination and work from a copy.
//
// The depth tests on the template's own parameters. The member functions
// of one depth name these in their constraints rather than the class
// constants below: clang matches an out-of-line definition to its
// declaration only when the constraint does not name a class member.
template <class Image> inline constexpr bool kIsImage32 = std::is_same_v<Image, CImage32>;
template <class Image> inline constexpr bool kIsImage8 = std::is_same_v<Image, CImage8>;
template <class Bpp> inline constexpr bool kIsBpp1 = std::is_same_v<Bpp, TBpp1>;

// The template is instantiated for 32-, 8- and 1-bit pixels only.
template <class Image, int32_t Size, class Bpp, class StoreBpp> class CImageTile {
public:
    using Pixel = typename Bpp::Value;
    // One element of the row buffer and of a tile row in memory.
    using RowCell = typename StoreBpp::Value;
    using BltInfo = std::conditional_t<std::is_same_v<Image, CImage32>, TBltInfo32,
        std::conditional_t<std::is_same_v<Image, CImage8>, TBltInfo8, TBltInfo1>>;
    using FillInfo = std::conditional_t<std::is_same_v<Image, CImage32>, TFillInfo32, TFillInfo8>;

    static constexpr bool kIs32 = kIsImage32<Image>;
    static constexpr bool kIs8 = kIsImage8<Image>;
    static constexpr bool kIsBits = kIsBpp1<Bpp>;
    static constexpr int32_t kTileSide = Size;
    // Bytes of one tile row, which is also one piece of the row buffer.
    static constexpr int32_t kPieceBytes = kIsBits ? Size / 8 : Size * static_cast<int32_t>(sizeof(Pixel));
    static constexpr int32_t kPieceCells = kPieceBytes / static_cast<int32_t>(sizeof(RowCell));

    CImageTile();
    ~CImageTile();
    CImageTile(const CImageTile&) = delete;
    CImageTile& operator=(const CImageTile&) = delete;

    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    int32_t TilesAcross() const { return m_across; }
    int32_t TilesDown() const { return m_down; }
    int32_t GridSize() const { return m_gridSize; }
    // The scratch row of the row protocol; also used while the image itself
    // is only read, so it is reachable through a const image.
    RowCell* RowBuffer() const { return m_row.get(); }

    // Frees every tile; a new size (sides capped to 0..32760) also replaces
    // the grid and the zeroed row buffer. Always true: when the new grid's
    // memory cannot be had the image is left empty (0 x 0, safe to free and
    // to resize again) and std::bad_alloc is thrown.
    bool Resize(int32_t width, int32_t height);
    void FreeTiles();
    // Deletes the tile at (column, row); false, nothing done, for a
    // position outside the grid or an absent tile.
    bool FreeTile(int32_t column, int32_t row);

    // The tile, created zeroed when absent; null outside the grid (or when
    // the tile's memory cannot be had).
    Image* GetTile(int32_t column, int32_t row);
    // GetTile for a position the caller knows lies inside the grid.
    Image* GetOrCreateTile(int32_t column, int32_t row);
    // The tile if allocated, never creating one; null outside the grid.
    const Image* FindTile(int32_t column, int32_t row) const;
    // Moves the tile out of the grid, leaving the position absent; null for
    // an absent tile or a position outside the grid.
    std::unique_ptr<Image> TakeTile(int32_t column, int32_t row);
    // Puts a tile taken from an image of the same depth at the position,
    // dropping the one there; a null tile frees the position. Nothing
    // happens outside the grid (the tile is then dropped).
    void PutTile(int32_t column, int32_t row, std::unique_ptr<Image> tile);

    // Outside the image nothing happens; a zero value over an absent tile
    // allocates nothing. The 1-bit image stores bit 0 of the value, but any
    // non-zero byte counts as non-zero.
    void SetPixel(int32_t x, int32_t y, Pixel value);
    // 0 outside the image and over absent tiles (the bit, 0 or 1, for 1-bit).
    Pixel GetPixel(int32_t x, int32_t y) const;
    // Single-pixel writes with a strength, for brushes and scripts; each
    // ignores positions outside and allocates a tile only for a non-zero
    // value. 32-bit: the colour over the pixel (a transparent pixel takes
    // it with its alpha scaled, an opaque one mixes its colour channels,
    // otherwise full "over"). 8-bit: strength 0 keeps, 255 sets, else
    // (strength x value + (255 - strength) x old) / 255. 1-bit: the bit is
    // set to value when the strength is at least 128.
    void BlendPixel(int32_t x, int32_t y, Pixel value, uint8_t alpha);
    // 8-bit: the same as BlendPixel.
    void MixPixel(int32_t x, int32_t y, Pixel value, uint8_t alpha) requires kIs8 { BlendPixel(x, y, value, alpha); }
    // BlendPixel only where the pixel's tile already exists.
    void BlendPixelExisting(int32_t x, int32_t y, Pixel value, uint8_t alpha) requires(!kIsImage32<Image>);
    // Mixes the colour channels with the strength; the pixel's alpha stays.
    void BlendPixelRGB(int32_t x, int32_t y, Pixel colour, uint8_t alpha) requires kIsImage32<Image>;
    // Mixes the colour channels weighted by the colour's alpha x alpha / 255
    // (the pixel's alpha stays), only where the pixel's tile already exists:
    // the write of a protect-alpha layer, which never gains pixels.
    void BlendPixelColor(int32_t x, int32_t y, Pixel colour, uint8_t alpha) requires kIsImage32<Image>;

    // Stores the whole byte (eight pixels) of the tile row holding pixel x.
    void SetByte(int32_t x, int32_t y, uint8_t byte) requires kIsBpp1<Bpp>;

    int32_t CountTiles() const;
    // Allocated tiles in columns column - r .. column + r and rows row - r ..
    // row + r; positions outside the grid count as absent.
    int32_t CountTilesAround(int32_t column, int32_t row, int32_t r) const;
    bool HasAnyTile() const;
    // Bounds of the allocated tiles, one pixel beyond the last tile on the
    // right and bottom; the null rectangle when there is none.
    NRECT GetTileBounds() const;
    // Bounds of the allocated tiles as whole tiles: 128 a tile, nothing
    // beyond; the null rectangle when there is none.
    NRECT GetWholeTileBounds() const;
    // Bounds of the non-zero pixels inside the image; (0, 0, 1, 1) when the
    // allocated tiles hold only zeros, null when there is no tile.
    NRECT GetUsedRect() const requires kIsImage8<Image>;
    // Bounds of the pixels whose whole word is non-zero, a transparent
    // pixel with colour bits included (GetOpaqueBounds counts alpha);
    // (0, 0, 1, 1) when the allocated tiles hold only zeros, null when
    // there is no tile.
    NRECT GetNonZeroBounds() const requires kIsImage32<Image>;

    // Samples in 16.16 fixed point (CImageTile_Sample.cpp, the bilinear one
    // in CImageTile_Content.cpp). Nearest: the
    // pixel (the bit, for 1 bit) at (u >> 16, v >> 16); 0 outside the image
    // or in an absent tile. The span form fills out[0 .. count - 1] stepping
    // (du, dv) a pixel.
    Pixel SampleNearestFixed(int64_t u, int64_t v) const;
    void SampleSpanFixed(Pixel* out, int32_t count, int64_t u, int64_t v, int64_t du, int64_t dv) const;
    // The 2 x 2 neighbours at (u >> 16, v >> 16) weighted by the fractions
    // (integer weights summing to 255); 32-bit colour is averaged by alpha,
    // 0 when all four are transparent.
    Pixel SampleBilinearFixed(int64_t u, int64_t v) const requires(!kIsBpp1<Bpp>);

    // Exact copy of size and tiles, all-zero tiles included; copying an
    // image onto itself changes nothing.
    void Assign(const CImageTile& source);
    // The same, the tiles copied on the pool's threads. They are made on the
    // calling thread, so they come from its heap as Assign's do; each worker
    // writes only the tiles of its items.
    void Assign(const CImageTile& source, CTaskPool& pool);
    // Keeps the own size; source tile (j, i) lands on tile (x / 128 + j,
    // y / 128 + i), both divisions truncating: whole tiles only. Tiles
    // landing outside the grid are dropped.
    void AssignShifted(int32_t x, int32_t y, const CImageTile& source);
    // Keeps the own size and becomes source placed so that its pixel
    // (sx, sy) lands on (sx + x, sy + y), for any offset; pixels landing
    // outside are dropped and the rest stays zero. Only source's allocated
    // tiles are read.
    void PlaceAt(int32_t x, int32_t y, const CImageTile& source);
    // AssignShifted that moves the tiles out of source instead of copying
    // them; source keeps its size and is left without tiles.
    void TakeShifted(int32_t x, int32_t y, CImageTile& source);
    // Exchanges everything (size, grid, tiles, row buffer) with other in
    // constant time: the way to keep a layer aside while it is rebuilt.
    void Swap(CImageTile& other) noexcept;

    // Whether a tile is allocated on tile row y / 128 among the columns the
    // span x .. x + width touches (up to the column holding x + width).
    bool RowHasTiles(int32_t x, int32_t y, int32_t width) const;
    // Gathers row y of the touched tile columns into buffer (absent tiles
    // as zeros); false, buffer untouched, for a row outside the image, and
    // false when none of those tiles exists.
    bool ReadRow(RowCell* buffer, int32_t x, int32_t y, int32_t width) const;
    // Stores the touched pieces back; an all-zero piece over an absent tile
    // is skipped. False when nothing was stored or the row is outside.
    bool WriteRow(const RowCell* buffer, int32_t x, int32_t y, int32_t width);

    // ReadRow and WriteRow limited to the cells of the span (the bytes that
    // hold it, for 1-bit), for small spans such as one dab's row: the rest
    // of the buffer is neither read nor written. The span is clipped to the
    // image; a tile is allocated only for a piece of the span holding a set
    // bit. ReadSpan is true when any touched tile exists.
    bool ReadSpan(RowCell* buffer, int32_t x, int32_t y, int32_t width) const;
    void WriteSpan(const RowCell* buffer, int32_t x, int32_t y, int32_t width);
    // Row y of tile column `column` in the tile's own memory, for changing
    // it in place; null for an absent tile or a position outside.
    RowCell* FindTileRow(int32_t column, int32_t y);

    // Blits the w x h block of source at (sx, sy) to (dx, dy) under info
    // through the row buffers of both images. Rows whose source holds no
    // tile are skipped unless the op reads empty sources. False when the
    // clipped block is empty.
    bool Blt(const BltInfo& info, int32_t dx, int32_t dy, const CImageTile& source, int32_t sx, int32_t sy, int32_t w,
        int32_t h);
    // Blt that records the rows it wrote in the blit dirty rectangle.
    bool BltTrack(const BltInfo& info, int32_t dx, int32_t dy, const CImageTile& source, int32_t sx, int32_t sy,
        int32_t w, int32_t h);
    bool BltTrackAll(const BltInfo& info, int32_t dx, int32_t dy, const CImageTile& source);
    // 8-bit source onto bits (BltSpan8To1: the source counts from 128);
    // tracks the dirty rectangle.
    bool BltMask8Rect(const TBltInfo1& info, int32_t dx, int32_t dy, const CImageTile8& source, int32_t sx, int32_t sy,
        int32_t w, int32_t h) requires kIsBpp1<Bpp>;
    // BltMask8Rect over the whole of source.
    bool BltMask8(const TBltInfo1& info, int32_t dx, int32_t dy, const CImageTile8& source) requires kIsBpp1<Bpp>;
    // 8-bit coverage painted in info.paintColor; tracks the dirty rectangle.
    bool BltTile8(const TBltInfo32& info, int32_t dx, int32_t dy, const CImageTile8& source, int32_t sx, int32_t sy,
        int32_t w, int32_t h) requires kIsImage32<Image>;
    bool BltTile8All(
        const TBltInfo32& info, int32_t dx, int32_t dy, const CImageTile8& source) requires kIsImage32<Image>;
    // 8-bit coverage (as BltTile8, BltTrack with PaintValue and
    // BltMask8Rect) weighted by a selection mask of the source's size, read
    // at the same source coordinates (CImageTile_Masked.cpp). Rows without
    // selection tiles, and rows without coverage tiles where the op skips
    // empty sources, are passed over before any read. Tracks the dirty
    // rectangle; false when the masks differ in size or nothing is left
    // after clipping.
    bool BltMask8Selected(const BltInfo& info, int32_t dx, int32_t dy, const CImageTile8& source, int32_t sx,
        int32_t sy, int32_t w, int32_t h, const CImageTile8& selection);

    // Compositing blits (CImageTile_Compose.cpp). Tiled sources onto a plain
    // 32-bit image, whole or the w x h block at (sx, sy) placed at (dx, dy):
    // rows without source tiles are skipped where the op allows, and each
    // row written extends the blit dirty rectangle without clearing it
    // first, so a composite gathers the rows of all its layers. 8-bit and
    // 1-bit sources are coverage of info.paintColor. False when the clipped
    // block is empty.
    bool BlendOnto(const TBltInfo32& info, CImage32& target, int32_t x, int32_t y) const requires kIsImage32<Image>;
    // The w x h block at (sx, sy) blended onto target at (dx, dy). Unlike
    // BlendOnto it starts the blit dirty rectangle afresh, so afterwards
    // that holds exactly the rows this call wrote; a block that misses
    // either image leaves target and the dirty rectangle alone.
    bool BlendRectOnto(const TBltInfo32& info, CImage32& target, int32_t dx, int32_t dy, int32_t sx, int32_t sy,
        int32_t w, int32_t h) const requires kIsImage32<Image>;
    bool BltToImage32(const TBltInfo32& info, CImage32& target, int32_t x, int32_t y) const
        requires(!kIsImage32<Image>);
    bool BltRectToImage32(const TBltInfo32& info, CImage32& target, int32_t dx, int32_t dy, int32_t sx, int32_t sy,
        int32_t w, int32_t h) const requires(!kIsImage32<Image>);
    // The whole 8-bit image blitted onto a plain one at (x, y), row by row
    // with absent tiles read as zeros (rows without tiles skipped where the
    // op allows). Starts the blit dirty rectangle afresh and grows it over
    // every row written; false when nothing is left after clipping.
    bool BltToImage8(const TBltInfo8& info, CImage8& target, int32_t x, int32_t y) const requires kIsImage8<Image>;
    // BltToImage8 under a plain copy at full opacity.
    bool CopyToImage8(CImage8& target, int32_t x, int32_t y) const requires kIsImage8<Image>;
    // The whole source blitted in at (dx, dy) as Blt, BltTile8All and
    // BltTile1All do, visiting only the source's allocated tiles and
    // blending between the tiles' own rows where the op leaves the
    // destination alone under an empty source (the same pixels, a
    // destination tile possibly allocated under a source tile of zeros).
    // absent is what this image's absent tiles stand for: 0, as they read,
    // or a page's background the caller has not filled in yet. A tile the
    // blend reaches is made with that value, each block of its rows set
    // just before it is blended, so a fresh page tile is written in one
    // pass instead of being filled and read back; under the other ops every
    // absent tile is filled first. Tiles the source misses stay absent.
    bool CompositeTiles(const TBltInfo32& info, int32_t dx, int32_t dy, const CImageTile32& source,
        uint32_t absent = 0) requires kIsImage32<Image>;
    bool CompositeTiles(const TBltInfo32& info, int32_t dx, int32_t dy, const CImageTile8& source,
        uint32_t absent = 0) requires kIsImage32<Image>;
    bool CompositeTiles(const TBltInfo32& info, int32_t dx, int32_t dy, const CImageTile1& source,
        uint32_t absent = 0) requires kIsImage32<Image>;
    // 1-bit set pixels painted in info.paintColor; tracks the dirty rectangle.
    bool BltTile1(const TBltInfo32& info, int32_t dx, int32_t dy, const CImageTile1& source, int32_t sx, int32_t sy,
        int32_t w, int32_t h) requires kIsImage32<Image>;
    bool BltTile1All(
        const TBltInfo32& info, int32_t dx, int32_t dy, const CImageTile1& source) requires kIsImage32<Image>;
    // 32-bit source into 8-bit values (only info.op is read).
    bool BltTile32All(
        const TBltInfo8& info, int32_t dx, int32_t dy, const CImageTile32& source) requires kIsImage8<Image>;
    // The w x h block at (sx, sy) of a plain image of the same depth blitted
    // in at (x, y), clipped against both images: each row is gathered into
    // the row buffer, combined under info and stored back, so tiles are
    // allocated only for non-zero pieces. Source rows holding nothing are
    // skipped where the op allows, as absent tiles are. The blit dirty
    // rectangle starts afresh and covers exactly the spans written. False
    // when nothing is left after clipping.
    bool BltImageRect(
        const BltInfo& info, int32_t x, int32_t y, const Image& image, int32_t sx, int32_t sy, int32_t w, int32_t h);
    // The whole image.
    bool BltImage(const BltInfo& info, int32_t x, int32_t y, const Image& image);
    // Frees the tiles the rectangle touches that hold nothing (alpha 0
    // everywhere for 32 bits, all zero otherwise); true when one was freed.
    bool FreeEmptyTilesInRect(int32_t x, int32_t y, int32_t w, int32_t h);

    // Runs the fill span over the clipped rectangle; false when it misses.
    bool FillRect(const FillInfo& fill, int32_t x, int32_t y, int32_t w, int32_t h) requires(!kIsBpp1<Bpp>);
    bool FillRectOp(const TFillInfo1& fill, int32_t x, int32_t y, int32_t w, int32_t h) requires kIsBpp1<Bpp>;
    // Allocates every tile and sets all its pixels, beyond the edge too.
    bool Fill(Pixel value);
    // The same for the absent tiles only; the tiles there stay as they are.
    void FillAbsentTiles(Pixel value);

    // Resampling (CImageTile_Resample.cpp), the rules of
    // CImage32::StretchFrom: pixels x..x+w-1, y..y+h-1 of this image from
    // the whole source scaled to this image's size, kind 0 nearest, 1 area
    // average, 3 six samples; the 1-bit image always takes the nearest
    // pixel. Only non-zero results allocate tiles. False when nothing is
    // drawn (an empty clip or image).
    bool ScaleRectFrom(
        const CImageTile& source, int32_t x, int32_t y, int32_t w, int32_t h, int kind, ProgressCallback progress);
    // The part of this image that the source rectangle (a, b, c, d) maps
    // onto, one pixel more on the right and bottom so edges stay covered.
    // A stop request ends the drawing after the row it came in.
    bool StretchFromRect(
        const CImageTile& source, int32_t a, int32_t b, int32_t c, int32_t d, int kind, ProgressCallback progress);

    // Content (CImageTile_Content.cpp). Tight bounds of the pixels with
    // alpha (32-bit) or of the set bits (1-bit); the null rectangle when
    // there are none.
    NRECT GetOpaqueBounds() const requires(!kIsImage8<Image>);
    // Deletes every tile that holds nothing: no pixel with alpha, no
    // non-zero value, no set bit. True when one went.
    bool FreeEmptyTiles();
    // Zeroes every pixel outside rect, tiles included: tiles wholly outside
    // are deleted. Whole-tile moves (AssignShifted) use it to keep only the
    // block they meant to move.
    void ClearOutside(const NRECT& rect);
    // Draws source turned by angle (radians; positive turns counter-
    // clockwise on screen) and zoomed by scale, each axis of the zoom also
    // divided by scaleVector (null: 1, 1), into the rectangle (x, y, w, h)
    // of this image, so that this image's centre shows source point
    // (cx, cy). Non-zero samples are laid over the pixels; interpolate picks
    // bilinear sampling (the 1-bit image always takes the nearest bit).
    // False, nothing drawn, for a zero or non-finite scale or angle and for
    // a rectangle that misses the image. A stop request ends the drawing
    // after the tile row it came in, the picture half drawn.
    bool TransformFrom(const CImageTile& source, double angle, double scale, bool interpolate,
        const CVector2<double>* scaleVector, int32_t x, int32_t y, int32_t w, int32_t h, double cx, double cy,
        ProgressCallback progress);
    bool TransformFromAll(const CImageTile& source, double angle, double scale, bool interpolate,
        const CVector2<double>* scaleVector, double cx, double cy, ProgressCallback progress);

    // Becomes an exact copy of image, with tiles only where the image has a
    // non-zero pixel. Returns the number of rows copied.
    int32_t CopyFromImage(const CImage32& image) requires kIsImage32<Image>;

private:
    Image* NewTile() const;
    // Every pixel of the tile, beyond the image's edge too, set to value.
    static void SetTilePixels(Image& tile, Pixel value);
    // CompositeTiles' way to its destination tiles: the tile at (column,
    // row), made with its pixels unset when absent, and whether it was.
    std::pair<Image*, bool> FreshTile(int32_t column, int32_t row);
    // Assign's work: the tiles made here, their copy handed to run(items,
    // copy), which calls copy(item) for every item below items.
    template <class Run> void AssignTiles(const CImageTile& source, const Run& run);
    // Tight bounds of the non-zero content; null when there is none.
    NRECT ContentBounds() const;
    // The first and last tile column touched by the span; none when last <
    // first.
    void SpanColumns(int32_t x, int32_t width, int32_t& first, int32_t& last) const;
    bool Inside(int32_t x, int32_t y) const
    {
        return static_cast<uint32_t>(x) < static_cast<uint32_t>(m_width)
            && static_cast<uint32_t>(y) < static_cast<uint32_t>(m_height);
    }
    bool InGrid(int32_t column, int32_t row) const
    {
        return static_cast<uint32_t>(column) < static_cast<uint32_t>(m_across)
            && static_cast<uint32_t>(row) < static_cast<uint32_t>(m_down);
    }
    // The tile under pixel (x, y) for a write, or null: outside the image,
    // or a zero write over an absent tile.
    Image* TileForWrite(int32_t x, int32_t y, bool nonZero);
    bool BltSameDepth(const BltInfo& info, int32_t dx, int32_t dy, const CImageTile& source, int32_t sx, int32_t sy,
        int32_t w, int32_t h, bool track);
    RowCell* TileRow(Image* tile, int32_t row) const;
    const RowCell* TileRow(const Image* tile, int32_t row) const;

    int32_t m_width = 0;
    int32_t m_height = 0;
    std::unique_ptr<RowCell[]> m_row;
    std::unique_ptr<std::unique_ptr<Image>[]> m_tiles;
    int32_t m_across = 0;
    int32_t m_down = 0;
    int32_t m_gridSize = 0;
};

extern template class CImageTile<CImage32, 128, TBpp32, TBpp32>;
extern template class CImageTile<CImage8, 128, TBpp8, TBpp8>;
extern template class CImageTile<CImage1, 128, TBpp1, TBpp8>;

} // namespace kiln
