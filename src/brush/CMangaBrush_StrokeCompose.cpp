#include "brush/StrokeDabs.h"

#include "brush/CBrushInfo.h"
#include "brush/CMangaBrush.h"
#include "brush/ColorInk.h"
#include "brush/DabKernels.h"
#include "brush/TBrushDrawOption.h"
#include "filters/GaussianBlur.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "image/ImageClip.h"
#include "image/PixelScan.h"
#include "image/RowOps.h"
#include "image/TBltInfo1.h"
#include "image/TBltInfo32.h"
#include "image/TBltInfo8.h"
#include "util/SafeTrunc.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kiln {

namespace {

// The masks and the colour work image sit at the layer offset; every blit
// between them and the layer reads the same rectangle moved by it.
struct TComposeArea {
    int32_t x, y, w, h; // layer pixels
    int32_t ox, oy;
};

template <class Tile> void Restore(Tile* layer, const Tile* base, const TComposeArea& a)
{
    if (!layer || !base)
        return;
    typename Tile::BltInfo copy;
    copy.op = BltOp::Copy;
    layer->Blt(copy, a.x, a.y, *base, a.x, a.y, a.w, a.h);
}

void Paint32(CImageTile32& layer, const CImageTile8* mask, const TComposeArea& a, BltOp op, uint32_t colour)
{
    if (!mask)
        return;
    TBltInfo32 info;
    info.op = op;
    info.paintColor = colour;
    layer.BltTile8(info, a.x, a.y, *mask, a.x + a.ox, a.y + a.oy, a.w, a.h);
}

void Paint8(CImageTile8& layer, const CImageTile8* mask, const TComposeArea& a, BltOp op, uint8_t value)
{
    if (!mask)
        return;
    TBltInfo8 info;
    info.op = op;
    info.paintValue = value;
    layer.BltTrack(info, a.x, a.y, *mask, a.x + a.ox, a.y + a.oy, a.w, a.h);
}

// The blur radius of the blur pen; a strength of 0 still blurs a little.
double BlurRadius(const CBrushInfo& info)
{
    const double b = info.property.values[0] * 0.01 * 2.0;
    return b <= 0.0 ? 0.1 : b;
}

// The blur pen: the area grown by the kernel's reach is copied from the
// base into the work image, blurred there through the coverage, and the
// area copied back into the layer.
template <class Tile>
void ComposeBlur(Tile& layer, const Tile& base, Tile& work, CImageTile8& coverage, double radius, const TComposeArea& a)
{
    const int32_t grow = ClampedTrunc<int32_t>(3.5 * radius, 0, kMaxPixelCoord);
    NRECT grown(a.x, a.y, a.w, a.h);
    grown.Inflate(grow, grow);
    typename Tile::BltInfo copy;
    copy.op = BltOp::Copy;
    work.Blt(copy, grown.x + a.ox, grown.y + a.oy, base, grown.x, grown.y, grown.width, grown.height);
    TFilterScope scope;
    scope.area = NRECT(grown.x + a.ox, grown.y + a.oy, grown.width, grown.height);
    scope.mask = &coverage;
    if constexpr (Tile::kIs32)
        GaussianBlur32(scope, work, work, { radius });
    else
        GaussianBlur8(scope, work, work, { radius });
    layer.Blt(copy, a.x, a.y, work, a.x + a.ox, a.y + a.oy, a.w, a.h);
}

// RestoreAndBlend32 where the three images share the rectangle r: each
// tile row piece is restored and blended where it lies, without gathering
// rows. A piece of an absent layer tile is composed aside and stored only
// where the two passes would have made the tile: when the restored or the
// blended piece holds a set bit. A row the work image has tiles on is
// blended in every piece, over zeros where the work tile is absent, as the
// row-wide blit does.
void RestoreAndBlendInTiles(CImageTile32& layer, const CImageTile32& base, const CImageTile32& work, const TBltRect& r,
    const TBltInfo32& copy, const TBltInfo32& over)
{
    constexpr int32_t side = CImageTile32::kTileSide;
    static const uint32_t zeros[side] = {};
    uint32_t aside[side];
    const auto anySet = [](const uint32_t* p, int32_t n) { return !AllWordsEqual(p, static_cast<size_t>(n), 0); };
    const auto rowOf = [](const CImageTile32& image, int32_t c, int32_t y) -> const uint32_t* {
        const CImage32* tile = image.FindTile(c, y / side);
        return tile ? tile->PixelPtr(0, y % side) : zeros;
    };
    for (int32_t y = r.dy; y < r.dy + r.h; ++y) {
        const bool blends = work.RowHasTiles(r.sx, y, r.w);
        for (int32_t x = r.dx; x < r.dx + r.w;) {
            const int32_t c = x / side, at = x % side;
            const int32_t n = std::min(side - at, r.dx + r.w - x);
            x += n;
            const uint32_t* from = rowOf(base, c, y);
            if (uint32_t* row = layer.FindTileRow(c, y)) {
                BltSpan32(&copy, from, at, row, at, n);
                if (blends)
                    BltSpan32(&over, rowOf(work, c, y), at, row, at, n);
                continue;
            }
            std::fill_n(aside, side, 0u);
            BltSpan32(&copy, from, at, aside, at, n);
            bool keep = anySet(aside + at, n);
            if (blends) {
                BltSpan32(&over, rowOf(work, c, y), at, aside, at, n);
                keep = keep || anySet(aside + at, n);
            }
            if (!keep)
                continue;
            if (CImage32* tile = layer.GetTile(c, y / side))
                std::copy_n(aside, side, tile->PixelPtr(0, y % side));
        }
    }
}

// The base restored and the colour work blended over it in one pass over
// the rows, each row gathered, restored, blended and stored once: the same
// pixels and tiles as Restore followed by a Blt of the work image, which
// pass over the area twice. False, nothing done, where the two clip
// differently; the caller then takes the two passes.
bool RestoreAndBlend32(
    CImageTile32& layer, const CImageTile32& base, const CImageTile32& work, const TComposeArea& a, BltOp op)
{
    if (&layer == &base || &layer == &work || &base == &work)
        return false;
    TBltRect restore { .sx = a.x, .sy = a.y, .w = a.w, .h = a.h, .dx = a.x, .dy = a.y };
    TBltRect blend { .sx = a.x + a.ox, .sy = a.y + a.oy, .w = a.w, .h = a.h, .dx = a.x, .dy = a.y };
    if (!ClipBltRect(base.Width(), base.Height(), layer.Width(), layer.Height(), restore)
        || !ClipBltRect(work.Width(), work.Height(), layer.Width(), layer.Height(), blend))
        return false;
    if (blend.dx < restore.dx || blend.dy < restore.dy || blend.dx + blend.w > restore.dx + restore.w
        || blend.dy + blend.h > restore.dy + restore.h)
        return false;
    TBltInfo32 copy;
    copy.op = BltOp::Copy;
    TBltInfo32 over;
    over.op = op;
    if (blend.sx == restore.sx && blend.sy == restore.sy && blend.w == restore.w && blend.h == restore.h) {
        RestoreAndBlendInTiles(layer, base, work, restore, copy, over);
        return true;
    }
    uint32_t* own = layer.RowBuffer();
    const uint32_t* restored = base.RowBuffer();
    const uint32_t* colour = work.RowBuffer();
    constexpr int32_t side = CImageTile32::kTileSide;
    // The tile columns the blend stores: the restore may have made a tile
    // there that the blended row alone, all zeros, would not.
    const int32_t first = blend.dx / side;
    const int32_t last = std::min((blend.dx + blend.w) / side, layer.TilesAcross() - 1);
    std::vector<int32_t> keep;
    for (int32_t i = 0; i < restore.h; ++i) {
        const int32_t y = restore.dy + i;
        base.ReadRow(base.RowBuffer(), restore.sx, restore.sy + i, restore.w);
        layer.ReadRow(own, restore.dx, y, restore.w);
        BltSpan32(&copy, restored, restore.sx, own, restore.dx, restore.w);
        const int32_t sr = blend.sy + (y - blend.dy);
        const bool blends = y >= blend.dy && y < blend.dy + blend.h && work.RowHasTiles(blend.sx, sr, blend.w);
        keep.clear();
        if (blends) {
            for (int32_t c = first; c <= last; ++c) {
                if (layer.FindTile(c, y / side))
                    continue;
                const uint32_t* piece = own + static_cast<size_t>(c) * side;
                if (!AllWordsEqual(piece, side, 0))
                    keep.push_back(c);
            }
            work.ReadRow(work.RowBuffer(), blend.sx, sr, blend.w);
            BltSpan32(&over, colour, blend.sx, own, blend.dx, blend.w);
        }
        layer.WriteRow(own, restore.dx, y, restore.w);
        for (int32_t c : keep)
            layer.GetTile(c, y / side);
    }
    return true;
}

// The base restored and the colour work blended over it.
void ComposeWork(TBrushTarget32& t, const TComposeArea& a, BltOp paint)
{
    if (t.base && t.colorWork && RestoreAndBlend32(*t.layer, *t.base, *t.colorWork, a, paint))
        return;
    Restore(t.layer, t.base, a);
    if (t.colorWork) {
        TBltInfo32 over;
        over.op = paint;
        t.layer->Blt(over, a.x, a.y, *t.colorWork, a.x + a.ox, a.y + a.oy, a.w, a.h);
    }
}

// The columns [from, to) of layer row y that a dab of radius r centred at
// (cx, cy) may change, false when it misses the row. A dab changes pixels
// whose column and row lie within r + 1 of its truncated centre in the
// work image, which lies within a pixel of (cx, cy) moved by the layer
// offset; the reach taken here is larger by a safe margin.
bool DiscColumns(const CMangaBrush::TWorkDisc& d, int32_t y, int32_t& from, int32_t& to)
{
    const double reach = d.r + 4.0;
    const double dy = std::max(0.0, std::fabs(y - d.y) - 2.0);
    if (!(dy < reach))
        return false;
    const double half = std::sqrt(reach * reach - dy * dy) + 2.0;
    from = ClampedTrunc<int32_t>(std::floor(d.x - half), -kMaxPixelCoord, kMaxPixelCoord);
    to = ClampedTrunc<int32_t>(std::ceil(d.x + half) + 1.0, -kMaxPixelCoord, kMaxPixelCoord);
    return true;
}

// ComposeWork over the parts of the rows of a that the walk's dabs reach:
// in each row, from the first column any of them reaches to the last. Rows
// off the layer change nothing: a huge dab's area is walked only where the
// layer has rows.
void ComposeWorkDiscs(
    TBrushTarget32& t, const std::vector<CMangaBrush::TWorkDisc>& discs, const TComposeArea& a, BltOp paint)
{
    const int32_t top = std::max(a.y, 0);
    const int32_t bottom = static_cast<int32_t>(std::min(int64_t { a.y } + a.h, int64_t { t.layer->Height() }));
    for (int32_t y = top; y < bottom; ++y) {
        int32_t from = a.x + a.w, to = a.x;
        for (const CMangaBrush::TWorkDisc& d : discs) {
            int32_t f = 0, e = 0;
            if (DiscColumns(d, y, f, e)) {
                from = std::min(from, f);
                to = std::max(to, e);
            }
        }
        from = std::max(from, a.x);
        to = std::min(to, a.x + a.w);
        if (from < to)
            ComposeWork(t, { from, y, to - from, 1, a.ox, a.oy }, paint);
    }
}

void Compose32(
    CMangaBrush& b, const CBrushInfo& info, const TBrushDrawOption& option, const TComposeArea& a, bool workOnly)
{
    TBrushTarget32& t = b.target32;
    if (!t.layer)
        return;
    const BltOp paint = b.protectAlpha ? BltOp::Normal : BltOp::NormalAlpha;
    switch (b.kind) {
    case kBrushPen:
    case kBrushDotPen:
    case kBrushRound:
        Restore(t.layer, t.base, a);
        Paint32(*t.layer, t.maskA, a, paint, option.foreColor);
        break;
    case kBrushEdge:
        Restore(t.layer, t.base, a);
        Paint32(*t.layer, t.maskA, a, paint, option.foreColor);
        Paint32(*t.layer, t.maskB, a, paint, option.backColor);
        break;
    case kBrushWatercolour:
    case kBrushAir:
        if (workOnly && t.base && t.colorWork)
            ComposeWorkDiscs(t, b.workDiscs, a, paint);
        else
            ComposeWork(t, a, paint);
        break;
    case kBrushErase:
    case kBrushDotErase:
        Restore(t.layer, t.base, a);
        Paint32(*t.layer, t.maskA, a, BltOp::Erase, option.foreColor);
        break;
    case kBrushClone:
        Restore(t.layer, t.base, a);
        if (t.base && t.maskA)
            CopyShiftedThroughMask32(
                *t.layer, *t.base, a.x, a.y, a.w, a.h, *t.maskA, info.cloneOffsetX, info.cloneOffsetY, a.ox, a.oy);
        break;
    case kBrushBlur:
        if (t.base && t.colorWork && t.maskA)
            ComposeBlur(*t.layer, *t.base, *t.colorWork, *t.maskA, BlurRadius(info), a);
        break;
    default:
        break;
    }
}

void Compose8(CMangaBrush& b, const CBrushInfo& info, const TBrushDrawOption& option, const TComposeArea& a)
{
    TBrushTarget8& t = b.target8;
    if (!t.layer)
        return;
    switch (b.kind) {
    case kBrushPen:
    case kBrushAir:
    case kBrushDotPen:
    case kBrushRound:
        Restore(t.layer, t.base, a);
        Paint8(*t.layer, t.maskA, a, BltOp::PaintValue, ColorInk(option.foreColor));
        break;
    case kBrushEdge:
        Restore(t.layer, t.base, a);
        Paint8(*t.layer, t.maskA, a, BltOp::PaintValue, ColorInk(option.foreColor));
        Paint8(*t.layer, t.maskB, a, BltOp::PaintValue, ColorInk(option.backColor));
        break;
    case kBrushErase:
    case kBrushDotErase:
        Restore(t.layer, t.base, a);
        Paint8(*t.layer, t.maskA, a, BltOp::Subtract, 0);
        break;
    case kBrushBlur:
        if (t.base && t.maskB && t.maskA)
            ComposeBlur(*t.layer, *t.base, *t.maskB, *t.maskA, BlurRadius(info), a);
        break;
    default:
        break;
    }
}

void Compose1(CMangaBrush& b, const TComposeArea& a)
{
    TBrushTarget1& t = b.target1;
    if (!t.layer || b.kind != kBrushEdge)
        return;
    Restore(t.layer, t.base, a);
    TBltInfo1 info;
    if (t.maskA) {
        info.op = BltOp::Or;
        t.layer->BltMask8Rect(info, a.x, a.y, *t.maskA, a.x + a.ox, a.y + a.oy, a.w, a.h);
    }
    if (t.maskB) {
        info.op = BltOp::Subtract;
        t.layer->BltMask8Rect(info, a.x, a.y, *t.maskB, a.x + a.ox, a.y + a.oy, a.w, a.h);
    }
}

} // namespace

