/*
 * Checks the named key tests of CMangaKeyState against the two sources they read. Most of them
 * look at the key history in a CKeySequence; TrueTests runs them all over one history and joins
 * the names that answer true, so a case also proves which tests stay false. The zoom and escape
 * tests read the live key table instead, which outlives a test and has to be cleared around each
 * use.
 */
#include "input/CMangaKeyState.h"

#include "input/CKeySequence.h"
#include "platform/KeyState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kiln {
namespace {

using Test = bool (CMangaKeyState::*)() const;
// Pairs a test with the name it has in the expected strings, so that a mismatch prints readable
// names rather than a row of booleans.
struct Named {
    const char* name;
    Test test;
};
// TrueTests joins names in this order, so the expected strings must keep to it. A test added here
// shows up in every case where it is true. NeverDown is in no expected string and so has to be
// false for all of them.
const Named kHistoryTests[] = {
    { "IsModifierOnly", &CMangaKeyState::IsModifierOnly },
    { "IsNoModifierCombo", &CMangaKeyState::IsNoModifierCombo },
    { "IsShiftOnly", &CMangaKeyState::IsShiftOnly },
    { "IsCtrlOnly", &CMangaKeyState::IsCtrlOnly },
    { "IsShiftCtrlOnly", &CMangaKeyState::IsShiftCtrlOnly },
    { "NeverDown", &CMangaKeyState::NeverDown },
    { "IsCtrlAltOnly", &CMangaKeyState::IsCtrlAltOnly },
    { "IsZOnly", &CMangaKeyState::IsZOnly },
    { "IsAOnly", &CMangaKeyState::IsAOnly },
    { "IsSpaceOnly", &CMangaKeyState::IsSpaceOnly },
    { "IsHandRotateKey", &CMangaKeyState::IsHandRotateKey },
    { "IsAltOnly", &CMangaKeyState::IsAltOnly },
    { "IsAltOnly2", &CMangaKeyState::IsAltOnly2 },
    { "IsCtrlAltSpaceOnly", &CMangaKeyState::IsCtrlAltSpaceOnly },
    { "IsCtrlSpaceOnly", &CMangaKeyState::IsCtrlSpaceOnly },
    { "IsShiftOnly2", &CMangaKeyState::IsShiftOnly2 },
};

// The names of the history tests that answer true for the keys held.
std::string TrueTests(const std::vector<uint16_t>& held)
{
    CKeySequence keys;
    for (uint16_t k : held)
        keys.KeyDown(k);
    const CMangaKeyState state(&keys);
    std::string names;
    // The separator goes in front of each name but the first, so no keys at all gives an empty
    // string only if no test is true, and there is no trailing space to match.
    for (const Named& t : kHistoryTests)
        if ((state.*t.test)())
            names += std::string(names.empty() ? "" : " ") + t.name;
    return names;
}

TEST(CMangaKeyState, ExactlyTheNamedKeys)
{
    struct Case {
        std::vector<uint16_t> held;
        const char* expected;
    };
    // With no keys both IsModifierOnly and IsNoModifierCombo are true; in every other row exactly
    // one of them is. Alt falls on the IsNoModifierCombo side, even alone or with Ctrl. The order
    // of pressing does not matter: Shift then Ctrl answers the same as Ctrl then Shift.
    const Case cases[] = {
        { {}, "IsModifierOnly IsNoModifierCombo" },
        { { VK_SHIFT }, "IsModifierOnly IsShiftOnly IsShiftOnly2" },
        { { VK_CONTROL }, "IsModifierOnly IsCtrlOnly" },
        { { VK_SHIFT, VK_CONTROL }, "IsModifierOnly IsShiftCtrlOnly" },
        { { VK_CONTROL, VK_SHIFT }, "IsModifierOnly IsShiftCtrlOnly" },
        { { VK_SHIFT, VK_CONTROL, 'A' }, "IsNoModifierCombo" },
        { { VK_CONTROL, VK_MENU }, "IsNoModifierCombo IsCtrlAltOnly" },
        { { VK_MENU, VK_CONTROL }, "IsNoModifierCombo IsCtrlAltOnly" },
        { { VK_SPACE }, "IsNoModifierCombo IsSpaceOnly" },
        { { VK_SPACE, VK_SHIFT }, "IsNoModifierCombo IsHandRotateKey" },
        { { VK_MENU, VK_SPACE }, "IsNoModifierCombo IsHandRotateKey" },
        { { VK_NONCONVERT }, "IsNoModifierCombo IsHandRotateKey" },
        { { VK_NONCONVERT, VK_SHIFT }, "IsNoModifierCombo" },
        { { VK_SPACE, VK_CONTROL }, "IsNoModifierCombo IsCtrlSpaceOnly" },
        { { VK_SPACE, VK_CONTROL, VK_MENU }, "IsNoModifierCombo IsCtrlAltSpaceOnly" },
        { { VK_SPACE, VK_CONTROL, VK_MENU, VK_SHIFT }, "IsNoModifierCombo" },
        { { VK_MENU }, "IsNoModifierCombo IsAltOnly IsAltOnly2" },
        { { 'Z' }, "IsNoModifierCombo IsZOnly" },
        { { 'Z', VK_SHIFT }, "IsNoModifierCombo" },
        { { 'A' }, "IsNoModifierCombo IsAOnly" },
        { { 'A', VK_SPACE }, "IsNoModifierCombo" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrueTests(c.held), c.expected) << "keys held: " << c.held.size();
}

TEST(CMangaKeyState, HistoryTestsIgnoreTheLiveKeyTable)
{
    ClearKeyState();
    // Shift is down in the table alone. The empty history must answer as if no key were held,
    // without IsShiftOnly.
    SetKeyDown(VK_SHIFT, true);
    EXPECT_EQ(TrueTests({}), "IsModifierOnly IsNoModifierCombo");
    // A key whose release never reached the history stays held in it.
    CKeySequence keys;
    keys.KeyDown(VK_SPACE);
    ClearKeyState();
    EXPECT_TRUE(CMangaKeyState(&keys).IsSpaceOnly());
}

TEST(CMangaKeyState, FixedKeysReadTheLiveTableAndAllowOtherKeys)
{
    struct Case {
        std::vector<int> down;
        bool zoomIn, zoomOut, escape;
    };
    // Ctrl with either plus key zooms in and Ctrl with either minus key zooms out. Extra keys do
    // not hinder it, unlike the history tests, but without Ctrl the same keys do nothing.
    const Case cases[] = {
        { {}, false, false, false },
        { { VK_CONTROL, VK_ADD }, true, false, false },
        { { VK_CONTROL, VK_OEM_PLUS, VK_SHIFT, VK_MENU }, true, false, false },
        { { VK_ADD }, false, false, false },
        { { VK_CONTROL, VK_SUBTRACT }, false, true, false },
        { { VK_CONTROL, VK_OEM_MINUS, VK_SPACE }, false, true, false },
        { { VK_OEM_MINUS }, false, false, false },
        { { VK_ESCAPE, VK_SHIFT }, false, false, true },
    };
    CKeySequence keys;
    keys.KeyDown('Q'); // the history plays no part
    const CMangaKeyState state(&keys);
    for (const Case& c : cases) {
        // Rows would add up without this: Ctrl left from an earlier row would turn the lone VK_ADD
        // into a zoom.
        ClearKeyState();
        for (int k : c.down)
            SetKeyDown(k, true);
        EXPECT_EQ(state.IsZoomInKeyDown(), c.zoomIn) << c.down.size();
        EXPECT_EQ(state.IsZoomOutKeyDown(), c.zoomOut) << c.down.size();
        EXPECT_EQ(state.IsEscapeDown(), c.escape) << c.down.size();
    }
    // Leaves no key down for later tests in the same process.
    ClearKeyState();
}

} // namespace
} // namespace kiln
