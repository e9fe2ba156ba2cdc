#pragma once
#include <cstdint>

#include "input/CMangaEvent.h"
#include "platform/KeyState.h"

namespace kiln {

// A key as the window hands it on: the key table follows the key.
inline TChange PressKey(CMangaEvent& handler, uint16_t key)
{
    SetKeyDown(key, true);
    return handler.KeyDown(key);
}

inline TChange ReleaseKey(CMangaEvent& handler, uint16_t key)
{
    SetKeyDown(key, false);
    return handler.KeyUp(key);
}

} // namespace kiln
