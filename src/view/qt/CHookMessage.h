#pragma once
#include <QObject>
#include <QPointer>

class QWidget;

namespace kiln {

// Sends the key and wheel events of one control to its owner window
// instead, so that the window's keys keep working while that control has
// the focus. An event filter on the control: Unhook, or destroying the
// hook, gives the control its events back.
class CHookMessage : public QObject {
public:
    enum Flags : int {
        kWheel = 1,
        kKeyDown = 2,
        kKeyUp = 4,
    };

    CHookMessage() = default;
    ~CHookMessage() override;
    CHookMessage(const CHookMessage&) = delete;
    CHookMessage& operator=(const CHookMessage&) = delete;

    // Replaces an earlier hook.
    void Hook(QWidget* owner, QWidget* control, int flags);
    void Unhook();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_owner;
    QPointer<QWidget> m_control;
    int m_flags = 0;
};

} // namespace kiln
