/*
 * Rewrites 7-bit JIS so that only ASCII and JIS X 0208 remain, tracking the shift states of input
 * and output separately. Escapes and shifts in the input change only input_jis_state; step asks
 * shift_ for the output state each character needs, and end_of_pass writes the escape when that
 * differs. A kana left waiting by translate is written by flush.
 */
#include "charset/jis_to_iso2022jp_engine.h"

#include "charset/kana_maps.h"

namespace babel {

namespace {

bool in_kana_state(std::int32_t state)
{
    return state == detail::jis_kana || state == detail::jis_kana_si;
}
bool is_kana_code(unsigned char c)
{
    // These bounds also keep the index c - 0x21 into kana_fullwidth_table within 0 to 62.
    return c >= 0x21 && c <= 0x5F;
}

std::uint32_t find_in(const std::map<std::uint32_t, std::uint32_t>& map, std::uint32_t key)
{
    const auto it = map.find(key);
    // 0 stands for "no entry", which the callers test for.
    return it == map.end() ? 0 : it->second;
}

void put_x0208(detail::chunk_buffer<char>& out, std::uint32_t code)
{
    out.put(static_cast<char>(code >> 8));
    out.put(static_cast<char>(code & 0xFF));
}

} // namespace

void jis_to_iso2022jp_engine::translate()
{
    // Without the maps the sound marks would silently stay separate.
    init_voiced_kana_maps();
    detail::run_passes(*this);
}

void jis_to_iso2022jp_engine::flush()
{
    // Has to run before the input state is reset, which would hide that the byte is a kana, and
    // before the base flush, which would turn it into a replacement.
    if (in_kana_state(input_jis_state) && !pending_input.empty()) {
        const auto c = static_cast<unsigned char>(pending_input[0]);
        if (is_kana_code(c)) {
            shift_.wanted = detail::jis_x0208;
            shift_.write_change(output_text, output_jis_state);
            const std::uint32_t code = kana_fullwidth_table[c - 0x21];
            output_text.push_back(static_cast<char>(code >> 8));
            output_text.push_back(static_cast<char>(code & 0xFF));
            pending_input.erase(0, 1);
        }
    }
    input_jis_state = detail::jis_ascii;
    // The output returns to single bytes before the base flush appends its replacements, which
    // would otherwise land in a two-byte state.
    shift_.finish(output_text, output_jis_state);
    bbl_translate_engine::flush();
}

void jis_to_iso2022jp_engine::clear()
{
    bbl_translate_engine::clear();
    input_jis_state = detail::jis_ascii;
    output_jis_state = detail::jis_ascii;
    shift_ = {};
}

inline bool jis_to_iso2022jp_engine::waits(const unsigned char* s, std::size_t pos, std::size_t end) const
{
    const std::size_t left = end - pos;
    // Looks at the state, not at the kana, so even a last kana that takes no sound mark waits.
    return (left == 1 && (input_jis_state == detail::jis_x0208 || in_kana_state(input_jis_state))
               && !detail::is_jis_shift_byte(s[pos]))
        || (left < 3 && s[pos] == detail::jis_esc);
}

inline detail::step_result jis_to_iso2022jp_engine::step(
    const unsigned char* s, std::size_t pos, std::size_t end, detail::chunk_buffer<char>& out)
{
    const unsigned char c = s[pos];
    if (c == detail::jis_esc) {
        if (end - pos < 3)
            return detail::stop_pass;
        const unsigned char a = s[pos + 1], b = s[pos + 2];
        if (a == '(' && (b == 'B' || b == 'J'))
            input_jis_state = detail::jis_ascii;
        else if (a == '$' && b == 'B')
            input_jis_state = detail::jis_x0208;
        else if (a == '(' && b == 'I')
            input_jis_state = detail::jis_kana;
        // An unrecognised escape is also dropped, and the input state stays as it was.
        return { 3, true };
    }
    if (detail::is_jis_shift_byte(c)) {
        input_jis_state = c == detail::jis_so ? detail::jis_ascii : detail::jis_kana_si;
        return { 1, true };
    }
    if (input_jis_state == detail::jis_x0208) {
        if (pos + 1 == end)
            return detail::stop_pass;
        if (!shift_.in(output_jis_state, detail::jis_x0208))
            return detail::stop_pass;
        out.put(static_cast<char>(c));
        out.put(static_cast<char>(s[pos + 1]));
        return { 2, false };
    }
    if (!in_kana_state(input_jis_state) || !is_kana_code(c)) {
        if (!shift_.in(output_jis_state, detail::jis_ascii))
            return detail::stop_pass;
        if (in_kana_state(input_jis_state))
            out.put_replacement();
        else
            out.put(static_cast<char>(c));
        return { 1, false };
    }
    std::uint32_t code = kana_fullwidth_table[c - 0x21];
    std::size_t length = 1;
    if (const std::uint32_t voiced = find_in(voiced_kana_map(), c)) {
        if (pos + 1 == end)
            return detail::stop_pass; // a sound mark may still come
        const unsigned char mark = s[pos + 1];
        // Asked only for kana that have a voiced form, so an entry in the semi-voiced map alone
        // would have no effect. A mark that does not fit leaves length at 1 and is converted as a
        // character of its own.
        const std::uint32_t semi = find_in(semi_voiced_kana_map(), c);
        if (mark == voiced_sound_mark) {
            code = voiced;
            length = 2;
        } else if (mark == semi_voiced_sound_mark && semi) {
            code = semi;
            length = 2;
        }
    }
    // Asked before anything is written, so when the state must change first, the kana and its mark
    // are read again together.
    if (!shift_.in(output_jis_state, detail::jis_x0208))
        return detail::stop_pass;
    put_x0208(out, code);
    return { length, false };
}

} // namespace babel
