#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace kiln {

// What a layer holds. The numbers are the engine's own; the document file
// names the kinds by the words below (the undo store numbers depths the
// other way round and converts).
enum class TLayerKind : uint8_t {
    Bits1 = 0, // pixels1
    Bits8 = 1, // pixels8: coverage of the layer colour
    Bits32 = 2, // pixels32: 0xAARRGGBB
    Vector = 3, // vectors
};

// Document words by kind number.
inline constexpr std::array<std::string_view, 4> kLayerKindWords = { "1bpp", "8bpp", "32bpp", "vector" };

inline constexpr bool IsRasterKind(TLayerKind kind)
{
    return kind != TLayerKind::Vector;
}

} // namespace kiln
