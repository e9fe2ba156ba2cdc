#pragma once
#include <QObject>

namespace kiln {

class TMainForm;
struct TTabletEvent;

// The main window's look at every event before it is delivered: Alt and
// Space held together are the view-rotation keys of the active document
// (the menu bar would take them otherwise), and a long Alt press ends as a
// key release of the document; a short Alt tap is left to the system. When
// the application comes back from being minimised the tablet is opened
// again and the active document's input handler starts afresh. Pen
// reports reach the document through the tablet's own route.
class ApplicationHooks : public QObject {
public:
    explicit ApplicationHooks(TMainForm& main);
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Alt held longer than this is the document's, not the menu bar's.
    static constexpr uint32_t kLongAltMs = 400;

private:
    TMainForm& m_main;
};

// After each pen report: with the eraser-end setting on, turning the pen
// round takes the eraser for the time being (the selection eraser while the
// selection pen is on), and turning it back returns to the user's tool.
void FollowPenEnd(TMainForm& main);

// A pen report while no document window is open stays with the tablet, and
// panel 1 of the status bar tells the pen's state: its pressure, position
// and altitude while it is near the tablet, else that no pen is seen. Qt
// hands the pressure as a fraction, so it shows on a scale of
// kShownPressureMax levels.
void TabletReportWithoutDocument(TMainForm& main, const TTabletEvent& report);
inline constexpr int kShownPressureMax = 1024;

} // namespace kiln
