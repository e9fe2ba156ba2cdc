/*
 * Turns 7-bit JIS into EUC-JP, where each character shows its own character set and no shift state
 * is needed. Escapes and shifts only update jis_state, which then selects the prefix and high
 * bits.
 */
#include "charset/jis_to_euc_engine.h"

namespace babel {

void jis_to_euc_engine::translate()
{
    detail::run_passes(*this);
}

inline detail::step_result jis_to_euc_engine::step(
    const unsigned char* s, std::size_t pos, std::size_t end, detail::chunk_buffer<char>& out)
{
    detail::step_result control;
    // Must come first, or an escape would be converted as character bytes.
    if (detail::read_jis_control(s, pos, end, jis_state, control))
        return control;
    const unsigned char c = s[pos];
    switch (jis_state) {
    case detail::jis_x0208:
    case detail::jis_x0212:
        if (pos + 1 == end)
            return detail::stop_pass;
        if (jis_state == detail::jis_x0212)
            out.put(static_cast<char>(0x8F));
        // 0x24 0x22 becomes 0xA4 0xA2.
        out.put(static_cast<char>(c | 0x80));
        out.put(static_cast<char>(s[pos + 1] | 0x80));
        return { 2, false };
    case detail::jis_kana:
    case detail::jis_kana_si:
        out.put(static_cast<char>(0x8E));
        out.put(static_cast<char>(c + 0x80));
        return { 1, false };
    default:
        out.put(static_cast<char>(c));
        return { 1, false };
    }
}

} // namespace babel