bool CMangaBrush::ComposesOnly(uint8_t kind, int32_t depth)
{
    switch (kind) {
    case kBrushPen:
    case kBrushErase:
    case kBrushEdge:
    case kBrushBlur:
    case kBrushAir:
    case kBrushRound:
    case kBrushDotPen:
    case kBrushDotErase:
        return depth == 32 || depth == 8;
    case kBrushWatercolour:
    case kBrushClone:
        return depth == 32;
    default:
        return false;
    }
}

void ComposeStroke(
    CMangaBrush& brush, const CBrushInfo& info, const TBrushDrawOption& option, const NRECT& area, bool workOnly)
{
    const TComposeArea a { area.x, area.y, area.width, area.height, brush.layerOffsetX, brush.layerOffsetY };
    if (brush.prepareBase) {
        // What the composition below reads of the base: the area, grown
        // by the blur's reach, and for the clone also where it copies from.
        NRECT reach = area;
        if (brush.kind == kBrushBlur) {
            const int32_t grow = ClampedTrunc<int32_t>(3.5 * BlurRadius(info), 0, kMaxPixelCoord);
            reach.Inflate(grow, grow);
        }
        brush.prepareBase(reach);
        if (brush.kind == kBrushClone)
            for (const int32_t sign : { -1, 1 })
                brush.prepareBase(NRECT(
                    area.x + sign * info.cloneOffsetX, area.y + sign * info.cloneOffsetY, area.width, area.height));
    }
    if (brush.depth == 32)
        Compose32(brush, info, option, a, workOnly);
    else if (brush.depth == 8)
        Compose8(brush, info, option, a);
    else if (brush.depth == 1)
        Compose1(brush, a);
}

} // namespace kiln
