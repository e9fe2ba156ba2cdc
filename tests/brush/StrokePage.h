#pragma once
#include <cstdint>

#include "brush/CBrushInfo.h"
#include "brush/CBrushStroke.h"
#include "brush/CMangaBrush.h"
#include "brush/TBrushDrawOption.h"
#include "image/CImageTile.h"

namespace kiln::test {

// A small layer of one depth with its base copy, the two stroke masks, the
// colour work image and an optional selection, wired into a brush of one
// kind, and a stroke drawn with a brush definition. The layer sits at an
// offset in the document, so the masks are larger than the layer.
struct StrokePage {
    int32_t depth;
    int32_t width;
    int32_t height;
    int32_t offsetX;
    int32_t offsetY;
    CImageTile32 layer32, base32, work32;
    CImageTile8 layer8, base8;
    CImageTile1 layer1, base1;
    CImageTile8 maskA, maskB, selection;
    CMangaBrush brush;
    CBrushInfo info;
    CBrushStroke stroke;
    TBrushDrawOption option;

    StrokePage(int32_t depth_, uint8_t kind, int32_t w = 48, int32_t h = 32, int32_t ox = 0, int32_t oy = 0)
        : depth(depth_)
        , width(w)
        , height(h)
        , offsetX(ox)
        , offsetY(oy)
    {
        for (CImageTile32* img : { &layer32, &base32 })
            img->Resize(w, h);
        for (CImageTile8* img : { &layer8, &base8 })
            img->Resize(w, h);
        for (CImageTile1* img : { &layer1, &base1 })
            img->Resize(w, h);
        for (CImageTile8* img : { &maskA, &maskB, &selection })
            img->Resize(w + ox, h + oy);
        work32.Resize(w + ox, h + oy);
        stroke.curve = false;
        stroke.smoothTail = false;
        stroke.SetBrushInfo(&info);
        info.pressWidth = true;
        info.minR = 0.0;
        info.alpha = 1.0;
        info.control = 1.0;
        brush.SetKind(kind);
        brush.SetLayerOffset(ox, oy);
        Target(false);
    }

    void Target(bool withSelection)
    {
        CImageTile8* sel = withSelection ? &selection : nullptr;
        if (depth == 32)
            brush.SetTarget32(&stroke, &layer32, &base32, &maskA, &maskB, &work32, sel);
        else if (depth == 8)
            brush.SetTarget8(&stroke, &layer8, &base8, &maskA, &maskB, sel);
        else
            brush.SetTarget1(&stroke, &layer1, &base1, &maskA, &maskB, sel);
    }

    void Add(double x, double y, double pressure = 1.0)
    {
        TStrokePoint p;
        p.x = x;
        p.y = y;
        p.pressure = pressure;
        stroke.points.push_back(p);
    }

    bool Draw(int32_t from, int32_t to, NRECT* area = nullptr)
    {
        NRECT r;
        const bool drew = brush.DrawStroke(stroke, r, option, from, to);
        if (area)
            *area = r;
        return drew;
    }

    // What a caller does before redrawing a stroke from its start.
    void ResetForRedraw()
    {
        maskA.FreeTiles();
        maskB.FreeTiles();
        work32.FreeTiles();
        layer32.Assign(base32);
        layer8.Assign(base8);
        layer1.Assign(base1);
    }

    // The layer's pixel at (x, y) as a number, whatever the depth.
    uint32_t Pixel(int32_t x, int32_t y) const
    {
        if (depth == 32)
            return layer32.GetPixel(x, y);
        if (depth == 8)
            return layer8.GetPixel(x, y);
        return layer1.GetPixel(x, y);
    }
};

} // namespace kiln::test
