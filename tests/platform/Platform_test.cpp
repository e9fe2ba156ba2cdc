#include "platform/Clock.h"
#include "platform/KeyState.h"
#include "platform/Random.h"
#include "platform_qt/KeyStateFilter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <gtest/gtest.h>

namespace kiln {
namespace {

uint32_t g_fakeNow = 0;
uint32_t FakeClock()
{
    return g_fakeNow;
}

TEST(Clock, WrapsAndCanBeReplaced)
{
    g_fakeNow = 0xFFFFFFF0u;
    SetTickSource(&FakeClock);
    const uint32_t start = GetTickMs();
    g_fakeNow += 0x20; // wraps past zero
    EXPECT_EQ(GetTickMs() - start, 0x20u);
    SetTickSource(nullptr);
    const uint32_t a = GetTickMs();
    EXPECT_LE(GetTickMs() - a, 1000u);
}

TEST(Random, StaysInRangeAndRepeatsAfterSeeding)
{
    SeedRandom(12345);
    int first[8];
    bool sawHigh = false, sawLow = false;
    for (int& v : first)
        v = Random();
    for (int i = 0; i < 100000; ++i) {
        const int v = Random();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, kRandomMax);
        sawHigh |= v > 32000;
        sawLow |= v < 700;
    }
    EXPECT_TRUE(sawHigh && sawLow);
    SeedRandom(12345);
    for (int v : first)
        EXPECT_EQ(Random(), v);
}

// Worked from the rule by hand: state = state x 22695477 + 1 (mod 2^32),
// value = bits 16..30. Seed 0: state 1 gives 0, discarded; then
// 1 x 22695477 + 1 = 22695478 = 346 x 65536 + 20022 gives 346.
TEST(Random, FirstDrawsAfterSeedingFollowTheRule)
{
    struct Case {
        uint32_t seed;
        // A seed whose discarded draw leaves the state at `seed`, so the
        // draw that seeding `seed` throws away shows up first after it.
        uint32_t seedBefore;
        int discarded;
        int draws[3];
    };
    const Case cases[] = {
        { 0, 3604671459u, 0, { 346, 130, 10982 } },
        { 1, 0, 346, { 130, 10982, 1090 } },
        { 12345, 4091663960u, 15301, { 24996, 10921, 23577 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        SeedRandom(c.seed);
        for (int v : c.draws)
            EXPECT_EQ(Random(), v);
        SeedRandom(c.seedBefore);
        EXPECT_EQ(Random(), c.discarded);
        EXPECT_EQ(Random(), c.draws[0]);
        // A private sequence of the seed matches without moving the shared one.
        SeedRandom(c.seed);
        RandomSequence own(c.seed);
        for (int v : c.draws)
            EXPECT_EQ(own.Next(), v);
        EXPECT_EQ(Random(), c.draws[0]);
    }
}

TEST(KeyState, TableIgnoresCodesOutsideIt)
{
    ClearKeyState();
    SetKeyDown(VK_SHIFT, true);
    EXPECT_TRUE(IsKeyDown(VK_SHIFT));
    SetKeyDown(-1, true);
    SetKeyDown(256, true);
    EXPECT_FALSE(IsKeyDown(-1));
    EXPECT_FALSE(IsKeyDown(256));
    ClearKeyState();
    EXPECT_FALSE(IsKeyDown(VK_SHIFT));
}

TEST(KeyState, FilterTracksPressAndReleaseButNotRepeats)
{
    int argc = 1;
    char name[] = "platform_tests";
    char* argv[] = { name, nullptr };
    QApplication app(argc, argv);
    KeyStateFilter filter;
    QWidget target;
    target.installEventFilter(&filter);
    ClearKeyState();

    QKeyEvent press(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier);
    QApplication::sendEvent(&target, &press);
    EXPECT_TRUE(IsKeyDown('Z'));

    QKeyEvent repeatRelease(QEvent::KeyRelease, Qt::Key_Z, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(&target, &repeatRelease);
    EXPECT_TRUE(IsKeyDown('Z'));

    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Z, Qt::NoModifier);
    QApplication::sendEvent(&target, &release);
    EXPECT_FALSE(IsKeyDown('Z'));

    // A shortcut takes the press of its key: only the override request
    // shows it, and the key is held until its release.
    QKeyEvent taken(QEvent::ShortcutOverride, Qt::Key_G, Qt::ControlModifier);
    QApplication::sendEvent(&target, &taken);
    EXPECT_TRUE(IsKeyDown('G'));
    EXPECT_FALSE(IsKeyDown('Z'));
    QKeyEvent takenRelease(QEvent::KeyRelease, Qt::Key_G, Qt::ControlModifier);
    QApplication::sendEvent(&target, &takenRelease);
    EXPECT_FALSE(IsKeyDown('G'));
}

// A key event whose own modifier flags disagree with the table shows that
// releases went missing: the table is read again (the modifiers as the
// window system has them, every other key up) before the event counts.
TEST(KeyState, FilterReadsTheKeyboardAgainWhenAnEventsModifiersDisagree)
{
    int argc = 1;
    char name[] = "platform_tests";
    char* argv[] = { name, nullptr };
    QApplication app(argc, argv);
    KeyStateFilter filter;
    QWidget target;
    target.installEventFilter(&filter);
    const auto send = [&target](QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent event(type, key, modifiers);
        QApplication::sendEvent(&target, &event);
    };
    ClearKeyState();
    // Ctrl+N whose two releases were lost.
    send(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);
    send(QEvent::ShortcutOverride, Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(IsKeyDown(VK_CONTROL));
    ASSERT_TRUE(IsKeyDown('N'));
    // Ctrl's own press may carry its flag or not: no disagreement.
    send(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_TRUE(IsKeyDown('N'));
    // Shift with Ctrl held agrees too.
    send(QEvent::KeyPress, Qt::Key_Shift, Qt::ControlModifier);
    EXPECT_TRUE(IsKeyDown('N'));
    EXPECT_TRUE(IsKeyDown(VK_SHIFT));
    send(QEvent::KeyRelease, Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(IsKeyDown('N'));
    // B without Ctrl: Ctrl and N are up, B is down.
    send(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier);
    EXPECT_FALSE(IsKeyDown(VK_CONTROL));
    EXPECT_FALSE(IsKeyDown('N'));
    EXPECT_TRUE(IsKeyDown('B'));
    EXPECT_FALSE(NoListedKeyDown());
    send(QEvent::KeyRelease, Qt::Key_B, Qt::NoModifier);
    EXPECT_TRUE(NoListedKeyDown());
}

TEST(KeyState, QtKeysMapToVirtualKeys)
{
    struct Case {
        int qt;
        int vk;
    } cases[] = {
        { Qt::Key_A, 'A' },
        { Qt::Key_9, '9' },
        { Qt::Key_F1, 0x70 },
        { Qt::Key_F12, 0x7B },
        { Qt::Key_Shift, VK_SHIFT },
        { Qt::Key_Control, VK_CONTROL },
        { Qt::Key_Alt, VK_MENU },
        { Qt::Key_Space, VK_SPACE },
        { Qt::Key_Enter, VK_RETURN },
        { Qt::Key_Delete, VK_DELETE },
        { Qt::Key_Muhenkan, VK_NONCONVERT },
        { Qt::Key_Plus, VK_OEM_PLUS },
        { Qt::Key_Minus, VK_OEM_MINUS },
        { Qt::Key_Clear, VK_CLEAR },
        { Qt::Key_Equal, VK_OEM_PLUS },
        { Qt::Key_unknown, -1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(QtKeyToVirtualKey(c.qt), c.vk) << c.qt;
    EXPECT_EQ(QtKeyToVirtualKey(Qt::Key_Plus, Qt::KeypadModifier), VK_ADD);
    EXPECT_EQ(QtKeyToVirtualKey(Qt::Key_Minus, Qt::KeypadModifier | Qt::ControlModifier), VK_SUBTRACT);
    EXPECT_EQ(QtKeyToVirtualKey(Qt::Key_0, Qt::KeypadModifier), 0x60);
    EXPECT_EQ(QtKeyToVirtualKey(Qt::Key_5, Qt::KeypadModifier), 0x65);
    EXPECT_EQ(QtKeyToVirtualKey(Qt::Key_9, Qt::KeypadModifier | Qt::ShiftModifier), 0x69);
    EXPECT_EQ(QtKeyToVirtualKey(Qt::Key_Asterisk, Qt::KeypadModifier), 0x6A);
    // Held with Shift, a key keeps its own code.
    EXPECT_EQ(QtKeyToVirtualKey(Qt::Key_Exclam, Qt::ShiftModifier), '1');
    EXPECT_EQ(QtKeyToVirtualKey(Qt::Key_ParenRight, Qt::ShiftModifier), '0');
    EXPECT_EQ(QtKeyToVirtualKey(Qt::Key_Asterisk, Qt::ShiftModifier), '8');
    EXPECT_EQ(QtKeyToVirtualKey(Qt::Key_BraceLeft, Qt::ShiftModifier), 0xDB);
    EXPECT_EQ(QtKeyToVirtualKey(Qt::Key_BraceRight, Qt::ShiftModifier), 0xDD);
}

TEST(KeyState, FilterTellsKeypadPlusFromMainPlus)
{
    int argc = 1;
    char name[] = "platform_tests";
    char* argv[] = { name, nullptr };
    QApplication app(argc, argv);
    KeyStateFilter filter;
    QWidget target;
    target.installEventFilter(&filter);
    ClearKeyState();

    QKeyEvent keypadPlus(QEvent::KeyPress, Qt::Key_Plus, Qt::KeypadModifier | Qt::ControlModifier);
    QApplication::sendEvent(&target, &keypadPlus);
    EXPECT_TRUE(IsKeyDown(VK_ADD));
    EXPECT_FALSE(IsKeyDown(VK_OEM_PLUS));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Plus, Qt::KeypadModifier);
    QApplication::sendEvent(&target, &release);
    EXPECT_FALSE(IsKeyDown(VK_ADD));
}

} // namespace
} // namespace kiln
