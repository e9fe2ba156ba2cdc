#pragma once
#include <cstdint>

#include "charset/bbl_translate_engine.h"
#include "charset/jis_shift.h"
#include "charset/translate_passes.h"

namespace babel {

// Shift_JIS (CP932) to 7-bit JIS: ASCII, JIS X 0208 and JIS X 0201 katakana,
// each behind its escape sequence, written only where a character needs a new
// state. A replacement "?" is always written in the single-byte state; bad
// input costs what it costs in the Shift_JIS to EUC-JP conversion. flush()
// returns the output to single bytes, so a finished text always ends there.
class sjis_to_jis_engine : public bbl_translate_engine<byte_string, byte_string> {
public:
    void translate() override;
    void flush() override;
    void clear() override;

    // Shift state of the output written so far (0 single bytes, 1 JIS X 0208,
    // 2 JIS X 0201 katakana, 3 JIS X 0212).
    std::int32_t jis_state = detail::jis_ascii;

private:
    template <class E> friend void detail::run_passes(E&);

    inline bool waits(const unsigned char* s, std::size_t pos, std::size_t end) const;
    inline detail::step_result step(
        const unsigned char* s, std::size_t pos, std::size_t end, detail::chunk_buffer<char>& out);
    bool end_of_pass() { return shift_.write_change(output_text, jis_state); }

    detail::jis_output_shift shift_;
};

} // namespace babel
