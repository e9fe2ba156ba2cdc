#pragma once
#include <cstdint>

#include "charset/bbl_translate_engine.h"
#include "charset/jis_shift.h"
#include "charset/translate_passes.h"

namespace babel {

// 7-bit JIS to ISO-2022-JP, which allows only ASCII and JIS X 0208: half-width
// katakana become full-width, merged with a following voiced or semi-voiced
// sound mark, so a kana waits at the end of a piece until the next byte shows
// whether a mark follows (flush() writes it plain). JIS X 0212 is not read here:
// ESC $ ( D loses its first three bytes. A byte outside 0x21-0x5F in a katakana
// state becomes "?".
class jis_to_iso2022jp_engine : public bbl_translate_engine<byte_string, byte_string> {
public:
    void translate() override;
    void flush() override;
    void clear() override;

    // State of the input read so far (0, 1, 2 or 4) and of the output written
    // so far (0 or 1).
    std::int32_t input_jis_state = detail::jis_ascii;
    std::int32_t output_jis_state = detail::jis_ascii;

private:
    template <class E> friend void detail::run_passes(E&);

    inline bool waits(const unsigned char* s, std::size_t pos, std::size_t end) const;
    inline detail::step_result step(
        const unsigned char* s, std::size_t pos, std::size_t end, detail::chunk_buffer<char>& out);
    bool end_of_pass() { return shift_.write_change(output_text, output_jis_state); }

    detail::jis_output_shift shift_;
};

} // namespace babel
