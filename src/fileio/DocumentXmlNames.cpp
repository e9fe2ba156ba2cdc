/*
 * Translates layer codes to the words of the document XML and back. A code is the position of its
 * word in a table, and FindName searches both plain word lists and tables whose rows carry a word.
 * What a miss means is left to the parsers: blend and anti-alias names fall back to 0, while an
 * unknown layer kind stays empty.
 */
#include "fileio/DocumentXmlNames.h"

#include <array>
#include <type_traits>

#include "engine/TLayerBlendMode.h"
#include "engine/TLayerKind.h"
#include "util/NumberParse.h"

namespace kiln {

namespace {

// The position is the stored code, so "off" at 2 reads back as 2; reordering the words would
// change what existing files mean.
constexpr std::array<std::string_view, 3> kAntiAlias = { "each", "on", "off" };

// The position of name in a table of names or of rows with a word.
template <class Table> std::optional<uint8_t> FindName(const Table& table, std::string_view name)
{
    for (size_t i = 0; i < table.size(); ++i) {
        std::string_view word;
        if constexpr (std::is_same_v<typename Table::value_type, std::string_view>)
            word = table[i];
        else
            word = table[i].word;
        if (word == name)
            return static_cast<uint8_t>(i);
    }
    return std::nullopt;
}

} // namespace

std::string BlendModeName(uint8_t mode)
{
    return std::string(GetLayerBlendInfo(static_cast<TLayerBlendMode>(mode)).word);
}

uint8_t ParseBlendModeName(std::string_view name)
{
    return FindName(kLayerBlendModes, name).value_or(0);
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
    return kind < kLayerKindWords.size() ? std::string(kLayerKindWords[kind]) : std::string();
}

std::optional<uint8_t> ParseLayerKindName(std::string_view name)
{
    return FindName(kLayerKindWords, name);
}

std::optional<int32_t> StringToIntOr(std::string_view text, int32_t fallback)
{
    if (text.empty())
        return fallback;
    return StringToInt(text);
}

} // namespace kiln
