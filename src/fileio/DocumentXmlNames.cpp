#include "fileio/DocumentXmlNames.h"

#include <array>

#include "util/NumberParse.h"

namespace kiln {

namespace {

constexpr std::array<std::string_view, 4> kBlendModes = { "normal", "mul", "add", "inverse" };
constexpr std::array<std::string_view, 3> kAntiAlias = { "each", "on", "off" };
constexpr std::array<std::string_view, 4> kLayerKinds = { "1bpp", "8bpp", "32bpp", "vector" };

template <size_t N> std::optional<uint8_t> FindName(const std::array<std::string_view, N>& names, std::string_view name)
{
    for (size_t i = 0; i < N; ++i) {
        if (names[i] == name)
            return static_cast<uint8_t>(i);
    }
    return std::nullopt;
}

} // namespace

std::string BlendModeName(uint8_t mode)
{
    return std::string(kBlendModes[mode < kBlendModes.size() ? mode : 0]);
}

uint8_t ParseBlendModeName(std::string_view name)
{
    return FindName(kBlendModes, name).value_or(0);
}

std::string AntiAliasName(uint8_t mode)
{
    return std::string(kAntiAlias[mode < kAntiAlias.size() ? mode : 0]);
}

uint8_t ParseAntiAliasName(std::string_view name)
{
    return FindName(kAntiAlias, name).value_or(0);
}

std::string LayerKindName(uint8_t kind)
{
    return kind < kLayerKinds.size() ? std::string(kLayerKinds[kind]) : std::string();
}

std::optional<uint8_t> ParseLayerKindName(std::string_view name)
{
    return FindName(kLayerKinds, name);
}

std::optional<int32_t> StringToIntOr(std::string_view text, int32_t fallback)
{
    if (text.empty())
        return fallback;
    return StringToInt(text);
}

} // namespace kiln
