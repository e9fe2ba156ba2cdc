#pragma once
#include <array>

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
    VK_CLEAR = 0x0C,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12,
    VK_ESCAPE = 0x1B,
    VK_NONCONVERT = 0x1D,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    VK_ADD = 0x6B, // keypad plus
    VK_SUBTRACT = 0x6D, // keypad minus
    VK_F1 = 0x70,
    VK_F10 = 0x79,
    VK_OEM_PLUS = 0xBB,
    VK_OEM_MINUS = 0xBD,
};

// Which keys are held. The program has one, in the platform state
// (CPlatformState::keys), which the calls below read and write.
class CKeyTable {
public:
    // True while the key is held; codes outside 0..255 are never down.
    bool IsDown(int key) const { return InRange(key) && m_keys[static_cast<unsigned>(key)]; }
    void Set(int key, bool down)
    {
        if (InRange(key))
            m_keys[static_cast<unsigned>(key)] = down;
    }
    // No key held.
    void Reset() { m_keys.fill(false); }

private:
    static bool InRange(int key) { return key >= 0 && key < kKeyCount; }
    std::array<bool, kKeyCount> m_keys {};
};

// The program's key table.
bool IsKeyDown(int key);
void SetKeyDown(int key, bool down);
void ClearKeyState();

// Whether the system's key table holds none of the keys a tool reacts to
// (letters, digits, Back, Tab, Clear, Enter, Shift, Ctrl, Alt, Esc, Space,
// arrows, Insert, Delete, keypad plus and minus, Nonconvert, Page Up and
// Down, F1 to F10). When true, any key the history still holds down lost its
// release, and the handler clears the history.
bool NoListedKeyDown();

} // namespace kiln
