#pragma once
#include "charset/bbl_translate_engine.h"
#include "charset/translate_passes.h"

namespace babel {

// CP932 to UTF-16 by Microsoft's table. A lead byte with an impossible trail
// byte costs only itself (one "?", the trail byte is read again); a well-formed
// pair without a mapping, the user-defined area included, gives one "?". Bytes
// outside the table (ASCII, 0x80, 0xA0, 0xFD-0xFF) pass through as their own
// value. A lead byte that ends the text waits for its trail byte.
class sjis_cp932_to_unicode_engine : public bbl_translate_engine<byte_string, wide_string> {
public:
    void translate() override;

private:
    template <class E> friend void detail::run_passes(E&);

    inline bool waits(const unsigned char* s, std::size_t pos, std::size_t end) const;
    inline detail::step_result step(
        const unsigned char* s, std::size_t pos, std::size_t end, detail::chunk_buffer<char16_t>& out);
};

} // namespace babel
