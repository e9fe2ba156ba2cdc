#include "commands/MotionBlurPreview.h"

#include <cmath>

#include "commands/FilterPaintBox.h"
#include "engine/CMangaLayer.h"
#include "filters/MotionBlur.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "image/TDabParam32.h"
#include "image/TFilterScope.h"
#include "util/SafeTrunc.h"

namespace kiln {

namespace {

constexpr uint32_t kBlack = 0xff000000u;

template <class Tiles, class Blur>
void DrawLayer(CImage32& box, const Tiles& pixels, IPOINT pan, bool blur, Blur motion)
{
    if (!blur) {
        CompositeOnPaintBox(box, pixels, pan.x, pan.y);
        return;
    }
    Tiles window, blurred;
    window.Resize(box.width, box.height);
    blurred.Resize(box.width, box.height);
    window.PlaceAt(pan.x, pan.y, pixels);
    TFilterScope scope;
    scope.area = NRECT(0, 0, box.width, box.height);
    motion(scope, window, blurred);
    CompositeOnPaintBox(box, blurred, 0, 0);
}

} // namespace

void DrawMotionBlurPreview(
    CImage32& box, const CMangaLayer& layer, IPOINT pan, double strength, double angle, bool blur)
{
    FillPaintBoxChecker(box);
    switch (layer.kind) {
    case TLayerKind::Bits32:
        DrawLayer(box, layer.pixels32, pan, blur, [&](TFilterScope& s, const CImageTile32& from, CImageTile32& to) {
            MotionBlurFrom32(s, from, to, strength, angle);
        });
        break;
    case TLayerKind::Bits8:
        DrawLayer(box, layer.pixels8, pan, blur, [&](TFilterScope& s, const CImageTile8& from, CImageTile8& to) {
            MotionBlurFrom8(s, from, to, strength, angle);
        });
        break;
    case TLayerKind::Bits1:
    case TLayerKind::Vector:
        break;
    }
    box.DrawBorder(kBlack, 128);
}

void DrawDirectionDial(CImage32& dial, double angle)
{
    dial.Fill(0xffffffffu);
    const int32_t h = dial.width / 2;
    const double r = 0.8 * h;
    const double cx = h + 0.5, cy = dial.height / 2 + 0.5;
    TDabParam32 disc;
    disc.color = 0xffa0a0a0u;
    dial.FillCircleAA(cx, cy, r + 1.0, disc);
    const double c = std::cos(angle) * r, s = std::sin(angle) * r;
    dial.DrawLine(TruncCoord(cx + c), TruncCoord(cy + s), TruncCoord(cx - c), TruncCoord(cy - s), kBlack, 255);
    dial.DrawBorder(kBlack, 128);
}

double DialAngle(int32_t x, int32_t y, int32_t w, int32_t h)
{
    const int32_t dx = x - w / 2, dy = y - h / 2;
    if (dx == 0 && dy == 0)
        return 0.0;
    return std::atan2(static_cast<double>(dy), static_cast<double>(dx));
}

} // namespace kiln
