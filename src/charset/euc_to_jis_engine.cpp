#include "charset/euc_to_jis_engine.h"

#include "charset/jis_arithmetic.h"
#include "charset/lead_bytes.h"

namespace babel {

namespace {

constexpr unsigned char kana_prefix = 0x8E;
constexpr unsigned char x0212_prefix = 0x8F;

} // namespace

void euc_to_jis_engine::translate()
{
    detail::run_passes(*this);
}

void euc_to_jis_engine::flush()
{
    shift_.finish(output_text, jis_state);
    bbl_translate_engine::flush();
}

void euc_to_jis_engine::clear()
{
    bbl_translate_engine::clear();
    jis_state = detail::jis_ascii;
    shift_ = {};
}

inline bool euc_to_jis_engine::waits(const unsigned char* s, std::size_t pos, std::size_t end) const
{
    return (end - pos == 1 && euc_lead_byte[s[pos]]) || (end - pos < 3 && s[pos] == x0212_prefix);
}

inline detail::step_result euc_to_jis_engine::step(
    const unsigned char* s, std::size_t pos, std::size_t end, detail::chunk_buffer<char>& out)
{
    const unsigned char c = s[pos];
    std::int32_t state = detail::jis_ascii;
    std::size_t length = 1;
    bool bad = false;
    if (c == x0212_prefix) {
        if (end - pos < 3)
            return detail::stop_pass;
        length = 3;
        bad = !detail::is_euc_byte(s[pos + 1]) || !detail::is_euc_byte(s[pos + 2]);
        state = detail::jis_x0212;
    } else if (euc_lead_byte[c]) {
        if (pos + 1 == end)
            return detail::stop_pass;
        const unsigned char c2 = s[pos + 1];
        if (c2 < 0x80) {
            bad = true; // costs only the lead byte
        } else if (c == kana_prefix && detail::is_halfwidth_kana(c2)) {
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
    if (bad)
        state = detail::jis_ascii;
    if (!shift_.in(jis_state, state))
        return detail::stop_pass;
    if (bad) {
        out.put_replacement();
    } else if (state == detail::jis_ascii) {
        out.put(static_cast<char>(c));
    } else if (state == detail::jis_kana) {
        out.put(static_cast<char>(s[pos + 1] - 0x80));
    } else {
        const std::size_t first = state == detail::jis_x0212 ? pos + 1 : pos;
        out.put(static_cast<char>(s[first] & 0x7F));
        out.put(static_cast<char>(s[first + 1] & 0x7F));
    }
    return { length, false };
}

} // namespace babel
