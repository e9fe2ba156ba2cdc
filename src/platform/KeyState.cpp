#include "platform/KeyState.h"

#include "platform/CPlatformState.h"

namespace kiln {

bool IsKeyDown(int key)
{
    return Platform().keys.IsDown(key);
}

void SetKeyDown(int key, bool down)
{
    Platform().keys.Set(key, down);
}

void ClearKeyState()
{
    Platform().keys.Reset();
}

} // namespace kiln
