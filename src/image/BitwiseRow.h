#pragma once
#include <cstdint>

namespace kiln {

// The bitwise operations the 8- and 32-bit images share, over n pixels:
// kind 0 and, 1 or, 2 xor with value, 3 not. False, with nothing changed,
// for any other kind. One plain loop per kind, so each vectorises.
template <typename T> bool ApplyBitwiseRow(T* p, int32_t n, int kind, T value)
{
    switch (kind) {
    case 0:
        for (int32_t i = 0; i < n; ++i)
            p[i] &= value;
        return true;
    case 1:
        for (int32_t i = 0; i < n; ++i)
            p[i] |= value;
        return true;
    case 2:
        for (int32_t i = 0; i < n; ++i)
            p[i] ^= value;
        return true;
    case 3:
        for (int32_t i = 0; i < n; ++i)
            p[i] = static_cast<T>(~p[i]);
        return true;
    default:
        return false;
    }
}

} // namespace kiln
