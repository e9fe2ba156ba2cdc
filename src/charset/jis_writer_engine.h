#pragma once
#include <cstdint>

#include "charset/bbl_translate_engine.h"
#include "charset/jis_shift.h"

namespace babel {

// Common part of the JIS writers from Shift_JIS and EUC-JP: the output shift
// state and its escape sequences. A character step asks for the state it needs
// (needs()); a change ends the pass and the escape is written after the chunk,
// right before the first character of the new state. flush() returns the output
// to single bytes, so a finished text always ends there.
class jis_writer_engine : public bbl_translate_engine<byte_string, byte_string> {
public:
    void flush() override;
    void clear() override;

    // Shift state of the output written so far (0 single bytes, 1 JIS X 0208,
    // 2 JIS X 0201 katakana, 3 JIS X 0212).
    std::int32_t jis_state = detail::jis_ascii;

protected:
    bool needs(std::int32_t state) { return shift_.in(jis_state, state); }
    bool end_of_pass() { return shift_.write_change(output_text, jis_state); }

private:
    detail::jis_output_shift shift_;
};

} // namespace babel
