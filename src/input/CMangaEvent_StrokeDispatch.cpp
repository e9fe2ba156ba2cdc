// The stroke step of the document window's release, until the handler's
// full release dispatch takes it over; the press and move are the
// handler's own.
#include "input/CMangaEvent.h"

#include <cmath>

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "input/CMangaControl.h"
#include "input/TMangaToolMode.h"
#include "platform/Clock.h"
#include "util/SafeTrunc.h"
#include "view/CMangaView.h"
#include "view/CMangaViewInfo.h"

namespace kiln {

RefreshFlags CMangaEvent::StrokeRelease(int32_t x, int32_t y)
{
    if (!buttonHeld) {
        Reset(false);
        return 0;
    }
    RefreshFlags flags = 0;
    // With tablet samples the pen lift ends the stroke.
    const bool mouseSamples = !(TabletActive() && !UsesMouseSamples());
    if (strokeStarted && mouseSamples) {
        TStrokePoint release;
        release.x = x;
        release.y = y;
        release.pressure = 1.0;
        release.altitude = button == 1 ? -1.0 : 0.0;
        release.time = GetTickMs();
        flags |= EndStroke(release);
    }
    // A key release lost to another window would leave a key mode stuck.
    if (NoListedKeyDown()) {
        keys.Clear();
        keyMode = kKeyNone;
    }
    buttonHeld = false;
    button = 0;
    keyDuringStroke = false;
    zoomDragStepped = false;
    largeDab = false;
    return flags;
}

RefreshFlags CMangaEvent::MouseUp(uint8_t /*releaseButton*/, int32_t x, int32_t y)
{
    // TODO: the release steps of the selection, shape, object, fill and
    // view tools; only a stroke ends here.
    return StrokeRelease(x, y);
}

RefreshFlags CMangaEvent::DoubleClick()
{
    // TODO: the double-click steps of the path and object tools.
    return 0;
}

} // namespace kiln
