#pragma once
#include "charset/bbl_translate_engine.h"
#include "charset/translate_passes.h"

namespace babel {

// UTF-8 to UTF-16. Strict: each bad sequence (stray continuation byte, missing
// continuation byte, overlong form, encoded surrogate, value above U+10FFFF,
// five- or six-byte form) becomes one "?", so decoding can never produce a
// character, such as "/" or ".", that the bytes did not plainly spell. A
// byte-order mark is an ordinary character. A sequence cut off by the end of the
// text waits for more input; flush() gives one "?" per waiting byte.
class utf8_to_unicode_engine : public bbl_translate_engine<byte_string, wide_string> {
public:
    void translate() override;

private:
    template <class E> friend void detail::run_passes(E&);

    inline bool waits(const unsigned char* s, std::size_t pos, std::size_t end) const;
    inline detail::step_result step(
        const unsigned char* s, std::size_t pos, std::size_t end, detail::chunk_buffer<char16_t>& out);
};

} // namespace babel
