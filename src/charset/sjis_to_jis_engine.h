#pragma once
#include "charset/jis_writer_engine.h"
#include "charset/translate_passes.h"

namespace babel {

// Shift_JIS (CP932) to 7-bit JIS: ASCII, JIS X 0208 and JIS X 0201 katakana,
// each behind its escape sequence, written only where a character needs a new
// state. A replacement "?" is always written in the single-byte state; bad
// input costs what it costs in the Shift_JIS to EUC-JP conversion. flush()
// returns the output to single bytes, so a finished text always ends there.
class sjis_to_jis_engine : public jis_writer_engine {
public:
    void translate() override;

private:
    template <class E> friend void detail::run_passes(E&);

    inline bool waits(const unsigned char* s, std::size_t pos, std::size_t end) const;
    inline detail::step_result step(
        const unsigned char* s, std::size_t pos, std::size_t end, detail::chunk_buffer<char>& out);
};

} // namespace babel
