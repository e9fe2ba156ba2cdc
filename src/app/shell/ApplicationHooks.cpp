/*
 * Links keys and pen reports to the active document and the current tool. The event filter hands
 * Alt and Space to the document's input handler and marks them in the key table itself, since an
 * event it consumes goes no further. The pen functions work from the state the tablet object
 * holds: one switches the tool and remembers the switch in the settings, the other turns a report
 * into status text.
 */
#include "app/shell/ApplicationHooks.h"

#include "app/document/TMDIChild.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/panels/layers/TFormLayer.h"
#include "app/panels/tools/TFormToolbar.h"
#include "app/shell/WindowCalls.h"
#include "engine/CMangaSystem.h"
#include "platform/CTablet.h"
#include "platform/Clock.h"
#include "platform/KeyState.h"
#include "util/MessageCatalogue.h"

#include <QGuiApplication>

#include <QKeyEvent>
#include <QWindowStateChangeEvent>
#include <cmath>

namespace kiln {

namespace {
constexpr int kMsgTabletInfo = 27;
constexpr int kMsgPenNotRecognised = 28;
} // namespace

// Being a child of the main window, the hook is deleted by Qt together with it.
ApplicationHooks::ApplicationHooks(TMainForm& main)
    : QObject(&main)
    , m_main(main)
{
}

bool ApplicationHooks::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::WindowStateChange && watched == &m_main) {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        // Only a restore counts: minimising, or going from normal to maximised, fails this test
        // and leaves the tablet alone.
        if ((change->oldState() & Qt::WindowMinimized) && !m_main.isMinimized()) {
            m_main.ReinitTablet();
            if (TMDIChild* window = ActiveDocumentWindow(m_main))
                window->input.Reset(true);
        }
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    // Each key event passes the filter once for every widget it is offered
    // to; the first (the focus widget) decides.
    if (!watched->isWidgetType())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Repeats of a held key pass on untouched, so only the first press and the real release are
    // acted on.
    if (key->isAutoRepeat())
        return false;
    TMDIChild* window = ActiveDocumentWindow(m_main);
    if (!window)
        return false;
    const bool alt = key->key() == Qt::Key_Alt;
    const bool space = key->key() == Qt::Key_Space;
    if (type == QEvent::KeyPress) {
        // The key table may not hold this very key yet.
        const bool altHeld = alt || (key->modifiers() & Qt::AltModifier) || IsKeyDown(VK_MENU);
        const bool spaceHeld = space || IsKeyDown(VK_SPACE);
        // The arriving key must be one of the pair and the other must be down already. With Space
        // held, pressing Alt passes; pressing R with both held does not.
        if (!(alt || space) || !altHeld || !spaceHeld)
            return false;
        // A consumed key never reaches the key-table filter.
        SetKeyDown(alt ? VK_MENU : VK_SPACE, true);
        Announce(m_main, window->input.KeyDown(alt ? VK_MENU : VK_SPACE), window);
        // Fetched after KeyDown, so that the cursor matches the state the key led to.
        window->ApplyCursor(window->input.GetCursorId());
        return true;
    }
    // A release exactly 400 ms after the press still passes on; one at 401 ms is taken. A release
    // of Space passes on however long it was held.
    if (!alt || GetTickMs() - window->altPressTime <= kLongAltMs)
        return false;
    SetKeyDown(VK_MENU, false);
    Announce(m_main, window->input.KeyUp(VK_MENU), window);
    window->ApplyCursor(window->input.GetCursorId());
    // The release taken here never reaches the layer panel's own key
    // handler, and its cursor shows what Alt does over a row.
    if (auto* layers = qobject_cast<TFormLayer*>(m_main.FindForm("FormLayer")))
        layers->UpdateCursor();
    return true;
}

void FollowPenEnd(TMainForm& main)
{
    auto* toolbar = qobject_cast<TFormToolbar*>(main.FindForm("FormToolbar"));
    if (!main.tablet || !toolbar)
        return;
    TMainWindowSettings& settings = main.settings;
    TMangaToolMode& tool = main.services.toolMode;
    const double altitude = main.tablet->altitude;
    // The way back does not look at tailMode or the mouse buttons, so an eraser taken earlier is
    // given up even if the setting was turned off meanwhile.
    if (settings.tailSwitched && altitude >= 0.0) {
        tool.Assign(toolbar->userToolMode);
        toolbar->RefreshTool();
        settings.tailSwitched = false;
    }
    const TMDIChild* window = ActiveDocumentWindow(main);
    // With a document open, a held button puts off the change to the eraser until a report comes
    // with no button down, so a stroke keeps its tool.
    const bool buttonHeld = window && QGuiApplication::mouseButtons() != Qt::NoButton;
    if (settings.tailMode == 1 && !settings.tailSwitched && !buttonHeld && altitude < 0.0) {
        if (main.system->quickMask) {
            tool.kind = TMangaToolMode::kSelect;
            tool.selectMode = kSelectEraserSub;
        } else {
            tool.kind = TMangaToolMode::kBrush;
            tool.brushMode = kEraserSub;
        }
        toolbar->ReselectTool();
        // Keeps further reports from the turned pen from selecting the eraser again, and tells the
        // branch above that there is a tool to return to.
        settings.tailSwitched = true;
    }
}

void TabletReportWithoutDocument(TMainForm& main, const TTabletEvent& report)
{
    CTablet* tablet = main.tablet.get();
    // HandleMessage runs before open is tested, so the tablet gets the report even when no text
    // follows.
    if (!tablet || !tablet->HandleMessage(report) || !tablet->open)
        return;
    QString text;
    if (tablet->inProximity) {
        // Rounds to the nearest whole number: a pressure of 0.5 shows as 512/1024.
        const auto whole = [](double v) { return QString::number(std::lround(v)); };
        text = QString::fromStdString(GetMessageText(kMsgTabletInfo)) + " : " + " p "
            + whole(tablet->pressure * kShownPressureMax) + "/" + QString::number(kShownPressureMax) + " x "
            + whole(tablet->x) + " y " + whole(tablet->y) + " alt " + QString::number(tablet->altitude, 'f', 3);
    } else {
        text = QString::fromStdString(GetMessageText(kMsgPenNotRecognised));
    }
    main.SetStatusText(1, text);
}

} // namespace kiln
