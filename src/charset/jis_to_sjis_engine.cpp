/*
 * Converts 7-bit JIS to Shift_JIS. Escapes and shifts only update jis_state, which then decides
 * how the following bytes are read: two-byte codes go through the IBM table or the layout
 * arithmetic, and katakana get their high bit.
 */
#include "charset/jis_to_sjis_engine.h"

#include "charset/code_table.h"
#include "charset/jis_arithmetic.h"

namespace babel {

void jis_to_sjis_engine::translate()
{
    detail::run_passes(*this);
}

inline detail::step_result jis_to_sjis_engine::step(
    const unsigned char* s, std::size_t pos, std::size_t end, detail::chunk_buffer<char>& out)
{
    detail::step_result control;
    if (detail::read_jis_control(s, pos, end, jis_state, control))
        return control;
    const std::uint32_t c = s[pos];
    switch (jis_state) {
    case detail::jis_x0208: {
        if (pos + 1 == end)
            return detail::stop_pass;
        const std::uint32_t c2 = s[pos + 1];
        // Setting both high bits gives the EUC-JP code, which is the key the table expects.
        const std::uint32_t euc = ((c << 8) | c2) | 0x8080;
        if (detail::is_euc_ibm_row(euc)) {
            if (const std::uint32_t sj = lookup(euc_to_sjis_ibm_table, euc)) {
                detail::put_code_bytes(out, sj);
                return { 2, false };
            }
            out.put_replacement();
            return { 1, false };
        }
        // Unsigned on purpose: bytes below 0x21 give some byte, not a fault.
        std::uint32_t s1 = ((c - 0x21) >> 1) + 0x81;
        // Skips 0xA0-0xDF, where Shift_JIS keeps its single-byte katakana: a first byte of 0x5F
        // gives 0xA0 and becomes 0xE0.
        if (s1 >= 0xA0)
            s1 += 0x40;
        // Two JIS rows share one lead byte, and the parity of c picks the half of the trail range:
        // 0x24 0x22 gives 0x82 0xA0.
        std::uint32_t s2 = (c & 1) ? c2 + 0x1F : c2 + 0x7E;
        // 0x7F is not a valid trail byte, so an odd c with c2 = 0x60 gives 0x80.
        if ((c & 1) && s2 >= 0x7F)
            ++s2;
        out.put(static_cast<char>(s1 & 0xFF));
        out.put(static_cast<char>(s2 & 0xFF));
        return { 2, false };
    }
    case detail::jis_x0212:
        if (pos + 1 == end)
            return detail::stop_pass;
        out.put_replacement();
        return { 2, false };
    case detail::jis_kana:
    case detail::jis_kana_si:
        out.put(static_cast<char>(c + 0x80));
        return { 1, false };
    default:
        out.put(static_cast<char>(c));
        return { 1, false };
    }
}

} // namespace babel
