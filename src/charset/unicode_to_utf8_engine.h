#pragma once
#include "charset/bbl_translate_engine.h"
#include "charset/translate_passes.h"

namespace babel {

// UTF-16 to UTF-8, never adding a byte-order mark. Every unit has an encoding:
// a surrogate pair becomes one four-byte sequence, an unpaired surrogate is
// written as its own three-byte form. A high surrogate that ends the text waits
// for its partner; flush() turns it into "?".
class unicode_to_utf8_engine : public bbl_translate_engine<wide_string, byte_string> {
public:
    void translate() override;

private:
    template <class E> friend void detail::run_passes(E&);

    // Japanese text takes three bytes per unit.
    static constexpr std::size_t output_units_per_input = 3;

    inline bool waits(const char16_t* s, std::size_t pos, std::size_t end) const;
    inline detail::step_result step(
        const char16_t* s, std::size_t pos, std::size_t end, detail::chunk_buffer<char>& out);
};

} // namespace babel
