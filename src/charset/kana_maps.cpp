/*
 * Supplies the lookups that merge a half-width katakana code and a following sound mark into one
 * full-width code. Constant pair lists are copied into two function-local maps, which callers then
 * reach through read-only references.
 */
#include "charset/kana_maps.h"

#include <utility>

namespace babel {

namespace {

using kana_pair = std::pair<std::uint32_t, std::uint32_t>;

// Usually the plain full-width code plus one: 0x36 is 0x252B alone and 0x252C here. 0x33 breaks
// the pattern, going from 0x2526 to 0x2574, so the values cannot simply be computed.
constexpr kana_pair voiced_pairs[] = { { 0x33, 0x2574 }, { 0x36, 0x252C }, { 0x37, 0x252E }, { 0x38, 0x2530 },
    { 0x39, 0x2532 }, { 0x3A, 0x2534 }, { 0x3B, 0x2536 }, { 0x3C, 0x2538 }, { 0x3D, 0x253A }, { 0x3E, 0x253C },
    { 0x3F, 0x253E }, { 0x40, 0x2540 }, { 0x41, 0x2542 }, { 0x42, 0x2545 }, { 0x43, 0x2547 }, { 0x44, 0x2549 },
    { 0x4A, 0x2550 }, { 0x4B, 0x2553 }, { 0x4C, 0x2556 }, { 0x4D, 0x2559 }, { 0x4E, 0x255C } };

constexpr kana_pair semi_voiced_pairs[]
    = { { 0x4A, 0x2551 }, { 0x4B, 0x2554 }, { 0x4C, 0x2557 }, { 0x4D, 0x255A }, { 0x4E, 0x255D } };

// Function-local so that a conversion during another file's static
// initialisation still finds the maps constructed.
std::map<std::uint32_t, std::uint32_t>& voiced_storage()
{
    static std::map<std::uint32_t, std::uint32_t> map;
    return map;
}

std::map<std::uint32_t, std::uint32_t>& semi_voiced_storage()
{
    static std::map<std::uint32_t, std::uint32_t> map;
    return map;
}

// Constant-initialised, so it already holds false if a static initialiser elsewhere runs the fill.
bool maps_built = false;

} // namespace

const std::map<std::uint32_t, std::uint32_t>& voiced_kana_map()
{
    return voiced_storage();
}
const std::map<std::uint32_t, std::uint32_t>& semi_voiced_kana_map()
{
    return semi_voiced_storage();
}

void init_voiced_kana_maps()
{
    if (maps_built)
        return;
    maps_built = true;
    for (const kana_pair& p : voiced_pairs)
        voiced_storage().insert(p);
    for (const kana_pair& p : semi_voiced_pairs)
        semi_voiced_storage().insert(p);
}

} // namespace babel
