/*
 * Converts EUC-JP to UTF-16 through two lookup tables. The first byte decides how many bytes step
 * reads and which table it asks, and put_or_replace turns a table miss into a replacement.
 */
#include "charset/euc_to_unicode_engine.h"

#include "charset/code_table.h"
#include "charset/lead_bytes.h"

namespace babel {

namespace {

void put_or_replace(detail::chunk_buffer<char16_t>& out, std::uint32_t u)
{
    if (u)
        out.put(static_cast<char16_t>(u));
    else
        out.put_replacement();
}

} // namespace

void euc_to_unicode_engine::translate()
{
    detail::run_passes(*this);
}

inline bool euc_to_unicode_engine::waits(const unsigned char* s, std::size_t pos, std::size_t end) const
{
    return euc_character_is_cut(s, pos, end);
}

inline detail::step_result euc_to_unicode_engine::step(
    const unsigned char* s, std::size_t pos, std::size_t end, detail::chunk_buffer<char16_t>& out)
{
    const unsigned char b = s[pos];
    if (b < 0x80) {
        out.put(b);
        return { 1, false };
    }
    if (euc_lead_byte[b]) {
        if (pos + 1 == end)
            return detail::stop_pass;
        const unsigned char t = s[pos + 1];
        // This range is wider than that of real EUC-JP second bytes. A pair inside it costs both
        // bytes even without a mapping; outside it, the second byte is read again, so a digit or
        // line break after a stray lead byte survives.
        if (t < 0x40 || t > 0xFE || t == 0x7F) {
            out.put_replacement();
            return { 1, false };
        }
        put_or_replace(out, lookup(euc_to_unicode_table, (b << 8) | t));
        return { 2, false };
    }
    if (b == euc_x0212_prefix) {
        if (end - pos < 3)
            return detail::stop_pass;
        put_or_replace(out, lookup(euc_x0212_to_unicode_table, (s[pos + 1] << 8) | s[pos + 2]));
        return { 3, false };
    }
    out.put(b);
    return { 1, false };
}

} // namespace babel
