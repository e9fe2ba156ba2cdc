#pragma once
#include <string_view>

namespace kiln {

// The file types the program offers, by lower-case extension with its dot.
// File > Save may write over a file of a saveable type; the recent-file
// menu opens only openable types.
bool IsSaveableExtension(std::string_view extension);
bool IsOpenableExtension(std::string_view extension);

} // namespace kiln
