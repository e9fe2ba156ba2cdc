#include "charset/utf8_sequence.h"

namespace babel {

namespace {

// Smallest code point that needs a sequence of each length; anything below is
// an overlong form (C0 AF would otherwise smuggle in a "/").
constexpr std::uint32_t shortest_form_minimum[5] = {0, 0, 0x80, 0x800, 0x10000};

} // namespace

utf8_decoded decode_utf8_sequence(const unsigned char* s, std::int32_t len)
{
    std::uint32_t c = s[0] & utf8_lead_mask[len];
    for (std::int32_t k = 1; k < len; ++k) {
        if ((s[k] & 0xC0) != 0x80)
            return {0, static_cast<std::uint32_t>(k), false};
        c = (c << 6) | (s[k] & 0x3F);
    }
    const auto whole = static_cast<std::uint32_t>(len);
    if (len > 4 || c < shortest_form_minimum[len] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        return {0, whole, false};
    return {c, whole, true};
}

bool is_valid_utf8(std::string_view text)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        if (s[i] < 0x80) {
            ++i;
            continue;
        }
        const std::int32_t len = utf8_sequence_length[s[i]];
        if (len == 0 || static_cast<std::size_t>(len) > n - i)
            return false;
        if (!decode_utf8_sequence(s + i, len).valid)
            return false;
        i += static_cast<std::size_t>(len);
    }
    return true;
}

} // namespace babel
