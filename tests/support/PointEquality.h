#pragma once
#include <ostream>

#include "util/CVector2.h"

namespace kiln {

// Points compared exactly and printed as (x, y), for test expectations on
// single points and point lists.
inline bool operator==(const CVector2<double>& a, const CVector2<double>& b)
{
    return a.x == b.x && a.y == b.y;
}

inline std::ostream& operator<<(std::ostream& out, const CVector2<double>& p)
{
    return out << "(" << p.x << ", " << p.y << ")";
}

} // namespace kiln
