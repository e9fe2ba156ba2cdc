/*
 * Re-encodes Shift_JIS text as EUC-JP, one character per step of the shared pass loop. Single
 * bytes are settled first; a pair then goes through the trail check, the IBM table and the
 * user-defined test before the layout arithmetic, which must see none of the pairs those tests
 * handle.
 */
#include "charset/sjis_to_euc_engine.h"

#include "charset/code_table.h"
#include "charset/jis_arithmetic.h"
#include "charset/lead_bytes.h"

namespace babel {

void sjis_to_euc_engine::translate()
{
    detail::run_passes(*this);
}

inline bool sjis_to_euc_engine::waits(const unsigned char* s, std::size_t pos, std::size_t end) const
{
    return sjis_character_is_cut(s, pos, end);
}

inline detail::step_result sjis_to_euc_engine::step(
    const unsigned char* s, std::size_t pos, std::size_t end, detail::chunk_buffer<char>& out)
{
    const unsigned char c = s[pos];
    if (!sjis_lead_byte[c]) {
        // EUC-JP marks half-width katakana with a prefix byte: 0xB1 becomes 0x8E 0xB1.
        if (detail::is_halfwidth_kana(c))
            out.put(static_cast<char>(0x8E));
        out.put(static_cast<char>(c));
        return { 1, false };
    }
    if (pos + 1 == end)
        return detail::stop_pass;
    const unsigned char c2 = s[pos + 1];
    if (!detail::is_sjis_trail(c2)) {
        out.put_replacement();
        return { 1, false };
    }
    if (detail::is_sjis_ibm_lead(c)) {
        // A zero from the lookup means there is no entry. The trail byte is then left for the next
        // step, which reads it as the start of a character.
        if (const std::uint32_t e = lookup(sjis_ibm_to_euc_table, (c << 8) | c2)) {
            detail::put_code_bytes(out, e);
            return { 2, false };
        }
        out.put_replacement();
        return { 1, false };
    }
    if (detail::is_sjis_user_defined_lead(c)) {
        // The arithmetic would give bytes 0xFF and 0x00-0x12 here: no EUC-JP at all.
        out.put_replacement();
        return { 2, false };
    }
    detail::put_code_bytes(out, detail::sjis_pair_to_euc(c, c2));
    return { 2, false };
}

} // namespace babel
