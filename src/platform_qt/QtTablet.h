#pragma once
#include <QObject>

#include <functional>

#include "platform/CTablet.h"

class QEvent;

namespace kiln {

// The pen tablet over Qt's tablet events. Installed as an application
// event filter, it sees every tablet report (proximity reports go to the
// application object, pen reports to the widget under the pen). While open
// it hands each report to `route` (the windowed layer sends it on to the
// active document's input handler, which updates the pen state) or, with no
// route, takes it in itself, and accepts the event so that Qt makes no mouse
// event of it. While closed, reports pass untouched and Qt's mouse events
// drive strokes.
class QtTablet : public QObject, public CTablet {
    Q_OBJECT
public:
    explicit QtTablet(QObject* parent = nullptr)
        : QObject(parent)
    {
    }

    std::function<void(const TTabletEvent&)> route;

    // A Qt tablet event in the program's terms; false for other events.
    static bool ToTabletEvent(const QEvent& event, TTabletEvent& out);

protected:
    bool StylusListed() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace kiln
