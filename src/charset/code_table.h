#pragma once
#include <cstdint>

namespace babel {

// A constant sparse map from a code of at most 16 bits to a 32-bit value, in
// three levels: code >> 8 picks a middle array, bits 5-7 a leaf, bits 0-4 the
// value. Missing levels are null; the value 0 means "no mapping", so no code
// maps to 0. Every table is constant data laid down by the compiler: nothing
// is built at start-up.
struct code_table_middle {
    const std::uint32_t* leaf[8];
};

struct code_table {
    const code_table_middle* root[256];
};

// The mapped value of code, or 0 when there is none (also for codes above 0xFFFF).
inline std::uint32_t lookup(const code_table& table, std::uint32_t code)
{
    if (code > 0xFFFF)
        return 0;
    const code_table_middle* middle = table.root[code >> 8];
    if (!middle)
        return 0;
    const std::uint32_t* leaf = middle->leaf[(code & 0xFF) >> 5];
    return leaf ? leaf[code & 0x1F] : 0;
}

// Generated tables (tools/gen_code_tables.py). Byte codes are lead * 256 + trail;
// EUC-JP three-byte codes are 0x8F * 65536 + first * 256 + second.

// CP932 single bytes 0xA1-0xDF and double-byte codes to one UTF-16 unit.
extern const code_table cp932_to_unicode_table;
// UTF-16 units above 0x7F to the lowest CP932 code of the character.
extern const code_table unicode_to_cp932_table;
// Two-byte EUC-JP codes (0x8EA1-0x8EDF included) to one UTF-16 unit.
extern const code_table euc_to_unicode_table;
// The two bytes after 0x8F (JIS X 0212) to one UTF-16 unit.
extern const code_table euc_x0212_to_unicode_table;
// UTF-16 units to a two- or three-byte EUC-JP code.
extern const code_table unicode_to_euc_table;
// CP932 IBM extensions 0xFA40-0xFC4B to EUC-JP, and the exact inverse.
extern const code_table sjis_ibm_to_euc_table;
extern const code_table euc_to_sjis_ibm_table;

} // namespace babel
