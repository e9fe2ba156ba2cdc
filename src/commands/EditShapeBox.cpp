/*
 * Turns a dragged box into a rectangle, ellipse or rectangular frame. Each command rejects values
 * that are not finite before it constructs its CShapeCommand, whose layer kind then picks the
 * branch. The vector branch sets up one object in a callback and returns. The raster branch first
 * fills the shape into the command's mask, with the opacity, and then hands the colour to Paint,
 * so the fill must come before Paint.
 */
#include "commands/EditShape.h"

#include "commands/CShapeCommand.h"
#include "engine/CMangaVector.h"
#include "geometry/CShape.h"
#include "geometry/CShape2.h"
#include "image/TFillInfo8.h"
#include "util/SafeTrunc.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

// The rectangle, ellipse and rectangular frame: shapes given by a box.

namespace kiln {

namespace {

constexpr int kRectName = 33; // "矩形"
constexpr int kEllipseName = 35; // "椭圆"
// The polygonal frame in EditShapePoints.cpp passes the same number, so the two must change
// together.
constexpr int kFrameName = 41; // "画格"

// The box of a command and the shape's own size.
struct TBox {
    // Normalise touches only x, y, w and h; sw and sh reach the shape builders with the sign the
    // caller gave.
    double x, y, w, h, sw, sh;

    bool IsFinite() const
    {
        for (double v : { x, y, w, h, sw, sh }) {
            if (!std::isfinite(v))
                return false;
        }
        return true;
    }
    // A drag towards smaller coordinates gave a negative size.
    void Normalise()
    {
        // With x 50 and w -20 this gives x 30 and w 20; the centre is 40 before and after.
        if (w < 0.0) {
            x += w;
            w = -w;
        }
        if (h < 0.0) {
            y += h;
            h = -h;
        }
    }
    // Holds for a negative size as well, which the frame relies on because it never normalises its
    // box.
    double CentreX() const { return x + w * 0.5; }
    double CentreY() const { return y + h * 0.5; }
};

// Pixels trunc(origin) .. trunc(origin) + trunc(size) - 1 cut to
// 0 .. limit - 1: false when none is left. Worked out in 64 bits, so a far
// box keeps its end wherever its start was held.
bool WholePixels(double origin, double size, int32_t limit, int32_t& from, int32_t& count)
{
    // Doubles hold whole numbers exactly up to this bound, and the sum of two such values is far
    // from overflowing 64 bits.
    constexpr int64_t kFar = int64_t { 1 } << 52;
    const int64_t first = ClampedTrunc<int64_t>(origin, -kFar, kFar);
    // Origin and size are truncated separately: origin -3.7, size 10.9 and limit 100 give first -3
    // and end 7, so from is 0 and count 7.
    const int64_t end = first + ClampedTrunc<int64_t>(size, 0, kFar);
    from = static_cast<int32_t>(std::max<int64_t>(first, 0));
    // Goes negative for a box past the limit: first 150, end 160 and limit 100 give -50, hence the
    // test for more than zero.
    count = static_cast<int32_t>(std::min<int64_t>(end, limit) - from);
    return count > 0;
}

} // namespace

void EditShapeRect(TEditContext& context, double x, double y, double w, double h, double sw, double sh, uint32_t colour,
    uint8_t opacity)
{
    TBox box { x, y, w, h, sw, sh };
    if (!box.IsFinite())
        return;
    box.Normalise();
    CShapeCommand command(context);
    if (!command)
        return;
    if (command.OnVectorLayer()) {
        if (box.w * box.h != 0.0)
            command.AddObject("Add (Rect)", kRectName, colour, opacity, [&](CMangaVector& object) {
                // The object takes the normalised box; the view's angle and sw, sh play no part on
                // a vector layer.
                object.SetRect(box.x, box.y, box.w, box.h);
                object.prop.round = command.round;
                object.prop.roundRate = command.roundRate;
            });
        return;
    }
    if (command.angle == 0.0 && !command.round) {
        // The plain rectangle: whole pixels, never anti-aliased.
        CImageTile8& mask = command.Mask();
        int32_t left, top, width, height;
        if (WholePixels(box.x, box.w, mask.Width(), left, width)
            && WholePixels(box.y, box.h, mask.Height(), top, height)) {
            TFillInfo8 fill;
            fill.op = 1;
            fill.opacity = 255;
            // The command's opacity is the value written into the mask, while the fill's own
            // opacity stays at 255 so that it counts only once.
            fill.value = opacity;
            mask.FillRect(fill, left, top, width, height);
        }
    } else {
        CShape shape;
        if (command.round)
            shape.SetRoundRect(box.CentreX(), box.CentreY(), sw, sh, command.angle, command.roundRate);
        else
            shape.SetRect(box.CentreX(), box.CentreY(), sw, sh, command.angle);
        // The points are moved out, so shape must not be used after this.
        command.FillEvenOdd(std::move(shape.points), opacity);
    }
    command.Paint(colour, "Fill (Rect)");
}

void EditShapeEllipse(TEditContext& context, double x, double y, double w, double h, double sw, double sh,
    uint32_t colour, uint8_t opacity)
{
    TBox box { x, y, w, h, sw, sh };
    if (!box.IsFinite())
        return;
    box.Normalise();
    CShapeCommand command(context);
    if (!command)
        return;
    if (command.OnVectorLayer()) {
        if (box.w * box.h != 0.0)
            command.AddObject("Add (Ellipse)", kEllipseName, colour, opacity,
                [&](CMangaVector& object) { object.SetEllipse(box.x, box.y, box.w, box.h); });
        return;
    }
    // There is no whole-pixel shortcut here: even an unturned ellipse is built as an outline.
    CShape shape;
    if (command.angle == 0.0)
        shape.SetEllipse(box.CentreX(), box.CentreY(), box.w, box.h, 0.0);
    else
        shape.SetEllipse(box.CentreX(), box.CentreY(), sw, sh, command.angle);
    command.FillEvenOdd(std::move(shape.points), opacity);
    command.Paint(colour, "Fill (Ellipse)");
}

void EditShapeRectFrame(TEditContext& context, double x, double y, double w, double h, double sw, double sh,
    uint32_t colour, uint8_t opacity)
{
    // Kept const and never normalised; it serves the finite check and the centre, while the
    // corners below use the raw arguments.
    const TBox box { x, y, w, h, sw, sh };
    if (!box.IsFinite())
        return;
    CShapeCommand command(context);
    if (!command)
        return;
    if (command.OnVectorLayer()) {
        command.AddObject("Add (RectFrame)", kFrameName, colour, opacity,
            [&](CMangaVector& object) { object.SetFrameRect(x, y, w, h, command.lineWidth); });
        return;
    }
    // The box is taken as given: a negative size reverses the corner
    // order, whose orientation tells the ring builder the inside.
    CShape corners;
    // From (10, 10) with w 20 and h 10 the second corner is (30, 10); with w -20 it is (-10, 10)
    // and the corners run the other way round. Two negative sizes cancel out and restore the
    // order.
    if (command.angle == 0.0)
        corners.points = { { x, y }, { x + w, y }, { x + w, y + h }, { x, y + h } };
    else
        corners.SetRect(box.CentreX(), box.CentreY(), sw, sh, command.angle);
    CShape2 ring;
    ring.SetFrameOutline(corners.points, command.lineWidth, true);
    // The contours go into one even-odd fill, so an area enclosed by two of them stays open.
    command.FillEvenOdd(ring.contours, opacity);
    command.Paint(colour, "Fill (RectFrame)");
}

} // namespace kiln
