#include "platform/KeyState.h"

#include <array>

namespace kiln {

namespace {
std::array<bool, kKeyCount> g_keys {};

bool InRange(int key)
{
    return key >= 0 && key < kKeyCount;
}
} // namespace

bool IsKeyDown(int key)
{
    return InRange(key) && g_keys[static_cast<unsigned>(key)];
}

void SetKeyDown(int key, bool down)
{
    if (InRange(key))
        g_keys[static_cast<unsigned>(key)] = down;
}

void ClearKeyState()
{
    g_keys.fill(false);
}

} // namespace kiln
