#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace babel {

// UTF-8 sequence rules shared by the UTF-8 decoder and the validity check, so
// that "valid" means the same thing in both.

// Length of the sequence a first byte starts; 0 for a byte that cannot start one
// (continuation bytes 0x80-0xBF and 0xFE, 0xFF). Five- and six-byte leads keep
// their old lengths so that such a sequence is consumed whole as one bad one.
inline constexpr std::array<std::int32_t, 256> utf8_sequence_length = [] {
    std::array<std::int32_t, 256> t {};
    for (int b = 0; b < 256; ++b)
        t[b] = b < 0x80 ? 1
            : b < 0xC0  ? 0
            : b < 0xE0  ? 2
            : b < 0xF0  ? 3
            : b < 0xF8  ? 4
            : b < 0xFC  ? 5
            : b < 0xFE  ? 6
                        : 0;
    return t;
}();

// Bits of the first byte that belong to the code point, by sequence length.
inline constexpr std::array<std::uint32_t, 7> utf8_lead_mask = { 0x3F, 0x7F, 0x1F, 0x0F, 0x07, 0x03, 0x01 };

struct utf8_decoded {
    std::uint32_t code; // the code point when valid
    std::uint32_t length; // bytes that belong to this sequence, good or bad
    bool valid;
};

// Decodes the sequence at s whose first byte has table length len (1..6); all
// len bytes must be readable. A sequence is bad when a following byte is not a
// continuation byte (then only the bytes before it belong to the sequence, so a
// bad sequence never swallows an ASCII byte), when it is longer than four bytes,
// overlong, an encoded surrogate, or above U+10FFFF.
inline utf8_decoded decode_utf8_sequence(const unsigned char* s, std::int32_t len)
{
    // Smallest code point that needs a sequence of each length; anything below
    // is an overlong form (C0 AF would otherwise smuggle in a "/").
    constexpr std::uint32_t shortest_form_minimum[5] = { 0, 0, 0x80, 0x800, 0x10000 };
    std::uint32_t c = s[0] & utf8_lead_mask[len];
    for (std::int32_t k = 1; k < len; ++k) {
        if ((s[k] & 0xC0) != 0x80)
            return { 0, static_cast<std::uint32_t>(k), false };
        c = (c << 6) | (s[k] & 0x3F);
    }
    const auto whole = static_cast<std::uint32_t>(len);
    if (len > 4 || c < shortest_form_minimum[len] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        return { 0, whole, false };
    return { c, whole, true };
}

// True when text is well-formed UTF-8 (RFC 3629: no overlong forms, surrogates,
// values above U+10FFFF, stray or missing continuation bytes). The empty text is
// valid.
bool is_valid_utf8(std::string_view text);

} // namespace babel
