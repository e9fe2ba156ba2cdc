#pragma once
#include "charset/jis_reader_engine.h"
#include "charset/translate_passes.h"

namespace babel {

// 7-bit JIS (ESC ( B, ESC ( J, ESC $ B, ESC ( I, ESC $ ( D, SO and SI) to
// EUC-JP: every JIS character set has an EUC-JP form, so each byte is converted
// by the rule of the current state without range checks. The input state
// carries across translate() calls; flush() resets it.
class jis_to_euc_engine : public jis_reader_engine {
public:
    void translate() override;

private:
    template <class E> friend void detail::run_passes(E&);

    inline detail::step_result step(
        const unsigned char* s, std::size_t pos, std::size_t end, detail::chunk_buffer<char>& out);
};

} // namespace babel
