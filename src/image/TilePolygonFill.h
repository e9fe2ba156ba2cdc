#pragma once
#include <cstdint>
#include <vector>

#include "image/CImageTileFwd.h"
#include "util/CVector2.h"

namespace kiln {

class CPolySides;
class CShape;
struct TPolyFillOption;

// Polygon fills into tiled images, for brush scripts, shape commands and
// line filters. Points are in pixels of the target, each contour closed
// from its last point back to its first. The Polygon forms take one
// contour under the non-zero winding rule, the Contours forms a set of
// contours under the even-odd rule (a contour inside another makes a hole).
//
// option.antialias blends span ends by their coverage, option.supersample
// samples each row on four sub-rows; option.bounds grows over every pixel
// touched. Rows go through the target's row buffer, so tiles appear only
// where something is drawn. 32 bits paint `colour` over with `alpha`;
// 8 bits blend `value` with `alpha`; 1 bit writes `bit` (on sub-rows where
// the summed strength reaches 128).
//
// Each returns false when nothing could be drawn: fewer than 3 points, a
// point that is not a finite number, or an outline wholly above or below
// the target. Far coordinates are fine: they are held one pixel beyond the
// target before any conversion to int.
using TContour = std::vector<CVector2<double>>;

bool FillPolygonTile32(
    CImageTile32& target, const TContour& points, uint32_t colour, uint8_t alpha, TPolyFillOption& option);
bool FillPolygonTile8(
    CImageTile8& target, const TContour& points, uint8_t value, uint8_t alpha, TPolyFillOption& option);
bool FillPolygonTile1(CImageTile1& target, const TContour& points, uint8_t bit, uint8_t alpha, TPolyFillOption& option);

// Contours of fewer than 3 points are skipped; false when none is left or a
// point is not finite.
bool FillContoursTile32(CImageTile32& target, const std::vector<TContour>& contours, uint32_t colour, uint8_t alpha,
    TPolyFillOption& option);
bool FillContoursTile8(
    CImageTile8& target, const std::vector<TContour>& contours, uint8_t value, uint8_t alpha, TPolyFillOption& option);
bool FillContoursTile1(
    CImageTile1& target, const std::vector<TContour>& contours, uint8_t bit, uint8_t alpha, TPolyFillOption& option);

// One shape outline under the even-odd rule: the fills of the shape
// commands and the line-pattern strokes. False as FillContoursTile*.
bool FillShape32(CImageTile32& target, const CShape& shape, uint32_t colour, uint8_t alpha, TPolyFillOption& option);
bool FillShapeMask8(CImageTile8& target, const CShape& shape, uint8_t value, uint8_t alpha, TPolyFillOption& option);
bool FillShape1(CImageTile1& target, const CShape& shape, uint8_t bit, uint8_t alpha, TPolyFillOption& option);

// The row scanners under the fills: rows first..last (cut to the target)
// of an edge table whose points the caller keeps in place. Polygon scans
// use the non-zero rule, Contours scans the even-odd rule. True unless the
// rows missed the target.
bool ScanPolygonTile32(CImageTile32& target, const CPolySides& sides, uint32_t colour, uint8_t alpha,
    TPolyFillOption& option, int32_t first, int32_t last);
bool ScanPolygonTile8(CImageTile8& target, const CPolySides& sides, uint8_t value, uint8_t alpha,
    TPolyFillOption& option, int32_t first, int32_t last);
bool ScanPolygonTile1(CImageTile1& target, const CPolySides& sides, uint8_t bit, uint8_t alpha, TPolyFillOption& option,
    int32_t first, int32_t last);
bool ScanContoursTile32(CImageTile32& target, const CPolySides& sides, uint32_t colour, uint8_t alpha,
    TPolyFillOption& option, int32_t first, int32_t last);
bool ScanContoursTile8(CImageTile8& target, const CPolySides& sides, uint8_t value, uint8_t alpha,
    TPolyFillOption& option, int32_t first, int32_t last);
bool ScanContoursTile1(CImageTile1& target, const CPolySides& sides, uint8_t bit, uint8_t alpha,
    TPolyFillOption& option, int32_t first, int32_t last);

} // namespace kiln
