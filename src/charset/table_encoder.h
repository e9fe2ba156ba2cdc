#pragma once
// The character step shared by the UTF-16 to CP932 and UTF-16 to EUC-JP
// engines, which differ only in their table.
#include "charset/code_table.h"
#include "charset/translate_passes.h"

namespace babel::detail {

// Writes unit u as ASCII, as its table code, as nothing (private use: no agreed
// meaning outside its source, so it is dropped rather than shown as "?"), or as
// "?". Surrogates have no entry, so a character outside the BMP gives "??".
inline step_result encode_unit_by_table(char16_t u, const code_table& table, chunk_buffer<char>& out)
{
    if (u <= 0x7F)
        out.put(static_cast<char>(u));
    else if (const std::uint32_t code = lookup(table, u))
        put_code_bytes(out, code);
    else if (u < 0xE000 || u > 0xF8FF)
        out.put_replacement();
    return { 1, false };
}

} // namespace babel::detail
