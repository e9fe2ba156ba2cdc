#pragma once
#include "image/CMipmapTile2.h"

namespace kiln {

// Makes every reduced level of target an exact copy of the same level of
// source (the bases are their owners' business).
template <class Base, class Level, int N>
void CopyMipmapLevels(CMipmapTile2<Base, Level, N>& target, const CMipmapTile2<Base, Level, N>& source)
{
    for (int k = 1; k <= N; ++k)
        target.Level(k)->Assign(*source.Level(k));
}

} // namespace kiln
