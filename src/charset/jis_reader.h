#pragma once
// The escape and shift handling shared by the readers of 7-bit JIS text.
#include <cstddef>
#include <cstdint>

#include "charset/jis_shift.h"
#include "charset/translate_passes.h"

namespace babel::detail {

// The text from pos is the start of ESC $ ( D that may still be completed.
inline bool is_cut_x0212_escape(const unsigned char* s, std::size_t pos, std::size_t end)
{
    return end - pos == 3 && s[pos] == jis_esc && s[pos + 1] == '$' && s[pos + 2] == '(';
}

// Wait test of the JIS to Shift_JIS and JIS to EUC-JP readers: half a two-byte
// character, or an escape sequence that may still be cut. A lone SO or SI is
// complete in any state; waiting on it would turn it into a replacement at the
// end of the text whenever a pass happened to start there.
inline bool jis_reader_waits(const unsigned char* s, std::size_t pos, std::size_t end, std::int32_t state)
{
    const std::size_t left = end - pos;
    return (left == 1 && (state == jis_x0208 || state == jis_x0212) && !is_jis_shift_byte(s[pos]))
        || (left < 3 && s[pos] == jis_esc) || is_cut_x0212_escape(s, pos, end);
}

// Reads an escape sequence, SO or SI at pos into state, ending the pass after
// it. Returns false when the byte at pos is none of these. An escape that is not
// recognised costs three bytes and leaves the state alone. A text cut inside
// ESC $ ( D waits for its last byte, so pieces convert like the whole text.
inline bool read_jis_control(
    const unsigned char* s, std::size_t pos, std::size_t end, std::int32_t& state, step_result& result)
{
    const unsigned char c = s[pos];
    if (is_jis_shift_byte(c)) {
        state = c == jis_so ? jis_ascii : jis_kana_si;
        result = { 1, true };
        return true;
    }
    if (c != jis_esc)
        return false;
    if (end - pos < 3 || is_cut_x0212_escape(s, pos, end)) {
        result = stop_pass;
        return true;
    }
    const unsigned char a = s[pos + 1], b = s[pos + 2];
    result = { 3, true };
    if (a == '(' && (b == 'B' || b == 'J'))
        state = jis_ascii;
    else if (a == '$' && b == 'B')
        state = jis_x0208;
    else if (a == '(' && b == 'I')
        state = jis_kana;
    else if (a == '$' && b == '(' && s[pos + 3] == 'D') {
        state = jis_x0212;
        result = { 4, true };
    }
    return true;
}

} // namespace babel::detail
