#include <gtest/gtest.h>

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QWidget>

#include <memory>

#include "support/QtTestSuite.h"
#include "view/qt/CHookMessage.h"

// A control's keys and wheel sent on to its window.

namespace kiln {
namespace {

// A widget that counts what reaches it, by kind.
class CountingWidget : public QWidget {
public:
    int keyPresses = 0;
    int keyReleases = 0;
    int wheels = 0;
    int inputs = 0;

protected:
    bool event(QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress:
            ++keyPresses;
            return true;
        case QEvent::KeyRelease:
            ++keyReleases;
            return true;
        case QEvent::Wheel:
            ++wheels;
            return true;
        case QEvent::InputMethod:
            ++inputs;
            return true;
        default:
            return QWidget::event(e);
        }
    }
};

class Hook : public test::QtTestSuite {
protected:
    // One of each event the filter decides about, sent to the control.
    void SendAll(QWidget& control)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a");
        QWheelEvent wheel(QPointF(1, 1), QPointF(1, 1), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        QInputMethodEvent text;
        text.setCommitString("a");
        for (QEvent* e : std::initializer_list<QEvent*> { &press, &release, &wheel, &text })
            QCoreApplication::sendEvent(&control, e);
    }
    CountingWidget owner;
    CountingWidget* control = new CountingWidget; // owned by `owner`
    void SetUp() override { control->setParent(&owner); }
};

TEST_F(Hook, WheelOnlyLeavesKeysWithTheControl)
{
    CHookMessage hook;
    hook.Hook(&owner, control, CHookMessage::kWheel);
    SendAll(*control);
    EXPECT_EQ(owner.wheels, 1);
    EXPECT_EQ(control->wheels, 0);
    EXPECT_EQ(control->keyPresses, 1);
    EXPECT_EQ(control->keyReleases, 1);
    EXPECT_EQ(owner.keyPresses, 0);
}

TEST_F(Hook, AllThreeSendKeysAndWheelToTheOwnerButNotTypedText)
{
    CHookMessage hook;
    hook.Hook(&owner, control, CHookMessage::kWheel | CHookMessage::kKeyDown | CHookMessage::kKeyUp);
    SendAll(*control);
    EXPECT_EQ(owner.keyPresses, 1);
    EXPECT_EQ(owner.keyReleases, 1);
    EXPECT_EQ(owner.wheels, 1);
    EXPECT_EQ(control->keyPresses + control->keyReleases + control->wheels, 0);
    // Text from an input method is the control's, as typed characters are.
    EXPECT_EQ(control->inputs, 1);
    EXPECT_EQ(owner.inputs, 0);
}

TEST_F(Hook, AfterTheHookGoesTheControlHasEverythingAgain)
{
    {
        CHookMessage never; // destroyed unhooked: changes nothing
    }
    {
        CHookMessage hook;
        hook.Hook(&owner, control, 7);
    }
    SendAll(*control);
    EXPECT_EQ(control->keyPresses, 1);
    EXPECT_EQ(control->keyReleases, 1);
    EXPECT_EQ(control->wheels, 1);
    EXPECT_EQ(owner.keyPresses + owner.keyReleases + owner.wheels, 0);

    // A hook that outlives its control lets go quietly.
    auto hook = std::make_unique<CHookMessage>();
    hook->Hook(&owner, control, 7);
    delete control;
    control = nullptr;
    hook.reset();
}

} // namespace
} // namespace kiln
