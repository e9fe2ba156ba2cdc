#pragma once

namespace kiln {

// Key state by the program's key codes, which are the Windows virtual-key
// codes (0..255) that shortcut.xml stores. The windowed layer keeps the table
// current from key events and clears it when the application loses focus;
// tools only ask.
constexpr int kKeyCount = 256;

// Key codes the program tests by name.
enum VirtualKey : int {
    VK_LBUTTON = 0x01,
    VK_RBUTTON = 0x02,
    VK_MBUTTON = 0x04,
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_DELETE = 0x2E,
};

// True while the key is held; codes outside 0..255 are never down.
bool IsKeyDown(int key);

void SetKeyDown(int key, bool down);
void ClearKeyState();

} // namespace kiln
