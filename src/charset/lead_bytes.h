#pragma once
#include <array>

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

} // namespace babel
