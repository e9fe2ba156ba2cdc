#pragma once
#include <cstdint>

#include "charset/bbl_translate_engine.h"
#include "charset/jis_reader.h"

namespace babel {

// Common part of the JIS readers into Shift_JIS and EUC-JP: the input shift
// state, which carries across translate() calls and is reset by flush() and
// clear(), and the wait test for half a two-byte character or a cut escape.
class jis_reader_engine : public bbl_translate_engine<byte_string, byte_string> {
public:
    void flush() override;
    void clear() override;

    // Shift state of the input read so far (0 single bytes, 1 JIS X 0208,
    // 2 katakana after ESC ( I, 3 JIS X 0212, 4 katakana after SI).
    std::int32_t jis_state = detail::jis_ascii;

protected:
    bool waits(const unsigned char* s, std::size_t pos, std::size_t end) const
    {
        return detail::jis_reader_waits(s, pos, end, jis_state);
    }
};

} // namespace babel
