#pragma once
#include "charset/bbl_translate_engine.h"
#include "charset/translate_passes.h"

namespace babel {

// UTF-16 to CP932, each character at its lowest CP932 code (U+2014 and U+2015
// both give 0x81 0x5C). Characters without a code give "?" per unit (so one
// outside the BMP gives "??"); private-use characters are dropped. Consumes
// every unit: nothing ever waits.
class unicode_to_sjis_cp932_engine : public bbl_translate_engine<wide_string, byte_string> {
public:
    void translate() override;

private:
    template <class E> friend void detail::run_passes(E&);

    // Japanese text takes two bytes per unit.
    static constexpr std::size_t output_units_per_input = 2;

    inline bool waits(const char16_t* s, std::size_t pos, std::size_t end) const;
    inline detail::step_result step(
        const char16_t* s, std::size_t pos, std::size_t end, detail::chunk_buffer<char>& out);
};

} // namespace babel
