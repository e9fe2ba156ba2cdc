/*
 * Answers each key question afresh from one of two sources: the recorded sequence behind keys_, or
 * IsKeyDown for zoom and Escape. The compound tests are built from the single ones, so a change to
 * the Shift or Ctrl test also changes IsModifierOnly and IsNoModifierCombo. No result is kept, so
 * two calls may differ once the keys change between them.
 */
#include "input/CMangaKeyState.h"

#include "input/CKeySequence.h"
#include "platform/KeyState.h"

namespace kiln {

namespace {
constexpr uint16_t kShift = VK_SHIFT;
constexpr uint16_t kCtrl = VK_CONTROL;
constexpr uint16_t kAlt = VK_MENU;
constexpr uint16_t kSpace = VK_SPACE;

bool CtrlWith(int keypadKey, int mainKey)
{
    return IsKeyDown(VK_CONTROL) && (IsKeyDown(keypadKey) || IsKeyDown(mainKey));
}
} // namespace

bool CMangaKeyState::IsModifierOnly() const
{
    return keys_->IsNoKeyDown() || IsShiftOnly() || IsCtrlOnly() || IsShiftCtrlOnly();
}

// This is not the opposite of IsModifierOnly: with no key down both are true. With A alone down
// this one is true and the other false.
bool CMangaKeyState::IsNoModifierCombo() const
{
    return !(IsShiftOnly() || IsCtrlOnly() || IsShiftCtrlOnly());
}

bool CMangaKeyState::IsShiftOnly() const
{
    return keys_->IsOnlyKeyDown(kShift);
}

bool CMangaKeyState::IsCtrlOnly() const
{
    return keys_->IsOnlyKeyDown(kCtrl);
}

bool CMangaKeyState::IsShiftCtrlOnly() const
{
    return keys_->MatchesKeys({ kShift, kCtrl });
}

bool CMangaKeyState::IsCtrlAltOnly() const
{
    return keys_->MatchesKeys({ kAlt, kCtrl });
}

bool CMangaKeyState::IsZOnly() const
{
    return keys_->IsOnlyKeyDown('Z');
}

bool CMangaKeyState::IsAOnly() const
{
    return keys_->IsOnlyKeyDown('A');
}

bool CMangaKeyState::IsSpaceOnly() const
{
    return keys_->IsOnlyKeyDown(kSpace);
}

// Any one of the three combinations is enough, but a further key held with it makes the answer
// false.
bool CMangaKeyState::IsHandRotateKey() const
{
    return keys_->IsOnlyKeyDown(VK_NONCONVERT) || keys_->MatchesKeys({ kSpace, kShift })
        || keys_->MatchesKeys({ kSpace, kAlt });
}

bool CMangaKeyState::IsAltOnly() const
{
    return keys_->IsOnlyKeyDown(kAlt);
}

bool CMangaKeyState::IsCtrlAltSpaceOnly() const
{
    return keys_->MatchesKeys({ kSpace, kCtrl, kAlt });
}

bool CMangaKeyState::IsCtrlSpaceOnly() const
{
    return keys_->MatchesKeys({ kSpace, kCtrl });
}

bool CMangaKeyState::IsZoomInKeyDown() const
{
    return CtrlWith(VK_ADD, VK_OEM_PLUS);
}

bool CMangaKeyState::IsZoomOutKeyDown() const
{
    return CtrlWith(VK_SUBTRACT, VK_OEM_MINUS);
}

bool CMangaKeyState::IsEscapeDown() const
{
    return IsKeyDown(VK_ESCAPE);
}

} // namespace kiln
