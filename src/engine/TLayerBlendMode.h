#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "image/BltOp.h"

namespace kiln {

// How a layer reaches the layers below it. Stored as a byte that a file may
// fill with any value; every reader maps an unknown value like Normal.
enum class TLayerBlendMode : uint8_t {
    Normal = 0,
    Multiply = 1,
    Add = 2,
    Inverse = 3,
};

// One row per mode: its document word and the pixel operations that draw a
// layer of that mode onto an opaque and onto a transparent base.
struct TLayerBlendInfo {
    std::string_view word;
    BltOp opaqueOp;
    BltOp alphaOp;
};

inline constexpr std::array<TLayerBlendInfo, 4> kLayerBlendModes = { {
    { "normal", BltOp::Normal, BltOp::NormalAlpha },
    { "mul", BltOp::Multiply, BltOp::Multiply },
    { "add", BltOp::Add, BltOp::Add },
    { "inverse", BltOp::Inverse, BltOp::Inverse },
} };

inline constexpr const TLayerBlendInfo& GetLayerBlendInfo(TLayerBlendMode mode)
{
    const auto index = static_cast<uint8_t>(mode);
    return kLayerBlendModes[index < kLayerBlendModes.size() ? index : 0];
}

} // namespace kiln
