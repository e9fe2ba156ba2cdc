#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace kiln {

// Attribute and setting texts read as numbers, always in the C locale.
//
// The empty text reads as 0, so a missing attribute gives 0. Otherwise the
// whole text must be the number: an optional sign and decimal digits for an
// int (within 32 bits), the usual decimal notation with optional sign,
// fraction and exponent for a double ("2.54", "-1", "1e-3"). Spaces before or
// after, units, a comma for the point, "0x" prefixes and out-of-range values
// give nullopt; these functions never throw, so a reader decides for itself
// what a damaged number means (usually: keep the default).
std::optional<int32_t> StringToInt(std::string_view text);
std::optional<double> StringToDouble(std::string_view text);

} // namespace kiln
