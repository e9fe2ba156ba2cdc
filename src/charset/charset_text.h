#pragma once
#include <string>
#include <string_view>

namespace babel {

// The two kinds of text the engines convert. Byte texts hold CP932, EUC-JP, JIS,
// ISO-2022-JP or UTF-8; bytes are always read as unsigned char. Wide texts hold
// UTF-16.
using byte_string = std::string;
using wide_string = std::u16string;

// What an unconvertible or unfinished character turns into: exactly one unit of
// the output's kind. Constant data, so no conversion can run before they exist.
inline constexpr std::string_view replacement_char = "?";
inline constexpr std::u16string_view replacement_wchar = u"?";
inline constexpr std::string_view empty_char = "";
inline constexpr std::u16string_view empty_wchar = u"";

// The replacement unit that matches a text's unit type.
template <class Unit> inline constexpr Unit replacement_unit = static_cast<Unit>(0x3F);

} // namespace babel
