#pragma once
// Half-width katakana (JIS X 0201, 7-bit codes 0x21-0x5F) and their full-width
// JIS X 0208 forms, for writing ISO-2022-JP, which has no half-width kana.
#include <array>
#include <cstdint>
#include <map>

namespace babel {

// Full-width JIS X 0208 code of each katakana code 0x21-0x5F (index code - 0x21).
inline constexpr std::array<std::uint32_t, 63> kana_fullwidth_table
    = { 0x2123, 0x2156, 0x2157, 0x2122, 0x2126, 0x2572, 0x2521, 0x2523, 0x2525, 0x2527, 0x2529, 0x2563, 0x2565, 0x2567,
          0x2543, 0x213C, 0x2522, 0x2524, 0x2526, 0x2528, 0x252A, 0x252B, 0x252D, 0x252F, 0x2531, 0x2533, 0x2535,
          0x2537, 0x2539, 0x253B, 0x253D, 0x253F, 0x2541, 0x2544, 0x2546, 0x2548, 0x254A, 0x254B, 0x254C, 0x254D,
          0x254E, 0x254F, 0x2552, 0x2555, 0x2558, 0x255B, 0x255E, 0x255F, 0x2560, 0x2561, 0x2562, 0x2564, 0x2566,
          0x2568, 0x2569, 0x256A, 0x256B, 0x256C, 0x256D, 0x256F, 0x2573, 0x212B, 0x212C };

inline constexpr std::uint32_t voiced_sound_mark = 0x5E;
inline constexpr std::uint32_t semi_voiced_sound_mark = 0x5F;

// Katakana code -> full-width code of the kana with the voiced (semi-voiced)
// sound mark. Empty until init_voiced_kana_maps() has run; only that function
// writes them, and lookups only search.
const std::map<std::uint32_t, std::uint32_t>& voiced_kana_map();
const std::map<std::uint32_t, std::uint32_t>& semi_voiced_kana_map();

// Fills both maps on the first call; later calls return at once. Not
// thread-safe: text conversion runs on the user-interface thread only.
void init_voiced_kana_maps();

} // namespace babel
