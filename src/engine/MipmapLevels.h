#pragma once
#include "image/CMipmapTile2.h"

namespace kiln {

// Makes every reduced level of target an exact copy of the same level of
// source (the bases are their owners' business). What target still owed is
// dropped, not done: every level is replaced.
template <class Base, class Level, int N>
void CopyMipmapLevels(CMipmapTile2<Base, Level, N>& target, const CMipmapTile2<Base, Level, N>& source)
{
    target.Clear();
    for (int k = 1; k <= N; ++k)
        target.Level(k)->Assign(*source.Level(k));
}

} // namespace kiln
