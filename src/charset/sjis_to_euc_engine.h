#pragma once
#include "charset/bbl_translate_engine.h"
#include "charset/translate_passes.h"

namespace babel {

// Shift_JIS (CP932) to EUC-JP by the layout arithmetic; the IBM extensions
// (lead bytes 0xFA-0xFC) by table onto the EUC-JP codes of the same characters.
// An impossible trail byte or an IBM code without an entry costs only the lead
// byte (one "?"); a user-defined-area pair, which EUC-JP cannot hold, gives one
// "?" for the pair. A lead byte that ends the text waits.
class sjis_to_euc_engine : public bbl_translate_engine<byte_string, byte_string> {
public:
    void translate() override;

private:
    template <class E> friend void detail::run_passes(E&);

    inline bool waits(const unsigned char* s, std::size_t pos, std::size_t end) const;
    inline detail::step_result step(
        const unsigned char* s, std::size_t pos, std::size_t end, detail::chunk_buffer<char>& out);
};

} // namespace babel
