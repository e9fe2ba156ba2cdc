#include "platform_qt/KeyStateFilter.h"

#include "platform/KeyState.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>

namespace kiln {

int QtKeyToVirtualKey(int qtKey, Qt::KeyboardModifiers modifiers)
{
    if (modifiers.testFlag(Qt::KeypadModifier)) {
        if (qtKey == Qt::Key_Plus)
            return VK_ADD;
        if (qtKey == Qt::Key_Minus)
            return VK_SUBTRACT;
        if (qtKey == Qt::Key_Asterisk)
            return 0x6A;
        // The keypad digits have codes of their own, which shortcuts bind.
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
            return 0x60 + (qtKey - Qt::Key_0);
    }
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return 'A' + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return '0' + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 0x70 + (qtKey - Qt::Key_F1);
    // Qt names a key held with Shift after the character it types; the key
    // code is the key's own (US layout), so Shift+1 tests the 1 key.
    switch (qtKey) {
    case Qt::Key_Exclam:
        return '1';
    case Qt::Key_At:
        return '2';
    case Qt::Key_NumberSign:
        return '3';
    case Qt::Key_Dollar:
        return '4';
    case Qt::Key_Percent:
        return '5';
    case Qt::Key_AsciiCircum:
        return '6';
    case Qt::Key_Ampersand:
        return '7';
    case Qt::Key_Asterisk:
        return '8';
    case Qt::Key_ParenLeft:
        return '9';
    case Qt::Key_ParenRight:
        return '0';
    case Qt::Key_Underscore:
        return VK_OEM_MINUS;
    case Qt::Key_BraceLeft:
        return 0xDB;
    case Qt::Key_BraceRight:
        return 0xDD;
    case Qt::Key_Bar:
        return 0xDC;
    case Qt::Key_Colon:
        return 0xBA;
    case Qt::Key_QuoteDbl:
        return 0xDE;
    case Qt::Key_Less:
        return 0xBC;
    case Qt::Key_Greater:
        return 0xBE;
    case Qt::Key_Question:
        return 0xBF;
    case Qt::Key_AsciiTilde:
        return 0xC0;
    default:
        break;
    }
    switch (qtKey) {
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Clear:
        return VK_CLEAR;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    case Qt::Key_Pause:
        return 0x13;
    case Qt::Key_CapsLock:
        return 0x14;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Muhenkan:
        return VK_NONCONVERT;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return 0x23;
    case Qt::Key_Home:
        return 0x24;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    // One key carries "=" and "+"; Qt names it after the character typed.
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        return VK_OEM_PLUS;
    case Qt::Key_Comma:
        return 0xBC;
    case Qt::Key_Minus:
        return VK_OEM_MINUS;
    case Qt::Key_Period:
        return 0xBE;
    case Qt::Key_Slash:
        return 0xBF;
    case Qt::Key_QuoteLeft:
        return 0xC0;
    case Qt::Key_BracketLeft:
        return 0xDB;
    case Qt::Key_Backslash:
        return 0xDC;
    case Qt::Key_BracketRight:
        return 0xDD;
    case Qt::Key_Apostrophe:
        return 0xDE;
    case Qt::Key_Semicolon:
        return 0xBA;
    default:
        return -1;
    }
}

void ResyncKeyTable()
{
    // The window system answers for the modifiers only; any other key the
    // table holds lost its release or is let go soon, and counts as up.
    const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    ClearKeyState();
    SetKeyDown(VK_SHIFT, held.testFlag(Qt::ShiftModifier));
    SetKeyDown(VK_CONTROL, held.testFlag(Qt::ControlModifier));
    SetKeyDown(VK_MENU, held.testFlag(Qt::AltModifier));
}

namespace {

struct TModifierKey {
    int vk;
    Qt::KeyboardModifier flag;
};
constexpr TModifierKey kModifierKeys[] = {
    { VK_SHIFT, Qt::ShiftModifier },
    { VK_CONTROL, Qt::ControlModifier },
    { VK_MENU, Qt::AltModifier },
};

// The event's modifier flags say otherwise than the table for a modifier
// other than the event's own key (whose flag some window systems give as it
// was before the event, others as after).
bool ModifiersDisagree(const QKeyEvent& key, int vk)
{
    for (const TModifierKey& m : kModifierKeys)
        if (m.vk != vk && key.modifiers().testFlag(m.flag) != IsKeyDown(m.vk))
            return true;
    return false;
}

bool IsModalWindow(const QObject* watched)
{
    if (!watched->isWidgetType())
        return false;
    const auto* widget = static_cast<const QWidget*>(watched);
    return widget->isWindow() && widget->isModal();
}

} // namespace

bool KeyStateFilter::IsUnmarkedRepeat(const QKeyEvent& key) const
{
    return !key.isAutoRepeat() && key.timestamp() != 0 && key.timestamp() == releaseTime && key.key() == releasedKey;
}

bool KeyStateFilter::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    // A press that a shortcut takes arrives only as its override request;
    // its key is held all the same.
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->isAutoRepeat())
            break;
        const int vk = QtKeyToVirtualKey(key->key(), key->modifiers());
        if (ModifiersDisagree(*key, vk))
            ResyncKeyTable();
        const bool press = event->type() != QEvent::KeyRelease;
        if (vk >= 0)
            SetKeyDown(vk, press);
        if (!press) {
            releasedKey = key->key();
            releaseTime = key->timestamp();
            break;
        }
        if (!IsUnmarkedRepeat(*key))
            break;
        if (event->type() == QEvent::ShortcutOverride) {
            // Taken here, the press runs no shortcut; it comes back as a
            // key press, below.
            event->accept();
            return true;
        }
        // The press goes on as the repeat it is: a shortcut that repeats
        // runs, the widgets see a repeat.
        QKeyEvent repeat(QEvent::KeyPress, key->key(), key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
            key->nativeModifiers(), key->text(), true, key->count(), key->device());
        repeat.setTimestamp(key->timestamp());
        QCoreApplication::sendEvent(watched, &repeat);
        event->setAccepted(repeat.isAccepted());
        return true;
    }
    case QEvent::Hide:
        // Keys let go while a modal window was up went nowhere: the windows
        // it blocked drop their events.
        if (IsModalWindow(watched))
            ResyncKeyTable();
        break;
    case QEvent::WindowActivate:
        // Keys let go while another program, or a window blocked by a modal
        // one, had the keyboard.
        if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
            ResyncKeyTable();
        break;
    case QEvent::ApplicationStateChange:
        if (QApplication::applicationState() != Qt::ApplicationActive)
            ClearKeyState();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kiln
