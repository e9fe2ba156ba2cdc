#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kiln {

// The names the document XML part gives to codes, and the number reading
// its layer attributes share. Matching is exact and case-sensitive.

// 0 "normal", 1 "mul", 2 "add", 3 "inverse"; other codes are written as
// "normal", other texts read as 0.
std::string BlendModeName(uint8_t mode);
uint8_t ParseBlendModeName(std::string_view name);

// Anti-aliasing of a vector layer: 0 "each" (the objects decide), 1 "on",
// 2 "off"; other codes are written as "each", other texts read as 0.
std::string AntiAliasName(uint8_t mode);
uint8_t ParseAntiAliasName(std::string_view name);

// Layer kinds 0 (1 bit), 1 (8 bits), 2 (32 bits), 3 (vector) as "1bpp",
// "8bpp", "32bpp", "vector". Parsing gives nothing for any other text.
std::string LayerKindName(uint8_t kind);
std::optional<uint8_t> ParseLayerKindName(std::string_view name);

// fallback for the empty text; otherwise the whole text as a decimal
// integer, or nothing when it is not one.
std::optional<int32_t> StringToIntOr(std::string_view text, int32_t fallback);

} // namespace kiln
