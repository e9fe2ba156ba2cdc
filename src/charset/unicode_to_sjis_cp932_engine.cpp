#include "charset/unicode_to_sjis_cp932_engine.h"

#include "charset/code_table.h"

namespace babel {

void unicode_to_sjis_cp932_engine::translate()
{
    detail::run_passes(*this);
}

inline bool unicode_to_sjis_cp932_engine::waits(const char16_t*, std::size_t, std::size_t) const
{
    return false;
}

inline detail::step_result unicode_to_sjis_cp932_engine::step(
    const char16_t* s, std::size_t pos, std::size_t, detail::chunk_buffer<char>& out)
{
    const char16_t u = s[pos];
    if (u <= 0x7F) {
        out.put(static_cast<char>(u));
    } else if (const std::uint32_t code = lookup(unicode_to_cp932_table, u)) {
        detail::put_code_bytes(out, code);
    } else if (u < 0xE000 || u > 0xF8FF) {
        // Private-use characters have no agreed meaning outside their source,
        // so they are dropped rather than shown as "?".
        out.put_replacement();
    }
    return { 1, false };
}

} // namespace babel
