#pragma once
#include <QObject>
#include <QString>
#include <cstdint>

namespace kiln {

// Requests to whichever panels answer them: not what changed in a page
// (DocumentNotifier says that) but a tick of a timer, a measurement to
// show or a preview to draw. A request nobody listens to does nothing, as a
// program without that panel would.
class PanelRequests : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // Panels that mark the entry under the pointer drop the mark once the
    // pointer has left them (a 100 ms check).
    void pointerLeaveCheck();
    // The modifier keys changed: lists that show what a click with them
    // would do under the pointer draw again.
    void modifierKeysChanged();
    // A frame of a view drag took ms; the drag ended and the read-out goes.
    void showFrameTime(uint32_t ms);
    void clearFrameTime();
    // The active layer's histogram was made anew once drawing paused; the
    // status text of the histogram read-out (empty clears it).
    void histogramUpdated();
    void histogramStatus(const QString& text);
    // The memory the pages hold may have changed.
    void memoryUseChanged();
    // The page's thumbnail made anew once the active layer has been quiet.
    void rebuildThumbnail();
    // The hover preview of a layer drawn again over the redrawn page, or
    // ended before the page moves under it.
    void drawLayerPreview();
    void endLayerPreview();
    // The colour-range window's preview built and drawn for the selection
    // the colour-range tool has just made.
    void colourRangePreview();
};

} // namespace kiln
