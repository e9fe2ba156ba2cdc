/*
 * Encodes UTF-16 as CP932 by handing each unit to the shared table encoder.
 */
#include "charset/unicode_to_sjis_cp932_engine.h"

#include "charset/table_encoder.h"

namespace babel {

void unicode_to_sjis_cp932_engine::translate()
{
    detail::run_passes(*this);
}

inline bool unicode_to_sjis_cp932_engine::waits(const char16_t*, std::size_t, std::size_t) const
{
    // Surrogates are encoded unit by unit, so no step ever needs to look ahead.
    return false;
}

inline detail::step_result unicode_to_sjis_cp932_engine::step(
    const char16_t* s, std::size_t pos, std::size_t, detail::chunk_buffer<char>& out)
{
    return detail::encode_unit_by_table(s[pos], unicode_to_cp932_table, out);
}

} // namespace babel
