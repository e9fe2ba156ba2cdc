/*
 * Decodes CP932 bytes into UTF-16 units, one character per step. The shared pass loop calls step()
 * until the chunk is full or the input runs out, and waits() keeps a lone final lead byte in
 * pending_input for the next call.
 */
#include "charset/sjis_cp932_to_unicode_engine.h"

#include "charset/code_table.h"
#include "charset/lead_bytes.h"

namespace babel {

void sjis_cp932_to_unicode_engine::translate()
{
    detail::run_passes(*this);
}

inline bool sjis_cp932_to_unicode_engine::waits(const unsigned char* s, std::size_t pos, std::size_t end) const
{
    return sjis_character_is_cut(s, pos, end);
}

inline detail::step_result sjis_cp932_to_unicode_engine::step(
    const unsigned char* s, std::size_t pos, std::size_t end, detail::chunk_buffer<char16_t>& out)
{
    const unsigned char b = s[pos];
    if (b < 0x80) {
        out.put(b);
        return { 1, false };
    }
    if (sjis_lead_byte[b]) {
        // The inner pass loop does not call waits(), so a cut pair met in mid-pass has to stop
        // here, unconsumed.
        if (pos + 1 == end)
            return detail::stop_pass;
        const unsigned char t = s[pos + 1];
        if (t < 0x40 || t > 0xFC || t == 0x7F) {
            // Taking only the lead byte keeps a following control character: 0x81 0x0D gives "?"
            // and then 0x0D.
            out.put_replacement();
            return { 1, false };
        }
        const std::uint32_t u = lookup(cp932_to_unicode_table, (b << 8) | t);
        if (u)
            out.put(static_cast<char16_t>(u));
        else
            out.put_replacement();
        return { 2, false };
    }
    if (b >= 0xA1 && b <= 0xDF)
        out.put(static_cast<char16_t>(lookup(cp932_to_unicode_table, b)));
    else
        out.put(b);
    return { 1, false };
}

} // namespace babel
