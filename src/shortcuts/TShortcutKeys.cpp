#include "shortcuts/TShortcutKeys.h"

#include <algorithm>

#include "platform/KeyState.h"

namespace kiln {

const std::array<TShortcutAction, kShortcutActionCount> kShortcutActions = { {
    { "ToolBrush", 'B', false },
    { "ToolErase", 'E', false },
    { "ToolDot", 0, false },
    { "ToolStamp", 'S', false },
    { "ToolFillRect", 'N', false },
    { "ToolFillEllipse", 0, false },
    { "ToolFillPolygon", 0, false },
    { "ToolFillLine", 0, false },
    { "ToolFillFrame", 0, false },
    { "ToolFillRectFrame", 0, false },
    { "ToolText", 'T', false },
    { "ToolObject", 'O', false },
    { "ToolBucket", 'G', false },
    { "ToolGrad", 0, false },
    { "ToolMove", 'V', false },
    { "ToolRotate", 0, false },
    { "ToolSelectRect", 'M', false },
    { "ToolSelectEllipse", 0, false },
    { "ToolSelectPolygon", 0, false },
    { "ToolSelectRope", 0, false },
    { "ToolSelectWand", 'W', false },
    { "ToolSelectRange", 0, false },
    { "ToolSelectPen", 0, false },
    { "ToolSelectErase", 0, false },
    { "ToolSpoit", 'I', false },
    { "ToolRuler", 0, false },
    { "ToolHandMove", 'H', false },
    { "ToolHandRot", 'R', false },
    { "ToolZoomIn", 0, false },
    { "ToolZoomOut", 0, false },
    { "ForeBGChange", 'X', false },
    { "ForeBGInit", 'D', false },
    { "BeginSnap", 'Q', false },
    { "BrushPrev", 219, false }, // [
    { "BrushNext", 221, false }, // ]
    { "ViewRotRight90", VK_RIGHT, false },
    { "ViewRotLeft90", VK_LEFT, false },
    { "ViewRotRight15", VK_RIGHT, true },
    { "ViewRotLeft15", VK_LEFT, true },
    { "ViewRotReset", VK_UP, false },
    { "ViewRotMirror", VK_DOWN, false },
    { "ViewZoomIn", VK_PRIOR, false },
    { "ViewZoomOut", VK_NEXT, false },
    { "BrushInterpolate", 'C', false },
    // The digits of the main keyboard, not the keypad's.
    { "Snap0", '1', false },
    { "Snap1", '2', false },
    { "Snap2", '3', false },
    { "Snap3", '4', false },
    { "Snap4", '5', false },
    { "Snap5", '6', false },
    { "Snap6", '7', false },
    { "Undo", 0, false },
    { "Redo", 0, false },
} };

TShortcutKeys ShortcutKeys;

TShortcutKeys::TShortcutKeys()
{
    SetDefaults();
}

void TShortcutKeys::Clear()
{
    vkey.fill(0);
    shift.fill(false);
}

void TShortcutKeys::SetDefaults()
{
    for (size_t i = 0; i < kShortcutActions.size(); ++i) {
        vkey[i] = kShortcutActions[i].defaultKey;
        shift[i] = kShortcutActions[i].defaultShift;
    }
}

void TShortcutKeys::CopyTo(TShortcutKeys& other) const
{
    other.vkey = vkey;
    other.shift = shift;
}

void TShortcutKeys::CopyFrom(const TShortcutKeys& other)
{
    other.CopyTo(*this);
}

bool TShortcutKeys::IsShortcutPressed(int action) const
{
    if (action < 0 || action >= kShortcutActionCount)
        return false;
    const size_t n = size_t(action);
    if (vkey[n] == 0)
        return false;
    if (IsKeyDown(VK_SHIFT) != shift[n])
        return false;
    if (IsKeyDown(VK_SPACE) || IsKeyDown(VK_CONTROL) || IsKeyDown(VK_MENU))
        return false;
    return IsKeyDown(int(uint32_t(vkey[n]) & 0xffffu));
}

void ClearShortcutKeys()
{
    ShortcutKeys.Clear();
}

void ResetShortcutKeys()
{
    ShortcutKeys.SetDefaults();
}

void CopyShortcutsTo(TShortcutKeys& keys)
{
    ShortcutKeys.CopyTo(keys);
}

void CopyShortcutsFrom(const TShortcutKeys& keys)
{
    ShortcutKeys.CopyFrom(keys);
}

std::string ShortcutActionId(int8_t action, int32_t* key, bool* shift)
{
    const size_t n = size_t(std::clamp<int>(action, 0, kShortcutActionCount - 1));
    *key = ShortcutKeys.vkey[n];
    *shift = ShortcutKeys.shift[n];
    return kShortcutActions[n].id;
}

bool IsShortcutPressed(int8_t action)
{
    return ShortcutKeys.IsShortcutPressed(action);
}

} // namespace kiln
