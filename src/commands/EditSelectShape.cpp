/*
 * Paints rectangles, ellipses and polygons into the selection mask, either as a new selection or
 * added to or taken from the present one. A box is first made positive and checked; one without
 * area clears the selection instead. Each shape then takes the same path: read the mask's old
 * bounds, record the undo step, paint, set the shape code, rebuild the outline and refresh the
 * view. The old bounds have to be read before recording, because the record step also empties the
 * mask for a new selection. Tool options and view rotation are read from the context on each call,
 * and the mask, shape code and outline live in the selection the frame hands out.
 */
#include "commands/EditSelectShape.h"

#include <cmath>
#include <string>
#include <vector>

#include "commands/CEditFrame.h"
#include "commands/EditSelect.h"
#include "commands/TEditContext.h"
#include "engine/CAnts.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaSelect.h"
#include "engine/EditRefresh.h"
#include "geometry/CBezierPath.h"
#include "geometry/CShape.h"
#include "image/CImageTile.h"
#include "image/ImageClip.h"
#include "image/ScaledDrawClip.h"
#include "image/TFillInfo8.h"
#include "image/TPolyFillOption.h"
#include "image/TilePolygonFill.h"
#include "toolstate/CMangaControl.h"
#include "util/SafeTrunc.h"
#include "util/SmallMath.h"
#include "view/CMangaView.h"

namespace kiln {

namespace {

// The selection page of the tool options, as a shape selection reads it.
struct TSelectSettings {
    // These values stand when the context has no control.
    bool antialias = true;
    bool oddEven = false;
    bool round = false;
    double roundRate = 1.0;
};

TSelectSettings SettingsOf(const TEditContext& context)
{
    TSelectSettings settings;
    if (const CMangaControl* control = context.control) {
        settings.antialias = control->selectAA;
        settings.oddEven = control->selectOddEven;
        settings.round = control->selectRound;
        settings.roundRate = control->selectRoundRate;
    }
    return settings;
}

TPolyFillOption FillOption(const TSelectSettings& settings)
{
    TPolyFillOption option;
    option.antialias = settings.antialias;
    // Tied to the same option, so both are on or both are off.
    option.supersample = settings.antialias;
    return option;
}

double ViewAngle(const TEditContext& context)
{
    // Without a view the shapes are laid along the canvas axes.
    return context.view ? context.view->Info().Rotation() : 0.0;
}

std::string Caption(const char* shape, TSelectMode mode)
{
    // "Rect" gives "Select (+Rect)" when adding, "Select (-Rect)" when subtracting and "Select
    // (Rect)" for a new selection.
    const char* sign = mode == TSelectMode::Add ? "+" : mode == TSelectMode::Subtract ? "-" : "";
    return std::string("Select (") + sign + shape + ")";
}

uint8_t PaintValue(TSelectMode mode)
{
    // Subtracting is painting 0 over the mask, so all modes share the same fill calls.
    return mode == TSelectMode::Subtract ? 0 : 255;
}

// One contour filled by the even-odd rule.
void FillContour(CImageTile8& mask, const PointList& points, uint8_t value, TPolyFillOption option)
{
    FillContoursTile8(mask, { points }, value, 255, option);
}

// A side dragged right to left starts where it ended.
void MakePositive(double& start, double& size)
{
    // Start 50 with size -20 becomes start 30 with size 20.
    if (size < 0) {
        start += size;
        size = -size;
    }
}

// A dragged box: made positive, with the centre and the side of the square
// a turned shape stays inside.
struct TBox {
    double x, y, w, h, sw, sh;
    double cx = 0.0, cy = 0.0, side = 0.0;

