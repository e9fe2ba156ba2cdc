// The stroke guides as the live stroke applies them: per sample, and to the
// whole stroke once its direction is known.
#include "input/CMangaEvent.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "input/IGuide3DSource.h"
#include "input/StrokeGuides.h"
#include "toolstate/CMangaControl.h"
#include "view/CMangaView.h"
#include "view/CMangaViewInfo.h"

namespace kiln {

namespace {

using Point = CVector2<double>;

} // namespace

// Stroke points are relative to the layer while guides work in document coordinates; adding this
// offset converts between them. Quick mask, or no active layer, gives zero.
Point CMangaEvent::StrokeOffset() const
{
    if (InQuickMask())
        return {};
    const CMangaEngine* engine = Engine();
    const CMangaLayer* layer = engine ? engine->GetActiveLayer() : nullptr;
    if (!layer)
        return {};
    return { double(layer->prop.ofsx), double(layer->prop.ofsy) };
}

// Takes and returns document coordinates. The guide is anchored at pressDoc, so that must still be
// the press that began this stroke.
Point CMangaEvent::GuideParallel(double x, double y) const
{
    return GuideParallelPoint(Guide(), pressDoc, { x, y });
}

Point CMangaEvent::GuideXY(double x, double y) const
{
    return GuideXYPoint(Guide(), pressDoc, { x, y });
}

Point CMangaEvent::Guide3D(double x, double y) const
{
    return Guide3DPoint(Guide(), pressDoc, { x, y });
}

// Rewrites each point in place and leaves its other fields alone. With a layer offset of 100, a
// point at 20 reaches apply as 120, and a result of 125 is stored as 25. The offset is read once,
// so the way in and the way back match.
template <typename Apply> void CMangaEvent::ConstrainStroke(CBrushStroke& stroke, Apply apply) const
{
    const Point offset = StrokeOffset();
    for (TStrokePoint& p : stroke.points) {
        const Point moved = apply(p.x + offset.x, p.y + offset.y);
        p.x = moved.x - offset.x;
        p.y = moved.y - offset.y;
    }
}

// Relies on the guide's direction being set: ChooseGuideDirection picks it first and then calls
// this for the points drawn so far.
void CMangaEvent::ConstrainStrokeParallel(CBrushStroke& stroke) const
{
    ConstrainStroke(stroke, [this](double x, double y) { return GuideParallel(x, y); });
}

void CMangaEvent::ConstrainStrokeXY(CBrushStroke& stroke) const
{
    ConstrainStroke(stroke, [this](double x, double y) { return GuideXY(x, y); });
}

void CMangaEvent::ConstrainStroke3D(CBrushStroke& stroke) const
{
    ConstrainStroke(stroke, [this](double x, double y) { return Guide3D(x, y); });
}

// Maps the curve as last drawn back to the document, undoing the mapping RulerScreenPoint makes.
// Without a view the list is empty.
std::vector<Point> CMangaEvent::CurveGuideDocPoints() const
{
    std::vector<Point> points;
    if (!view)
        return points;
    points.reserve(Guide().drawnCurve.size());
    const bool direct = view->IsDirectDisplay();
    for (const Point& q : Guide().drawnCurve)
        points.push_back(direct ? view->ScreenToDoc(q.x, q.y) : view->Info().ScreenToDocUnrotated(q.x, q.y));
    return points;
}

// Moves one new sample onto the guide in place. Radial, circle and curve guides act from the first
// sample; parallel, XY and 3D hold off until strokeRedrawn is set. With no matching mode the
// sample stays as it was.
void CMangaEvent::GuideSample(TStrokePoint& sample) const
{
    const CMangaAlign& guide = Guide();
    const Point offset = StrokeOffset();
    const Point p { sample.x + offset.x, sample.y + offset.y };
    Point moved = p;
    switch (guide.snapMode) {
    case kSnapParallel:
    case kSnapXY:
    case kSnap3D:
        // These wait for the stroke's direction; until then the sample is
        // drawn where it is.
        if (!strokeRedrawn)
            return;
        moved = guide.snapMode == kSnapParallel ? GuideParallel(p.x, p.y)
            : guide.snapMode == kSnapXY         ? GuideXY(p.x, p.y)
                                                : Guide3D(p.x, p.y);
        break;
    case kSnapRadial:
        moved = GuideRadialPoint(Guide(), pressDoc, p);
        break;
    case kSnapCircles:
        moved = GuideCirclePoint(Guide(), p);
        break;
    case kSnapCurve:
        // The curve is converted anew for each sample, so it matches the view's present mapping.
        moved = GuideCurvePoint(CurveGuideDocPoints(), p);
        break;
    default:
        return;
    }
    sample.x = moved.x - offset.x;
    sample.y = moved.y - offset.y;
}

// Fixes which way the guide runs from the stroke's first and last points, then moves the points
// already collected onto it. An empty stroke changes nothing, since it has no ends to compare.
void CMangaEvent::ChooseGuideDirection(CBrushStroke& stroke)
{
    if (stroke.points.empty())
        return;
    const TStrokePoint& first = stroke.points.front();
    const TStrokePoint& last = stroke.points.back();
    // The layer offset can be left out here, because shifting both ends equally does not change
    // the direction. It must be taken before the constraint, which rewrites these same points.
    const Point dir = StrokeDirection({ first.x, first.y }, { last.x, last.y });
    // Replaces the smoothed velocity MouseMove has built up; the next move carries on from this
    // value.
    screenVelocity = dir;
    switch (Guide().snapMode) {
    case kSnapParallel:
        ChooseParallelDirection(Guide(), dir);
        ConstrainStrokeParallel(stroke);
        break;
    case kSnapXY:
        ChooseAxisDirection(Guide(), dir);
        ConstrainStrokeXY(stroke);
        break;
    case kSnap3D: {
        const Point offset = StrokeOffset();
        // Unlike the direction, a position does need the layer offset to be in document
        // coordinates.
        const Point end { last.x + offset.x, last.y + offset.y };
        Point centre;
        // The middle of the window in document coordinates; without a view, centre keeps its
        // initial value.
        if (view)
            centre = view->ScreenToDoc(view->GetWidth() / 2, view->GetHeight() / 2);
        std::vector<TGuide3DObject> objects;
        const CMangaEngine* engine = Engine();
        // Without a source or an engine the list stays empty, and the direction is still chosen
        // from the remaining arguments.
        if (guide3DSource && engine)
            guide3DSource->Collect(*engine, objects);
        Choose3DDirection(Guide(), dir, end, centre, objects);
        ConstrainStroke3D(stroke);
        break;
    }
    default:
        break;
    }
}

} // namespace kiln
