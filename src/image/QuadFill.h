#pragma once
#include <cstdint>

#include "image/CImageTileFwd.h"

namespace kiln {

class CImage32;

// Drawing a tiled image through a quadrilateral: the transform preview of
// lifted pixels and the layer transform share the corner lists, the scan
// rule and the per-pixel writers here. Each destination row between the
// quad's top and bottom vertex is crossed with the quad's edges at its
// centre line; the span between the two crossings walks the source in
// 16.16 fixed point, one sample per destination pixel.

// One corner: destination (x, y) and source (u, v), in pixels.
struct TQuadVertex {
    double x = 0;
    double y = 0;
    double u = 0;
    double v = 0;
};

struct TQuadVertexList {
    static constexpr int32_t kCapacity = 4;
    int32_t count = 0;
    TQuadVertex vertex[kCapacity];
};

// Edges as pairs of vertex indices of one vertex list.
struct TQuadEdgeList {
    static constexpr int32_t kCapacity = 4;
    int32_t count = 0;
    int32_t first[kCapacity] = {};
    int32_t second[kCapacity] = {};
};

struct TQuadDrawInfo {
    // Painted through 8-bit and 1-bit sources.
    uint32_t colour = 0xff000000u;
    uint8_t opacity = 255;
    // Bilinear sampling (1-bit sources stay nearest, half a pixel over).
    uint8_t smooth = 0;
};
// The option record of the layer transform: the same three fields.
using TTransformOption = TQuadDrawInfo;

void ClearQuadVertices(TQuadVertexList& list);
// False, nothing added, when the list is full.
bool AddQuadVertex(TQuadVertexList& list, double x, double y, double u, double v);
void GetQuadVertexXY(const TQuadVertexList& list, int32_t i, double& x, double& y);
void ClearQuadEdges(TQuadEdgeList& list);
// False, nothing added, when the list is full.
bool AddQuadEdge(TQuadEdgeList& list, int32_t first, int32_t second);
void GetQuadEdge(const TQuadEdgeList& list, int32_t i, int32_t& first, int32_t& second);
// Crosses edge i with the line y (moved down by 0.00123456789 so a line
// through a vertex counts once per edge pair); false for a horizontal edge
// or a miss, else the interpolated x, u and v.
bool IntersectQuadEdge(
    const TQuadEdgeList& edges, const TQuadVertexList& vertices, int32_t i, double y, double& x, double& u, double& v);

// The source block (sx, sy, sw, sh) around its centre, scaled, turned by
// angle (clockwise on screen for a positive angle) and moved to the centre.
void BuildTransformQuad(TQuadVertexList& list, int32_t centreX, int32_t centreY, double angle, double scaleX,
    double scaleY, double sx, double sy, double sw, double sh);

// The span of one destination row in 16.16 source steps; false when the
// row is empty. Shared by the fills of every destination.
struct TQuadSpan {
    int32_t x0 = 0;
    int32_t x1 = 0; // exclusive
    int64_t u = 0;
    int64_t v = 0;
    int64_t du = 0;
    int64_t dv = 0;
};
// First and last destination row of the quad, clamped into 0..height - 1;
// false with fewer than 3 vertices.
bool QuadRows(const TQuadVertexList& list, int32_t height, int32_t& first, int32_t& last);
void BuildQuadEdges(const TQuadVertexList& list, TQuadEdgeList& edges);
bool QuadRowSpan(
    const TQuadVertexList& list, const TQuadEdgeList& edges, int32_t y, int32_t width, bool smooth, TQuadSpan& span);

// The per-pixel writers of the fills.
void PutQuadPixel32(CImage32& image, int32_t x, int32_t y, uint32_t sample, const TQuadDrawInfo& info);
void PutQuadPixel8(CImage32& image, int32_t x, int32_t y, uint8_t sample, const TQuadDrawInfo& info);
void PutQuadPixel1(CImage32& image, int32_t x, int32_t y, uint8_t sample, const TQuadDrawInfo& info);
void PutQuadTilePixel32(CImageTile32& image, int32_t x, int32_t y, uint32_t sample, const TQuadDrawInfo& info);
void PutQuadTilePixel8(CImageTile8& image, int32_t x, int32_t y, uint8_t sample, const TQuadDrawInfo& info);
void PutQuadTilePixel1(CImageTile1& image, int32_t x, int32_t y, uint8_t sample, const TQuadDrawInfo& info);

// The whole source, or its block (sx, sy, sw, sh), drawn into destination
// centred on (centreX, centreY), turned and scaled; false when nothing
// could be scanned (a degenerate quad).
bool DrawTransformedImage32(CImage32& destination, int32_t centreX, int32_t centreY, double angle, double scaleX,
    double scaleY, const CImageTile32& source, const TQuadDrawInfo& info);
bool DrawTransformedImage8(CImage32& destination, int32_t centreX, int32_t centreY, double angle, double scaleX,
    double scaleY, const CImageTile8& source, const TQuadDrawInfo& info);
bool DrawTransformedImage1(CImage32& destination, int32_t centreX, int32_t centreY, double angle, double scaleX,
    double scaleY, const CImageTile1& source, const TQuadDrawInfo& info);
bool DrawTransformedRect32(CImage32& destination, int32_t centreX, int32_t centreY, double angle, double scaleX,
    double scaleY, const CImageTile32& source, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
    const TQuadDrawInfo& info);
bool DrawTransformedRect8(CImage32& destination, int32_t centreX, int32_t centreY, double angle, double scaleX,
    double scaleY, const CImageTile8& source, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
    const TQuadDrawInfo& info);
bool DrawTransformedRect1(CImage32& destination, int32_t centreX, int32_t centreY, double angle, double scaleX,
    double scaleY, const CImageTile1& source, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
    const TQuadDrawInfo& info);

// Resampling into a tiled image, the commit of the free transform: the
// same row walk as above, each sample written where it lands. 32 bits:
// laid "over" at the option's opacity, 0 keeps the pixel. 8 bits: ink 255
// painted at coverage s, (255 s + (255 - s) old) / 255, so 0 keeps the
// pixel (the tiles under the span are allocated all the same). 1 bit: a
// set sample sets the bit, 0 keeps it. Rows and spans outside the
// destination are dropped; false with fewer than 3 vertices.
bool MapQuadFrom(
    CImageTile32& destination, const CImageTile32& source, const TQuadVertexList& list, const TTransformOption& option);
bool MapQuadFrom(
    CImageTile8& destination, const CImageTile8& source, const TQuadVertexList& list, const TTransformOption& option);
bool MapQuadFrom(
    CImageTile1& destination, const CImageTile1& source, const TQuadVertexList& list, const TTransformOption& option);
// The source block (sx, sy, sw, sh), or the whole source, through
// BuildTransformQuad and MapQuadFrom.
bool TransformQuadRectFrom(CImageTile32& destination, int32_t centreX, int32_t centreY, double angle, double scaleX,
    double scaleY, const CImageTile32& source, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
    const TTransformOption& option);
bool TransformQuadRectFrom(CImageTile8& destination, int32_t centreX, int32_t centreY, double angle, double scaleX,
    double scaleY, const CImageTile8& source, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
    const TTransformOption& option);
bool TransformQuadRectFrom(CImageTile1& destination, int32_t centreX, int32_t centreY, double angle, double scaleX,
    double scaleY, const CImageTile1& source, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
    const TTransformOption& option);
bool TransformQuadFrom(CImageTile32& destination, int32_t centreX, int32_t centreY, double angle, double scaleX,
    double scaleY, const CImageTile32& source, const TTransformOption& option);
bool TransformQuadFrom(CImageTile8& destination, int32_t centreX, int32_t centreY, double angle, double scaleX,
    double scaleY, const CImageTile8& source, const TTransformOption& option);
bool TransformQuadFrom(CImageTile1& destination, int32_t centreX, int32_t centreY, double angle, double scaleX,
    double scaleY, const CImageTile1& source, const TTransformOption& option);

} // namespace kiln
