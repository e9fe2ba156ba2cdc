/*
 * Holds the table of keyboard actions and the program-wide bindings, and tests whether an action's
 * keys are down. The action number ties it together: it indexes kShortcutActions as well as the
 * vkey and shift arrays. Defaults flow from the table into a TShortcutKeys, and IsShortcutPressed
 * compares the bindings with the live keyboard state on each call, keeping no state of its own.
 * The free functions apply the same operations to the one global ShortcutKeys.
 */
#include "shortcuts/TShortcutKeys.h"

#include <algorithm>

#include "platform/KeyState.h"

namespace kiln {

// An entry's position is its action number, so inserting or moving one renumbers the actions after
// it. shortcut.xml finds actions by id instead, so a changed id no longer matches bindings saved
// under the old one. Letters and digits serve as their own key codes: 'B' is 66 and '1' is 49.
const std::array<TShortcutAction, kShortcutActionCount> kShortcutActions = { {
    { "ToolBrush", 'B', false, "画笔工具", "Brush Tool" },
    { "ToolErase", 'E', false, "橡皮擦工具", "Eraser Tool" },
    { "ToolDot", 0, false, "点笔工具", "Dot Tool" },
    { "ToolStamp", 'S', false, "图章工具", "Stamp Tool" },
    { "ToolFillRect", 'N', false, "矩形工具", "Fill Rect Tool" },
    { "ToolFillEllipse", 0, false, "椭圆工具", "Fill Ellipse Tool" },
    { "ToolFillPolygon", 0, false, "多边形工具", "Fill Polygon Tool" },
    { "ToolFillLine", 0, false, "折线工具", "Fill Line Tool" },
    { "ToolFillFrame", 0, false, "画格工具", "Fill Frame Tool" },
    { "ToolFillRectFrame", 0, false, "矩形画格工具", "Fill RectFrame Tool" },
    { "ToolText", 'T', false, "文字工具", "Text Tool" },
    { "ToolObject", 'O', false, "物体操作工具", "Object Manipulate Tool" },
    { "ToolBucket", 'G', false, "油漆桶工具", "Bucket Tool" },
    { "ToolGrad", 0, false, "渐变工具", "Gradient Tool" },
    { "ToolMove", 'V', false, "移动工具", "Move Tool" },
    { "ToolRotate", 0, false, "旋转工具", "Rotate Tool" },
    { "ToolSelectRect", 'M', false, "矩形选框工具", "Select Rect Tool" },
    { "ToolSelectEllipse", 0, false, "椭圆选框工具", "Select Ellipse Tool" },
    { "ToolSelectPolygon", 0, false, "多边形选框工具", "Select Polygon Tool" },
    { "ToolSelectRope", 0, false, "套索工具", "Select Region Tool" },
    { "ToolSelectWand", 'W', false, "魔棒工具", "Auto Select Tool" },
    { "ToolSelectRange", 0, false, "色域选取工具", "Color Region Select Tool" },
    { "ToolSelectPen", 0, false, "选取笔工具", "Select Pen Tool" },
    { "ToolSelectErase", 0, false, "选区擦工具", "Select Erase Tool" },
    { "ToolSpoit", 'I', false, "吸管工具", "Eyedropper Tool" },
    { "ToolRuler", 0, false, "标尺工具", "Ruler Tool" },
    { "ToolHandMove", 'H', false, "抓手工具", "Hand Tool" },
    { "ToolHandRot", 'R', false, "旋转视图工具", "Hand Rotate Tool" },
    { "ToolZoomIn", 0, false, "放大工具", "ZoomIn Tool" },
    { "ToolZoomOut", 0, false, "缩小工具", "ZoomOut Tool" },
    { "ForeBGChange", 'X', false, "切换前景色/背景色", "Exchange Fore/BG Color" },
    { "ForeBGInit", 'D', false, "初始化前景色/背景色", "Init Fore/BG Color" },
    { "BeginSnap", 'Q', false, "开始对齐设置", "Begin Snap Setting" },
    { "BrushPrev", 219, false, "上一画笔", "Fore Brush" }, // [
    { "BrushNext", 221, false, "下一画笔", "Next Brush" }, // ]
    { "ViewRotRight90", VK_RIGHT, false, "向右旋转 90°", "Rotate View (90 deg right)" },
    { "ViewRotLeft90", VK_LEFT, false, "向左旋转 90°", "Rotate View (90 deg left)" },
    { "ViewRotRight15", VK_RIGHT, true, "向右旋转 15°", "Rotate View (15 deg right)" },
    { "ViewRotLeft15", VK_LEFT, true, "向左旋转 15°", "Rotate View (15 deg left)" },
    { "ViewRotReset", VK_UP, false, "复位旋转/翻转", "End Rotate/Mirror View" },
    { "ViewRotMirror", VK_DOWN, false, "翻转视图", "Mirror View" },
    { "ViewZoomIn", VK_PRIOR, false, "放大视图", "Zoom In" },
    { "ViewZoomOut", VK_NEXT, false, "缩小视图", "Zoom Out" },
    { "BrushInterpolate", 'C', false, "切换手抖修正", "Change Brush Collection" },
    // The digits of the main keyboard, not the keypad's.
    { "Snap0", '1', false, "对齐: 无", "Snap: None" },
    { "Snap1", '2', false, "对齐: 平行线/网格", "Snap: Parallel/Grid" },
    { "Snap2", '3', false, "对齐: 横竖/cm", "Snap: XY/cm" },
    { "Snap3", '4', false, "对齐: 3D 透视/mm", "Snap: 3D/mm" },
    { "Snap4", '5', false, "对齐: 放射线", "Snap: Radial" },
    { "Snap5", '6', false, "对齐: 同心圆", "Snap: Circle" },
    { "Snap6", '7', false, "对齐: 曲线", "Snap: Curve" },
    { "Undo", 0, false, "还原 (Undo)", "Undo" },
    { "Redo", 0, false, "重做 (Redo)", "Redo" },
} };

// Its constructor reads kShortcutActions, which is defined above it in the same file and is
// therefore ready by then.
TShortcutKeys ShortcutKeys;

TShortcutKeys::TShortcutKeys()
{
    SetDefaults();
}

// Afterwards IsShortcutPressed answers false for every action, because it rejects key 0 before
// looking at the keyboard.
void TShortcutKeys::Clear()
{
    vkey.fill(0);
    shift.fill(false);
}

// Overwrites both arrays entry by entry, so no Clear is needed first and no custom binding
// survives.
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

// Tests the cheap conditions first and polls the keyboard only for an action that has a key.
bool TShortcutKeys::IsShortcutPressed(int action) const
{
    // Must precede the conversion to size_t, which would turn -1 into a huge index.
    if (action < 0 || action >= kShortcutActionCount)
        return false;
    const size_t n = size_t(action);
    if (vkey[n] == 0)
        return false;
    // Shift has to match exactly, not merely be allowed. With the defaults, Right alone triggers
    // action 35 (90 degrees) and Shift+Right only action 37 (15 degrees), though both hold the
    // same key code.
    if (IsKeyDown(VK_SHIFT) != shift[n])
        return false;
    if (IsKeyDown(VK_SPACE) || IsKeyDown(VK_CONTROL) || IsKeyDown(VK_MENU))
        return false;
    // Going through uint32_t keeps the mask well defined for negative codes; a stored 0x10041
    // polls key 0x41, the letter A.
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

// Copies the bindings by value, so later changes to keys reach the program only through
// CopyShortcutsFrom.
void CopyShortcutsTo(TShortcutKeys& keys)
{
    ShortcutKeys.CopyTo(keys);
}

void CopyShortcutsFrom(const TShortcutKeys& keys)
{
    ShortcutKeys.CopyFrom(keys);
}

std::string ShortcutActionName(int8_t action)
{
    return action >= 0 && action < kShortcutActionCount ? kShortcutActions[size_t(action)].name : "";
}

std::string ShortcutActionEnglishName(int8_t action)
{
    return action >= 0 && action < kShortcutActionCount ? kShortcutActions[size_t(action)].englishName : "";
}

// Unlike the name functions, this one clamps instead of answering empty: -1 gives "ToolBrush" and
// 60 gives "Redo", each with its own binding. Both pointers are written unconditionally and must
// not be null.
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
