#pragma once
#include "charset/bbl_translate_engine.h"
#include "charset/translate_passes.h"

namespace babel {

// UTF-16 to EUC-JP: two-byte JIS X 0208 codes first, three-byte JIS X 0212
// codes for the characters only that set has. Unmappable units give "?",
// private-use characters are dropped; nothing ever waits.
class unicode_to_euc_engine : public bbl_translate_engine<wide_string, byte_string> {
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
