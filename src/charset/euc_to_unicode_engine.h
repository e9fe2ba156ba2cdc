#pragma once
#include "charset/bbl_translate_engine.h"
#include "charset/translate_passes.h"

namespace babel {

// EUC-JP to UTF-16: JIS X 0208 with the NEC and IBM rows, half-width katakana
// (0x8E prefix) and JIS X 0212 (0x8F prefix, three bytes). An impossible second
// byte costs only the lead byte; a well-formed pair or triple without a mapping
// gives one "?". An unfinished character at the end of the text waits.
class euc_to_unicode_engine : public bbl_translate_engine<byte_string, wide_string> {
public:
    void translate() override;

private:
    template <class E> friend void detail::run_passes(E&);

    inline bool waits(const unsigned char* s, std::size_t pos, std::size_t end) const;
    inline detail::step_result step(
        const unsigned char* s, std::size_t pos, std::size_t end, detail::chunk_buffer<char16_t>& out);
};

} // namespace babel
