#pragma once
// Arithmetic between the Shift_JIS and EUC-JP layouts of JIS X 0208, shared by
// the Shift_JIS, EUC-JP and JIS engines. Bytes are computed modulo 256.
#include <cstdint>

namespace babel::detail {

// EUC-JP code (first * 256 + second) of the Shift_JIS pair c, c2, for a lead
// byte 0x81-0x9F or 0xE0-0xEF and a valid trail byte (0x40-0x7E, 0x80-0xFC).
inline std::uint32_t sjis_pair_to_euc(std::uint32_t c, std::uint32_t c2)
{
    const bool low_lead = c <= 0x9F;
    std::uint32_t e1, e2;
    if (c2 <= 0x9E) {
        e1 = 2 * c - (low_lead ? 0x61 : 0xE1);
        e2 = c2 + (c2 <= 0x7E ? 0x61 : 0x60);
    } else {
        e1 = 2 * c - (low_lead ? 0x60 : 0xE0);
        e2 = c2 + 2;
    }
    return (e1 & 0xFF) << 8 | (e2 & 0xFF);
}

// Shift_JIS code (lead * 256 + trail) of the EUC-JP pair c, c2, both 0xA1-0xFE.
inline std::uint32_t euc_pair_to_sjis(std::uint32_t c, std::uint32_t c2)
{
    const std::uint32_t t = c >> 1;
    std::uint32_t s1, s2;
    if ((c & 1) == 0) {
        s1 = t < 0x70 ? t + 0x30 : t + 0x70;
        s2 = c2 - 2;
    } else {
        s1 = t < 0x6F ? t + 0x31 : t + 0x71;
        s2 = c2 < 0xE0 ? c2 - 0x61 : c2 - 0x60;
    }
    return (s1 & 0xFF) << 8 | (s2 & 0xFF);
}

inline bool is_sjis_trail(std::uint32_t b)
{
    return b >= 0x40 && b <= 0xFC && b != 0x7F;
}
inline bool is_euc_byte(std::uint32_t b)
{
    return b >= 0xA1 && b <= 0xFE;
}
inline bool is_halfwidth_kana(std::uint32_t b)
{
    return b >= 0xA1 && b <= 0xDF;
}
// Lead bytes of the CP932 user-defined area, which has no EUC-JP or JIS form.
inline bool is_sjis_user_defined_lead(std::uint32_t b)
{
    return b >= 0xF0 && b <= 0xF9;
}
inline bool is_sjis_ibm_lead(std::uint32_t b)
{
    return b >= 0xFA;
}
// EUC-JP rows 89 to 92, where the IBM extensions live.
inline bool is_euc_ibm_row(std::uint32_t code)
{
    return code >= 0xF9A1 && code <= 0xFCFE;
}

} // namespace babel::detail
