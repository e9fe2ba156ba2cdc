#pragma once
#include "charset/jis_writer_engine.h"
#include "charset/translate_passes.h"

namespace babel {

// EUC-JP to 7-bit JIS: ASCII, JIS X 0208 (rows 89 to 92 included, as they are),
// JIS X 0201 katakana and JIS X 0212, each behind its escape sequence, written
// only where a character needs a new state. Anything outside the EUC-JP byte
// ranges becomes "?" in the single-byte state, so no control byte can appear
// inside a two-byte state. flush() returns the output to single bytes.
class euc_to_jis_engine : public jis_writer_engine {
public:
    void translate() override;

private:
    template <class E> friend void detail::run_passes(E&);

    inline bool waits(const unsigned char* s, std::size_t pos, std::size_t end) const;
    inline detail::step_result step(
        const unsigned char* s, std::size_t pos, std::size_t end, detail::chunk_buffer<char>& out);
};

} // namespace babel
