#include "image/CBltTable.h"

#include <cmath>

#include "platform/Random.h"
#include "util/NRECT.h"

namespace kiln {

namespace {

// Four 16-bit lanes: the colour lanes hold v, alpha holds 0.
uint64_t ColourLanes(uint64_t v)
{
    return v | v << 16 | v << 32;
}

void FillFactorWords(uint64_t* words, int (*factor)(int), int (*complement)(int))
{
    for (int i = 0; i < 256; ++i) {
        words[i] = ColourLanes(static_cast<uint64_t>(factor(i)));
        words[256 + i] = ColourLanes(static_cast<uint64_t>(complement(i)));
    }
}

NRECT g_dirtyRect;

} // namespace

CBltTable::CBltTable()
    : mulScaled(new uint64_t[512])
    , mulPlusOne(new uint64_t[512])
    , mulPlain(new uint64_t[512])
    , mulDiv255(new uint8_t[65536])
    , distance(new int32_t[kDistanceSide * kDistanceSide])
    , noise(new uint8_t[kNoiseSize])
{
    FillFactorWords(
        mulScaled.get(), [](int i) { return 128 * i; }, [](int i) { return 128 * (255 - i); });
    FillFactorWords(
        mulPlusOne.get(), [](int i) { return i + 1; }, [](int i) { return 255 - i; });
    FillFactorWords(
        mulPlain.get(), [](int i) { return i; }, [](int i) { return 255 - i; });

    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b)
            mulDiv255[a * 256 + b] = static_cast<uint8_t>(a * b / 255);

    for (int y = 0; y < kDistanceSide; ++y) {
        for (int x = 0; x < kDistanceSide; ++x) {
            const int r2 = x * x + y * y;
            distance[y * kDistanceSide + x]
                = r2 == 0 ? 0 : static_cast<int32_t>(65536.0 * std::sqrt(static_cast<double>(r2)));
        }
    }

    // The program's rule seeded with 0, but a sequence of its own: the table
    // is built before main and must not move the shared sequence that
    // filters and brushes seed for themselves.
    RandomSequence generator(0);
    for (int i = 0; i < kNoiseSize; ++i)
        noise[i] = static_cast<uint8_t>(generator.Next() % 255);
}

CBltTable::~CBltTable() = default;

const CBltTable& GetBltTable()
{
    static const CBltTable table;
    return table;
}

NRECT* GetBltDirtyRect()
{
    return &g_dirtyRect;
}

namespace {
// Builds the table before main, as the rest of the program expects; the
// function-local object above keeps early callers in other units safe.
[[maybe_unused]] const CBltTable& g_builtAtStartup = GetBltTable();
} // namespace

} // namespace kiln
