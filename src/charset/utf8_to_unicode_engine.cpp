/*
 * Decodes UTF-8 to UTF-16 one sequence per step, driven by detail::run_passes. Each step reports
 * how many bytes it used, or stops the pass when the table gives the sequence more bytes than are
 * left.
 */
#include "charset/utf8_to_unicode_engine.h"

#include "charset/utf8_sequence.h"

namespace babel {

void utf8_to_unicode_engine::translate()
{
    detail::run_passes(*this);
}

inline bool utf8_to_unicode_engine::waits(const unsigned char* s, std::size_t pos, std::size_t end) const
{
    return static_cast<std::size_t>(utf8_sequence_length[s[pos]]) > end - pos;
}

inline detail::step_result utf8_to_unicode_engine::step(
    const unsigned char* s, std::size_t pos, std::size_t end, detail::chunk_buffer<char16_t>& out)
{
    const unsigned char b = s[pos];
    if (b < 0x80) {
        out.put(b);
        return { 1, false };
    }
    const std::int32_t len = utf8_sequence_length[b];
    if (len == 0) {
        out.put_replacement();
        return { 1, false };
    }
    if (static_cast<std::size_t>(len) > end - pos)
        return detail::stop_pass;
    const utf8_decoded d = decode_utf8_sequence(s + pos, len);
    if (!d.valid) {
        out.put_replacement();
    } else if (d.code <= 0xFFFF) {
        out.put(static_cast<char16_t>(d.code));
    } else {
        // U+1F600 leaves v = 0xF600: the top ten bits, 0x3D, give 0xD83D and the low ten, 0x200,
        // give 0xDE00.
        const std::uint32_t v = d.code - 0x10000;
        out.put(static_cast<char16_t>(0xD800 + (v >> 10)));
        out.put(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    }
    return { d.length, false };
}

} // namespace babel
