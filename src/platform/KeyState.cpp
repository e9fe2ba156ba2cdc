/*
 * Answers key questions from the one key table in the platform state, which drops codes outside
 * its range. NoListedKeyDown goes through its single keys and then its ranges, and stops at the
 * first key held.
 */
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

bool NoListedKeyDown()
{
    static constexpr int kSingles[] = {
        VK_BACK,
        VK_TAB,
        VK_CLEAR,
        VK_RETURN,
        VK_SHIFT,
        VK_CONTROL,
        VK_MENU,
        VK_ESCAPE,
        VK_SPACE,
        VK_INSERT,
        VK_DELETE,
        VK_ADD,
        VK_SUBTRACT,
        VK_NONCONVERT,
        VK_PRIOR,
        VK_NEXT,
    };
    struct Range {
        int first, last;
    };
    // Both ends are included, so VK_LEFT to VK_DOWN (0x25 to 0x28) also covers VK_UP and VK_RIGHT.
    // Letters and digits use their character codes.
    static constexpr Range kRanges[] = {
        { 'A', 'Z' },
        { '0', '9' },
        { VK_LEFT, VK_DOWN },
        { VK_F1, VK_F10 },
    };
    for (int key : kSingles)
        if (IsKeyDown(key))
            return false;
    for (const Range& r : kRanges)
        for (int key = r.first; key <= r.last; ++key)
            if (IsKeyDown(key))
                return false;
    return true;
}

} // namespace kiln
