#pragma once
#include "charset/bbl_translate_engine.h"
#include "charset/translate_passes.h"

namespace babel {

// EUC-JP to Shift_JIS (CP932) by the layout arithmetic; rows 89 to 92 go back to
// the IBM extension codes by table. JIS X 0212 characters, which Shift_JIS lacks,
// give one "?" for the three bytes; a second byte below 0x80 costs only the lead
// byte; any other pair outside the EUC-JP byte range gives one "?". An
// unfinished character at the end of the text waits.
class euc_to_sjis_engine : public bbl_translate_engine<byte_string, byte_string> {
public:
    void translate() override;

private:
    template <class E> friend void detail::run_passes(E&);

    inline bool waits(const unsigned char* s, std::size_t pos, std::size_t end) const;
    inline detail::step_result step(
        const unsigned char* s, std::size_t pos, std::size_t end, detail::chunk_buffer<char>& out);
};

} // namespace babel
