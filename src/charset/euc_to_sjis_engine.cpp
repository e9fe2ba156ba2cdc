/*
 * Converts EUC-JP to Shift_JIS one character per step, without any shift state. The tests run from
 * the special forms to the general one: three-byte characters, single bytes, katakana and the IBM
 * rows are settled first, so the arithmetic at the end sees only pairs within its range.
 */
#include "charset/euc_to_sjis_engine.h"

#include "charset/code_table.h"
#include "charset/jis_arithmetic.h"
#include "charset/lead_bytes.h"

namespace babel {

void euc_to_sjis_engine::translate()
{
    detail::run_passes(*this);
}

inline bool euc_to_sjis_engine::waits(const unsigned char* s, std::size_t pos, std::size_t end) const
{
    return euc_character_is_cut(s, pos, end);
}

inline detail::step_result euc_to_sjis_engine::step(
    const unsigned char* s, std::size_t pos, std::size_t end, detail::chunk_buffer<char>& out)
{
    const unsigned char c = s[pos];
    if (c == euc_x0212_prefix) {
        if (end - pos < 3)
            return detail::stop_pass;
        out.put_replacement();
        return { 3, false };
    }
    if (!euc_lead_byte[c]) {
        out.put(static_cast<char>(c));
        return { 1, false };
    }
    if (pos + 1 == end)
        return detail::stop_pass;
    const unsigned char c2 = s[pos + 1];
    // Shift_JIS holds these katakana as single bytes of the same value, so dropping the prefix is
    // the whole conversion.
    if (c == euc_kana_prefix && detail::is_halfwidth_kana(c2)) {
        out.put(static_cast<char>(c2));
        return { 2, false };
    }
    if (c2 < 0x80) {
        out.put_replacement();
        return { 1, false };
    }
    const std::uint32_t code = (c << 8) | c2;
    // Must come before the arithmetic, which would turn 0xF9A1 into 0xED40 instead of an IBM
    // extension code.
    if (detail::is_euc_ibm_row(code)) {
        if (const std::uint32_t sj = lookup(euc_to_sjis_ibm_table, code)) {
            detail::put_code_bytes(out, sj);
            return { 2, false };
        }
        out.put_replacement();
        return { 1, false };
    }
    if (!detail::is_euc_byte(c) || !detail::is_euc_byte(c2)) {
        // Lead bytes 0x90-0x9F, 0x8E before a non-kana byte, or a second byte
        // outside 0xA1-0xFE: the arithmetic would turn these into ASCII letters
        // or control bytes.
        out.put_replacement();
        return { 2, false };
    }
    // For example, 0xA4 0xA2 gives 0x82A0.
    detail::put_code_bytes(out, detail::euc_pair_to_sjis(c, c2));
    return { 2, false };
}

} // namespace babel
