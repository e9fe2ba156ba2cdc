/*
 * Checks a text one sequence at a time and stops at the first bad one, using the decoder's own
 * rules.
 */
#include "charset/utf8_sequence.h"

namespace babel {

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
        // Must precede the decode, which may read len bytes; a sequence cut off by the end is
        // invalid.
        if (len == 0 || static_cast<std::size_t>(len) > n - i)
            return false;
        if (!decode_utf8_sequence(s + i, len).valid)
            return false;
        i += static_cast<std::size_t>(len);
    }
    return true;
}

} // namespace babel
