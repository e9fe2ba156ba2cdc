/*
 * Converts Shift_JIS to 7-bit JIS by way of the EUC-JP code of each pair. A step asks needs() for
 * its shift state before writing anything; on refusal it consumes nothing, the pass loop appends
 * the chunk and the escape, and the same character is tried again.
 */
#include "charset/sjis_to_jis_engine.h"

#include "charset/code_table.h"
#include "charset/jis_arithmetic.h"
#include "charset/lead_bytes.h"

namespace babel {

void sjis_to_jis_engine::translate()
{
    detail::run_passes(*this);
}

inline bool sjis_to_jis_engine::waits(const unsigned char* s, std::size_t pos, std::size_t end) const
{
    return sjis_character_is_cut(s, pos, end);
}

inline detail::step_result sjis_to_jis_engine::step(
    const unsigned char* s, std::size_t pos, std::size_t end, detail::chunk_buffer<char>& out)
{
    const unsigned char c = s[pos];
    if (!sjis_lead_byte[c]) {
        const bool kana = detail::is_halfwidth_kana(c);
        if (!needs(kana ? detail::jis_kana : detail::jis_ascii))
            return detail::stop_pass;
        // Katakana loses its high bit in the 7-bit set: 0xB1 is written as 0x31.
        out.put(static_cast<char>(kana ? c - 0x80 : c));
        return { 1, false };
    }
    if (pos + 1 == end)
        return detail::stop_pass;
    const unsigned char c2 = s[pos + 1];
    std::uint32_t euc = 0;
    std::size_t bad_length = 1;
    if (!detail::is_sjis_trail(c2))
        euc = 0;
    else if (detail::is_sjis_ibm_lead(c))
        euc = lookup(sjis_ibm_to_euc_table, (c << 8) | c2);
    else if (detail::is_sjis_user_defined_lead(c))
        bad_length = 2; // no JIS form: one "?" for the pair
    else
        euc = detail::sjis_pair_to_euc(c, c2);
    // Zero covers every bad pair. The single-byte state comes first, since a "?" in a two-byte
    // state would be read as half a character.
    if (!euc) {
        if (!needs(detail::jis_ascii))
            return detail::stop_pass;
        out.put_replacement();
        return { bad_length, false };
    }
    if (!needs(detail::jis_x0208))
        return detail::stop_pass;
    // Clearing the high bit of both bytes turns EUC-JP into JIS: 0xA4A2 goes out as 0x24 0x22.
    out.put(static_cast<char>((euc >> 8) & 0x7F));
    out.put(static_cast<char>(euc & 0x7F));
    return { 2, false };
}

} // namespace babel
