#pragma once
#include "brush/TStrokePoint.h"

#include <vector>

namespace kiln {

// One stroke's points, and a list of strokes (the history keeps these).
using TStroke = std::vector<TStrokePoint>;
using TStrokeList = std::vector<TStroke>;

} // namespace kiln
