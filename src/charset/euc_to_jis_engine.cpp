/*
 * Turns EUC-JP bytes into 7-bit codes that depend on a shift state. For each character, step first
 * settles the state, length and validity, then asks whether the output is in that state, and only
 * then writes. A character that needs another state ends the pass before any of its bytes go out.
 */
#include "charset/euc_to_jis_engine.h"

#include "charset/jis_arithmetic.h"
#include "charset/lead_bytes.h"

namespace babel {

void euc_to_jis_engine::translate()
{
    detail::run_passes(*this);
}

inline bool euc_to_jis_engine::waits(const unsigned char* s, std::size_t pos, std::size_t end) const
{
    return euc_character_is_cut(s, pos, end);
}

inline detail::step_result euc_to_jis_engine::step(
    const unsigned char* s, std::size_t pos, std::size_t end, detail::chunk_buffer<char>& out)
{
    const unsigned char c = s[pos];
    std::int32_t state = detail::jis_ascii;
    std::size_t length = 1;
    bool bad = false;
    if (c == euc_x0212_prefix) {
        if (end - pos < 3)
            return detail::stop_pass;
        // Set before the validity test, so a malformed triple costs all three bytes and gives one
        // replacement.
        length = 3;
        bad = !detail::is_euc_byte(s[pos + 1]) || !detail::is_euc_byte(s[pos + 2]);
        state = detail::jis_x0212;
    } else if (euc_lead_byte[c]) {
        if (pos + 1 == end)
            return detail::stop_pass;
        const unsigned char c2 = s[pos + 1];
        if (c2 < 0x80) {
            bad = true; // costs only the lead byte
        } else if (c == euc_kana_prefix && detail::is_halfwidth_kana(c2)) {
            state = detail::jis_kana;
            length = 2;
        } else {
            // Lead bytes 0x90-0x9F, 0x8E before a non-kana byte and second bytes
            // outside 0xA1-0xFE would put control bytes into a two-byte state.
            bad = !detail::is_euc_byte(c) || !detail::is_euc_byte(c2);
            state = detail::jis_x0208;
            length = 2;
        }
    }
    // The replacement is a single-byte character; in a two-byte state it would be read as half of
    // a code.
    if (bad)
        state = detail::jis_ascii;
    if (!needs(state))
        return detail::stop_pass;
    if (bad) {
        out.put_replacement();
    } else if (state == detail::jis_ascii) {
        out.put(static_cast<char>(c));
    } else if (state == detail::jis_kana) {
        out.put(static_cast<char>(s[pos + 1] - 0x80));
    } else {
        // The 0x8F prefix is not written, because the shift state already names the character set.
        // For JIS X 0208, 0xA4 0xA2 becomes 0x24 0x22.
        const std::size_t first = state == detail::jis_x0212 ? pos + 1 : pos;
        out.put(static_cast<char>(s[first] & 0x7F));
        out.put(static_cast<char>(s[first + 1] & 0x7F));
    }
    return { length, false };
}

} // namespace babel
