/*
 * Copies a box-sized window out of a layer's tiles and blurs that copy, so the blur works on the
 * box's pixels and leaves the layer alone. Both depths share one template that takes the blur as a
 * callable. The dial's drawing and its press reading use the same angle, in radians from +x toward
 * +y, so a press turns the line toward itself.
 */
#include "commands/MotionBlurPreview.h"

#include <cmath>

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
void BlurWindow(const Tiles& pixels, IPOINT pan, int32_t w, int32_t h, Tiles& out, Blur blur)
{
    Tiles window;
    window.Resize(w, h);
    // With pan (-50, 0) layer column 50 lands in window column 0.
    window.PlaceAt(pan.x, pan.y, pixels);
    out.Resize(w, h);
    TFilterScope scope;
    scope.area = NRECT(0, 0, w, h);
    blur(scope, window, out);
}

} // namespace

void MotionBlurWindow(
    const CImageTile32& pixels, IPOINT pan, int32_t w, int32_t h, double strength, double angle, CImageTile32& out)
{
    BlurWindow(pixels, pan, w, h, out, [&](TFilterScope& s, const CImageTile32& from, CImageTile32& to) {
        MotionBlurFrom32(s, from, to, strength, angle);
    });
}

void MotionBlurWindow(
    const CImageTile8& pixels, IPOINT pan, int32_t w, int32_t h, double strength, double angle, CImageTile8& out)
{
    BlurWindow(pixels, pan, w, h, out, [&](TFilterScope& s, const CImageTile8& from, CImageTile8& to) {
        MotionBlurFrom8(s, from, to, strength, angle);
    });
}

void DrawDirectionDial(CImage32& dial, double angle)
{
    dial.Fill(0xffffffffu);
    const int32_t h = dial.width / 2;
    const double r = 0.8 * h;
    const double cx = h + 0.5, cy = dial.height / 2 + 0.5;
    TDabParam32 disc;
    disc.color = 0xffa0a0a0u;
    // The disc goes down before the line, which it would otherwise cover. A dial 50 wide gives h
    // 25, r 20 and a disc of radius 21.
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
