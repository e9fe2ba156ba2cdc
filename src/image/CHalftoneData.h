#pragma once
#include <cstdint>
#include <memory>

#include "image/CImageTileFwd.h"

namespace kiln {

class CImage1;

// A 45-degree halftone screen: one a x a 1-bit cell per grey level (ink
// amount 0..255) laid out as a checkerboard, where even cells grow a dot from
// the centre for levels 1..127 and odd cells grow ink from the corners for
// 128..255. Levels that share a cell pattern are told apart by mixing it with
// the next pattern through an 8 x 8 ordered matrix, cell by cell.
//
// The layer code and the dither converter ask TestPixel pixel by pixel, so
// the cells are built once per screen setting and never change between
// builds. An unbuilt screen answers a plain threshold at one half.
class CHalftoneData {
public:
    // Cell sides above this are refused: no printed screen is that coarse,
    // and the build's memory and time grow with the square of the side.
    static constexpr int32_t kMaxCellSide = 256;
    static constexpr int32_t kLevels = 256;

    CHalftoneData();
    ~CHalftoneData();
    CHalftoneData(const CHalftoneData&) = delete;
    CHalftoneData& operator=(const CHalftoneData&) = delete;

    // The cell side of a screen of `lines` lines per inch at `dpi`; false
    // when lines is not a positive finite number or the side would pass
    // kMaxCellSide. Sides below 2 are given as they are; Build raises them.
    static bool CellSideFor(double lines, int32_t dpi, int32_t& side);

    // Rebuilds the screen for `lines` lines per inch at `dpi`. A refused
    // setting (see CellSideFor) returns false and keeps the current screen;
    // cells the heap refuses return false and leave the screen unbuilt.
    bool SetScreen(double lines, int32_t dpi);

    // Makes the cells and run tables for cell side a, raised to 2 and capped
    // at kMaxCellSide.
    void Build(int32_t a);

    // Frees every cell; the screen can be built again afterwards.
    void Release();

    // 1 (ink) or 0 for pixel (x, y) (non-negative) at grey value v.
    int TestPixel(int32_t x, int32_t y, int32_t v) const;

    // The halftone preview of an 8-bit layer over (x, y, w, h), clipped to
    // the preview and widened to whole tiles: every tile with an 8-bit
    // source tile becomes the screened picture of it (allocated only when a
    // bit is set or the tile already exists); a preview tile whose source
    // tile is absent is freed. The preview has the source's size.
    void ScreenRect(CImageTile1& preview, const CImageTile8& source, int32_t x, int32_t y, int32_t w, int32_t h) const;

    bool IsBuilt() const { return levelCells != nullptr; }
    int32_t GetCellWidth() const { return cellWidth; }
    int32_t GetCellHeight() const { return cellHeight; }
    const CImage1* GetLevelCell(int32_t v) const;
    int32_t GetRunStart(int32_t v) const { return runStart[v & 255]; }
    int32_t GetRunNext(int32_t v) const { return runNext[v & 255]; }
    int32_t GetRunFraction(int32_t v) const { return runFraction[v & 255]; }

private:
    void BuildSmallCells(int32_t a);
    void BuildDiscCells(int32_t a);
    void BuildRunTables();

    int32_t bayer[64];
    int32_t runStart[kLevels];
    int32_t runNext[kLevels];
    int32_t runFraction[kLevels];
    std::unique_ptr<CImage1[]> buildCells;
    std::unique_ptr<CImage1[]> levelCells;
    int32_t cellWidth = 1;
    int32_t cellHeight = 1;
};

} // namespace kiln