    bool Prepare()
    {
        // One NaN or infinite value refuses the whole box; the callers then leave before anything
        // is recorded or painted.
        for (const double v : { x, y, w, h, sw, sh })
            if (!std::isfinite(v))
                return false;
        MakePositive(x, w);
        MakePositive(y, h);
        cx = x + 0.5 * w;
        cy = y + 0.5 * h;
        // A shape turned about its centre reaches at most half its diagonal, so this side leaves
        // room to spare at any angle. For sw 30 and sh 40 the half diagonal is 25 and the side
        // about 80.7, where 50 would just hold it. The sign of sw and sh doesn't matter here.
        side = 2.0 * std::sqrt(2.0) * VectorLength(0.5 * sw, 0.5 * sh) + 10.0;
        return true;
    }
    // Both areas must be zero. In a turned view a drag along a canvas axis has w * h of 0 while sw
    // * sh is not, and that is still a shape.
    bool IsClick() const { return w * h == 0.0 && sw * sh == 0.0; }
    NRECT TurnedSquare() const
    {
        return NRECT(TruncCoord(cx - side / 2), TruncCoord(cy - side / 2), TruncCoord(side), TruncCoord(side));
    }
};

// The click of a box tool: the selection goes when there is one.
void ClearOnClick(TEditContext& context, const CMangaSelect& s)
{
    // An empty mask is left alone, so clicking with no selection adds no undo step.
    if (s.mask.HasAnyTile())
        EditSelectClear(context);
}

// The part of r on the canvas, null for none: a shape far past the canvas
// must not make an undo step or a refresh of that size.
NRECT OnCanvas(const CImageTile8& mask, NRECT r)
{
    return ClipRectToImage(mask.Width(), mask.Height(), r) ? r : NRECT();
}

// The undo step of a shape over r (the whole canvas for a new selection),
// and the emptied mask of a new one.
void Record(CEditFrame& frame, CMangaSelect& s, const NRECT& r, const std::string& caption, TSelectMode mode)
{
    // A new selection drops tiles anywhere on the canvas, so its step covers all of it. Recording
    // comes first because the old mask is gone once the tiles are freed.
    frame.RecordSelection(
        mode == TSelectMode::New ? NRECT(0, 0, s.mask.Width(), s.mask.Height()) : OnCanvas(s.mask, r), caption);
    if (mode == TSelectMode::New)
        s.mask.FreeTiles();
}

void RefreshShape(CEditFrame& frame, CMangaSelect& s, NRECT r, const NRECT& before, TSelectMode mode)
{
    // Clipped before the union below, so only the part on the canvas is joined with the old
    // bounds.
    r = OnCanvas(s.mask, r);
    if (mode == TSelectMode::New) {
        EditRefreshSelectionReplaced(frame.Document(), s, r.x, r.y, r.width, r.height);
        return;
    }
    r.Union(before);
    EditRefreshSelectionRect(frame.Document(), s, r.x, r.y, r.width, r.height);
}

} // namespace

// Works on copies, so a box wholly off the canvas returns false and leaves the caller's values as
// they were. On success they come back positive, whole and clipped: x 10.7 with w -4.2 becomes x 6
// with w 4.
bool ClipBoxToCanvas(int32_t width, int32_t height, double& x, double& y, double& w, double& h)
{
    double bx = x, by = y, bw = w, bh = h;
    MakePositive(bx, bw);
    MakePositive(by, bh);
    int32_t ix = TruncCoord(bx), iy = TruncCoord(by), iw = TruncCoord(bw), ih = TruncCoord(bh);
    if (!ClipBlitRect(width, height, ix, iy, iw, ih))
        return false;
    x = ix;
    y = iy;
    w = iw;
    h = ih;
    return true;
}

NRECT PolygonBounds(const PointList& points)
{
    NRECT r;
    for (const CVector2<double>& p : points)
        r.AddPoint(TruncCoord(p.x), TruncCoord(p.y));
    // Truncation moves -0.5 to 0, so a pixel is added on each side to take such edges back in. An
    // empty list stays null.
    if (!r.IsNull())
        r.Inflate(1, 1);
    return r;
}

// An unturned rectangle with square corners is clipped and filled directly; a round or turned one
// is filled as a contour about the box's centre with the sizes sw and sh.
void EditSelectRect(
    TEditContext& context, double x, double y, double w, double h, double sw, double sh, TSelectMode mode)
{
    CEditFrame frame(context, CEditFrame::Scope::Selection);
    TBox box { x, y, w, h, sw, sh };
    if (!frame || !box.Prepare())
        return;
    CMangaSelect& s = *frame.Selection();
    const TSelectSettings settings = SettingsOf(context);
    const double angle = ViewAngle(context);
    // The plain rectangle: unturned, square corners, set without coverage.
    const bool plain = angle == 0.0 && !settings.round;
    // The centre was taken before this clip.
    if (plain && !ClipBoxToCanvas(s.mask.Width(), s.mask.Height(), box.x, box.y, box.w, box.h)) {
        // A rectangle that misses the canvas is treated like a click, whatever the mode.
        ClearOnClick(context, s);
        return;
    }
    if (box.IsClick()) {
        ClearOnClick(context, s);
        return;
    }
    const NRECT before = s.mask.GetWholeTileBounds();
    const NRECT r = angle == 0.0 ? NRECT(TruncCoord(box.x), TruncCoord(box.y), TruncCoord(box.w), TruncCoord(box.h))
                                 : box.TurnedSquare();
    Record(frame, s, r, Caption("Rect", mode), mode);
    const uint8_t value = PaintValue(mode);
    // Code 1 marks a mask that is exactly one rectangle, which the crop command relies on to drop
    // it. Adding or subtracting a rectangle gives 2, since the result can have any form.
    s.state = mode == TSelectMode::New && plain ? 1 : 2;
    if (plain) {
        TFillInfo8 fill;
        fill.op = 0;
        fill.opacity = 255;
        fill.value = value;
        s.mask.FillRect(fill, r.x, r.y, r.width, r.height);
    } else {
        CShape shape;
        if (settings.round)
            shape.SetRoundRect(box.cx, box.cy, box.sw, box.sh, angle, settings.roundRate);
        else
            shape.SetRect(box.cx, box.cy, box.sw, box.sh, angle);
        FillContour(s.mask, shape.points, value, FillOption(settings));
    }
    if (mode == TSelectMode::New && plain)
        BuildRectOutline(s.ants, s.mask, r.x, r.y, r.width, r.height);
    else
        BuildSelectionOutline(s.ants, s.mask);
    RefreshShape(frame, s, r, before, mode);
}

// Unturned, the ellipse fills the dragged box w by h; in a turned view it takes sw and sh and the
// view's angle.
void EditSelectEllipse(
    TEditContext& context, double x, double y, double w, double h, double sw, double sh, TSelectMode mode)
{
    CEditFrame frame(context, CEditFrame::Scope::Selection);
    TBox box { x, y, w, h, sw, sh };
    if (!frame || !box.Prepare())
        return;
    CMangaSelect& s = *frame.Selection();
    if (box.IsClick()) {
        ClearOnClick(context, s);
        return;
    }
    const TSelectSettings settings = SettingsOf(context);
    const double angle = ViewAngle(context);
    const NRECT before = s.mask.GetWholeTileBounds();
    // Two pixels of margin hold the anti-aliased rim.
    const NRECT r = angle == 0.0
        ? NRECT(TruncCoord(box.x - 2), TruncCoord(box.y - 2), TruncCoord(box.w + 4), TruncCoord(box.h + 4))
        : box.TurnedSquare();
    Record(frame, s, r, Caption("Ellipse", mode), mode);
    s.state = 2;
    CShape shape;
    if (angle == 0.0)
        shape.SetEllipse(box.cx, box.cy, box.w, box.h, 0.0);
    else
        shape.SetEllipse(box.cx, box.cy, box.sw, box.sh, angle);
    FillContour(s.mask, shape.points, PaintValue(mode), FillOption(settings));
    BuildSelectionOutline(s.ants, s.mask);
    RefreshShape(frame, s, r, before, mode);
}

// Uses up the points: they are emptied once the polygon is painted, but kept when the frame is
// refused.
void EditSelectPolygon(TEditContext& context, CShape& points, TSelectMode mode)
{
    CEditFrame frame(context, CEditFrame::Scope::Selection);
    if (!frame)
        return;
    CMangaSelect& s = *frame.Selection();
    const TSelectSettings settings = SettingsOf(context);
    const NRECT before = s.mask.GetWholeTileBounds();
    NRECT p = PolygonBounds(points.points);
    // Round corners fill a smooth curve through the points, which can bulge
    // past them: the undo step and the refresh cover the curve as well.
    PointList curve;
    if (settings.round && points.points.size() >= 3) {
        CBezierPath path;
        path.SetSmoothClosed(points.points, settings.roundRate);
        path.Flatten(curve);
        // Must come before the record step, which saves only p when adding or subtracting.
        p.Union(PolygonBounds(curve));
    }
    const PointList& outline = settings.round ? curve : points.points;
    Record(frame, s, p, Caption("Polygon", mode), mode);
    s.state = 2;
    const uint8_t value = PaintValue(mode);
    TPolyFillOption option = FillOption(settings);
    // By the even-odd rule an area the outline encloses twice, such as the middle of a
    // five-pointed star drawn in one stroke, stays unpainted.
    if (settings.oddEven)
        FillContour(s.mask, outline, value, option);
    else
        FillPolygonTile8(s.mask, outline, value, 255, option);
    // A new selection also erased the old mask, so its former place is redrawn too; otherwise only
    // the polygon's own area has changed.
    NRECT refresh = OnCanvas(s.mask, p);
    if (mode == TSelectMode::New)
        refresh.Union(before);
    EditRefreshSelectionRect(frame.Document(), s, refresh.x, refresh.y, refresh.width, refresh.height);
    BuildSelectionOutline(s.ants, s.mask);
    // Swapping with a temporary gives the memory back, which clear() alone would keep.
    PointList().swap(points.points);
}

} // namespace kiln
