/*
 * Encodes UTF-16 as UTF-8, joining surrogate pairs on the way. Each step reads one unit, or two
 * for a pair, and writes one to four bytes, while waits() holds back a final high surrogate until
 * more input or flush() arrives.
 */
#include "charset/unicode_to_utf8_engine.h"

#include <cstdint>

namespace babel {

namespace {

bool is_high_surrogate(std::uint32_t u)
{
    return u >= 0xD800 && u <= 0xDBFF;
}
bool is_low_surrogate(std::uint32_t u)
{
    return u >= 0xDC00 && u <= 0xDFFF;
}

char byte(std::uint32_t v)
{
    return static_cast<char>(static_cast<unsigned char>(v));
}

} // namespace

void unicode_to_utf8_engine::translate()
{
    detail::run_passes(*this);
}

inline bool unicode_to_utf8_engine::waits(const char16_t* s, std::size_t pos, std::size_t end) const
{
    return end - pos == 1 && is_high_surrogate(s[pos]);
}

inline detail::step_result unicode_to_utf8_engine::step(
    const char16_t* s, std::size_t pos, std::size_t end, detail::chunk_buffer<char>& out)
{
    std::uint32_t c = s[pos];
    std::size_t used = 1;
    if (c < 0x80) {
        out.put(byte(c));
        return { 1, false };
    }
    if (is_high_surrogate(c)) {
        if (pos + 1 == end)
            return detail::stop_pass;
        const std::uint32_t low = s[pos + 1];
        // Without a low surrogate c and used stay as they are: the high one is encoded alone and
        // the next unit gets its own step.
        if (is_low_surrogate(low)) {
            // Each half carries ten bits: 0xD83D 0xDE00 gives 0xF400 + 0x200 + 0x10000 = 0x1F600.
            c = ((c - 0xD800) << 10) + (low - 0xDC00) + 0x10000;
            used = 2;
        }
    }
    // The branches write all bytes but the last, which is common to them: 0x3042 gives 0xE3 0x81,
    // then 0x82.
    if (c < 0x800) {
        out.put(byte(0xC0 | (c >> 6)));
    } else if (c < 0x10000) {
        out.put(byte(0xE0 | (c >> 12)));
        out.put(byte(0x80 | ((c >> 6) & 0x3F)));
    } else {
        out.put(byte(0xF0 | (c >> 18)));
        out.put(byte(0x80 | ((c >> 12) & 0x3F)));
        out.put(byte(0x80 | ((c >> 6) & 0x3F)));
    }
    out.put(byte(0x80 | (c & 0x3F)));
    return { used, false };
}

} // namespace babel
