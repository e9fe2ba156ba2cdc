#include "brush/CMangaBrush.h"

#include <algorithm>
#include <cmath>

#include "brush/ColorInk.h"
#include "image/CImageTile.h"
#include "image/ImageClip.h"
#include "image/TBltInfo1.h"
#include "image/TBltInfo32.h"
#include "image/TBltInfo8.h"
#include "image/TFillInfo1.h"
#include "image/TFillInfo32.h"
#include "image/TFillInfo8.h"
#include "image/TPolyFillOption.h"
#include "image/TilePolygonFill.h"
#include "util/SafeTrunc.h"

// The shape fills of the brush. A shape is drawn straight into the layer
// unless a selection (or, on 32 bits, protect alpha) must shape it: then it
// is drawn into the depth's work image, cut by the selection there, and
// composited into the layer, and the work image's tiles are freed at once.

namespace kiln {

// Draws the shape into an image of one depth with the given ink.
struct CMangaBrush::TShapeDraw {
    virtual ~TShapeDraw() = default;
    virtual void Draw32(CImageTile32& image, uint32_t color, uint8_t alpha) const = 0;
    virtual void Draw8(CImageTile8& image, uint8_t value, uint8_t alpha) const = 0;
    virtual void Draw1(CImageTile1& image, uint8_t bit, uint8_t alpha) const = 0;
};

namespace {

// The work image of a layer, made (or resized) when the script host has not
// made it: a selection may be set on a brush that never opened a script.
template <class Tile> Tile& WorkFor(Tile*& work, const Tile& layer)
{
    if (!work)
        work = new Tile;
    if (work->Width() != layer.Width() || work->Height() != layer.Height())
        work->Resize(layer.Width(), layer.Height());
    return *work;
}

// The part of r (layer pixels) that the selection covers at all: outside
// its image the selection is 0, so nothing may be painted there. False
// when nothing is left.
bool SelectedPart(
    NRECT r, const CImageTile8& selection, int32_t offsetX, int32_t offsetY, int32_t layerW, int32_t layerH, NRECT& out)
{
    if (!ClipRectToImage(layerW, layerH, r))
        return false;
    NRECT inSelection(-offsetX, -offsetY, selection.Width(), selection.Height());
    out.Intersect(r, inSelection);
    return !out.IsNull() && out.width > 0 && out.height > 0;
}

// The box of the truncated points, 2 pixels wider on every side. False for
// no point or a point that is not a finite number.
bool PointBox(const std::vector<const std::vector<CVector2<double>>*>& contours, NRECT& box)
{
    bool any = false;
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const auto* points : contours) {
        for (const CVector2<double>& p : *points) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y))
                return false;
            const int32_t x = ClampedTrunc<int32_t>(p.x, -kMaxPixelCoord, kMaxPixelCoord);
            const int32_t y = ClampedTrunc<int32_t>(p.y, -kMaxPixelCoord, kMaxPixelCoord);
            x0 = any ? std::min(x0, x) : x;
            y0 = any ? std::min(y0, y) : y;
            x1 = any ? std::max(x1, x) : x;
            y1 = any ? std::max(y1, y) : y;
            any = true;
        }
    }
    box.Set(x0 - 2, y0 - 2, x1 - x0 + 5, y1 - y0 + 5);
    return any;
}

TPolyFillOption FillOption(uint8_t antiAlias)
{
    TPolyFillOption option;
    option.antialias = antiAlias;
    option.supersample = antiAlias;
    return option;
}

} // namespace

// A polygon or contour set drawn by the tiled fills of each depth, both
// anti-aliasing modes from the brush's flag.
template <class Shape> struct CMangaBrush::TOutlineDraw : TShapeDraw {
    const Shape& shape;
    uint8_t antiAlias;
    bool (*fill32)(CImageTile32&, const Shape&, uint32_t, uint8_t, TPolyFillOption&);
    bool (*fill8)(CImageTile8&, const Shape&, uint8_t, uint8_t, TPolyFillOption&);
    bool (*fill1)(CImageTile1&, const Shape&, uint8_t, uint8_t, TPolyFillOption&);

    TOutlineDraw(const Shape& s, uint8_t aa, decltype(fill32) f32, decltype(fill8) f8, decltype(fill1) f1)
        : shape(s)
        , antiAlias(aa)
        , fill32(f32)
        , fill8(f8)
        , fill1(f1)
    {
    }
    void Draw32(CImageTile32& image, uint32_t c, uint8_t a) const override
    {
        TPolyFillOption option = FillOption(antiAlias);
        fill32(image, shape, c, a, option);
    }
    void Draw8(CImageTile8& image, uint8_t v, uint8_t a) const override
    {
        TPolyFillOption option = FillOption(antiAlias);
        fill8(image, shape, v, a, option);
    }
    void Draw1(CImageTile1& image, uint8_t b, uint8_t a) const override
    {
        TPolyFillOption option = FillOption(antiAlias);
        fill1(image, shape, b, a, option);
    }
};

