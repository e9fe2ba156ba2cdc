// The pen tablet's reports as the live stroke's samples: which source feeds
// the stroke is UsesMouseSamples' choice; here a report becomes a sample
// with the pen's pressure and angles, and the pen's lift ends the stroke.
#include "input/CMangaEvent.h"

#include "brush/CBrushStroke.h"
#include "platform/CTablet.h"
#include "platform/Clock.h"
#include "toolstate/CMangaControl.h"
#include "view/CMangaView.h"

namespace kiln {

TChange CMangaEvent::TabletMessage(const TTabletEvent& report, double x, double y, bool& handled)
{
    if (!tablet || !tablet->open)
        return {};
    handled = tablet->HandleMessage(report);
    return handled ? AddTabletSample(x, y) : TChange();
}

TChange CMangaEvent::AddTabletSample(double x, double y)
{
    if (!tablet || !view || UsesMouseSamples() || TransformPreviewOn())
        return {};
    const CBrushStroke& stroke = control->stroke;
    const double pressure = tablet->pressure;
    double q = stroke.points.empty() ? 0.0 : pressure;
    if (!control->brushPressure)
        q = 1.0;
    const CVector2<double> steady = SteadySample({ x, y }, false);
    x = steady.x;
    y = steady.y;

    TStrokePoint sample;
    sample.pressure = q;
    sample.azimuth = tablet->azimuth;
    sample.altitude = tablet->altitude;
    sample.twist = tablet->twist;
    sample.time = GetTickMs();
    if (pressure == 0.0) {
        if (stroke.points.empty())
            return {};
        // EndStroke takes its point in window pixels, as the mouse release
        // gives it, and converts it itself.
        sample.x = x;
        sample.y = y;
        return EndStroke(sample);
    }
    const DPoint doc = view->ScreenToDoc(x, y);
    sample.x = doc.x;
    sample.y = doc.y;
    ContinueStroke(sample, false);
    return {};
}

} // namespace kiln
