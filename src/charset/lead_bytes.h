#pragma once
#include <array>
#include <cstddef>

namespace babel {

// Bytes that start a two-byte Shift_JIS (CP932) character.
inline constexpr std::array<bool, 256> sjis_lead_byte = [] {
    std::array<bool, 256> t {};
    for (int b = 0; b < 256; ++b)
        t[b] = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    return t;
}();

// Bytes that start a two-byte EUC-JP character. 0x8F (a three-byte JIS X 0212
// character) is handled on its own; 0x90-0x9F are included so that such a pair
// is consumed and replaced as one bad character.
inline constexpr std::array<bool, 256> euc_lead_byte = [] {
    std::array<bool, 256> t {};
    for (int b = 0; b < 256; ++b)
        t[b] = b == 0x8E || (b >= 0x90 && b <= 0x9F) || (b >= 0xA1 && b <= 0xFE);
    return t;
}();

// EUC-JP prefixes of a half-width katakana (two bytes) and a JIS X 0212
// character (three bytes).
inline constexpr unsigned char euc_kana_prefix = 0x8E;
inline constexpr unsigned char euc_x0212_prefix = 0x8F;

// The text from pos is a Shift_JIS lead byte whose trail byte has not come yet.
inline bool sjis_character_is_cut(const unsigned char* s, std::size_t pos, std::size_t end)
{
    return end - pos == 1 && sjis_lead_byte[s[pos]];
}

// The text from pos is the start of an EUC-JP character whose other bytes have
// not come yet.
inline bool euc_character_is_cut(const unsigned char* s, std::size_t pos, std::size_t end)
{
    return (end - pos == 1 && euc_lead_byte[s[pos]]) || (end - pos < 3 && s[pos] == euc_x0212_prefix);
}

} // namespace babel