void CMangaBrush::FillShape(const NRECT& r, uint32_t color, uint8_t alpha, const TShapeDraw& draw)
{
    if (CImageTile32* layer = target32.layer) {
        const CImageTile8* selection = target32.selection;
        if (!selection && !protectAlpha) {
            draw.Draw32(*layer, color, alpha);
        } else {
            CImageTile32& work = WorkFor(work32, *layer);
            draw.Draw32(work, color, alpha);
            NRECT part = r;
            bool any = ClipRectToImage(layer->Width(), layer->Height(), part);
            if (selection) {
                any = SelectedPart(r, *selection, layerOffsetX, layerOffsetY, layer->Width(), layer->Height(), part);
                TBltInfo32 cut;
                cut.op = BltOp::EraseInverse;
                if (any)
                    work.BltTile8(cut, part.x, part.y, *selection, part.x + layerOffsetX, part.y + layerOffsetY,
                        part.width, part.height);
            }
            TBltInfo32 over;
            over.op = protectAlpha ? BltOp::Normal : BltOp::NormalAlpha;
            if (any)
                layer->Blt(over, part.x, part.y, work, part.x, part.y, part.width, part.height);
            work.FreeTiles();
        }
    }
    if (CImageTile8* layer = target8.layer) {
        const CImageTile8* selection = target8.selection;
        if (!selection) {
            draw.Draw8(*layer, ColorInk(color), alpha);
        } else {
            CImageTile8& work = WorkFor(work8, *layer);
            draw.Draw8(work, 255, 255);
            NRECT part;
            if (SelectedPart(r, *selection, layerOffsetX, layerOffsetY, layer->Width(), layer->Height(), part)) {
                TBltInfo8 cut;
                cut.op = BltOp::SubtractInverse;
                work.Blt(cut, part.x, part.y, *selection, part.x + layerOffsetX, part.y + layerOffsetY, part.width,
                    part.height);
                TBltInfo8 paint;
                paint.op = BltOp::PaintValue;
                paint.opacity = alpha;
                paint.paintValue = ColorInk(color);
                layer->Blt(paint, part.x, part.y, work, part.x, part.y, part.width, part.height);
            }
            work.FreeTiles();
        }
    }
    if (CImageTile1* layer = target1.layer) {
        const CImageTile8* selection = target1.selection;
        const uint8_t bit = IsDarkColor(color) ? 1 : 0;
        if (!selection) {
            draw.Draw1(*layer, bit, alpha);
        } else {
            CImageTile1& work = WorkFor(work1, *layer);
            draw.Draw1(work, 1, alpha);
            NRECT part;
            if (SelectedPart(r, *selection, layerOffsetX, layerOffsetY, layer->Width(), layer->Height(), part)) {
                TBltInfo1 cut;
                cut.op = BltOp::SubtractInverse;
                work.BltMask8Rect(cut, part.x, part.y, *selection, part.x + layerOffsetX, part.y + layerOffsetY,
                    part.width, part.height);
                TBltInfo1 paint;
                paint.op = bit ? BltOp::Or : BltOp::Subtract;
                layer->Blt(paint, part.x, part.y, work, part.x, part.y, part.width, part.height);
            }
            work.FreeTiles();
        }
    }
    dirty.Union(r);
}

void CMangaBrush::FillPolygon(const std::vector<CVector2<double>>& points, uint32_t color, uint8_t alpha)
{
    NRECT box;
    if (PointBox({ &points }, box))
        FillShape(box, color, alpha,
            TOutlineDraw<TContour> { points, antiAlias, FillPolygonTile32, FillPolygonTile8, FillPolygonTile1 });
}

void CMangaBrush::FillContours(
    const std::vector<std::vector<CVector2<double>>>& contours, uint32_t color, uint8_t alpha)
{
    std::vector<const std::vector<CVector2<double>>*> list;
    list.reserve(contours.size());
    for (const auto& c : contours)
        list.push_back(&c);
    NRECT box;
    if (PointBox(list, box))
        FillShape(box, color, alpha,
            TOutlineDraw<std::vector<TContour>> {
                contours, antiAlias, FillContoursTile32, FillContoursTile8, FillContoursTile1 });
}

void CMangaBrush::FillRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t color, uint8_t alpha)
{
    struct TDraw : TShapeDraw {
        NRECT r;
        explicit TDraw(const NRECT& rect)
            : r(rect)
        {
        }
        void Draw32(CImageTile32& image, uint32_t c, uint8_t a) const override
        {
            image.FillRect(TFillInfo32 { 3, a, c }, r.x, r.y, r.width, r.height);
        }
        void Draw8(CImageTile8& image, uint8_t v, uint8_t a) const override
        {
            image.FillRect(TFillInfo8 { 3, a, v }, r.x, r.y, r.width, r.height);
        }
        void Draw1(CImageTile1& image, uint8_t b, uint8_t) const override
        {
            TFillInfo1 fill;
            fill.op = 0;
            fill.value = b;
            image.FillRectOp(fill, r.x, r.y, r.width, r.height);
        }
    };
    // An empty rectangle draws nothing and leaves nothing to redraw; a
    // huge one is held inside the pixel range so its far edge stays an int.
    if (width < 1 || height < 1)
        return;
    const auto hold
        = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, -kMaxPixelCoord, kMaxPixelCoord)); };
    const int32_t x0 = hold(x), y0 = hold(y);
    const NRECT r(x0, y0, hold(int64_t { x } + width) - x0, hold(int64_t { y } + height) - y0);
    if (r.width < 1 || r.height < 1)
        return;
    FillShape(r, color, alpha, TDraw(r));
}

} // namespace kiln
