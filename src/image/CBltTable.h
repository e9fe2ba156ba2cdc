#pragma once
#include <cstdint>
#include <memory>

namespace kiln {

struct NRECT;

// The process-wide lookup tables of the pixel arithmetic, built once before
// main and read-only afterwards. The packed factor words hold four 16-bit
// lanes in pixel byte order (blue, green, red, alpha) with the alpha lane 0:
// word i carries the factor for weight i and word 256 + i the complementary
// one. `distance` and `noise` serve the brush rasteriser and the disc fill.
class CBltTable {
public:
    CBltTable();
    ~CBltTable();
    CBltTable(const CBltTable&) = delete;
    CBltTable& operator=(const CBltTable&) = delete;

    static constexpr int kDistanceSide = 512;
    static constexpr int kNoiseSize = 1024;

    // 128 * i, then 128 * (255 - i).
    std::unique_ptr<uint64_t[]> mulScaled;
    // i + 1, then 255 - i.
    std::unique_ptr<uint64_t[]> mulPlusOne;
    // i, then 255 - i.
    std::unique_ptr<uint64_t[]> mulPlain;
    // Entry a * 256 + b holds a * b / 255, truncated.
    std::unique_ptr<uint8_t[]> mulDiv255;
    // Entry y * 512 + x holds 65536 * sqrt(x * x + y * y), truncated.
    std::unique_ptr<int32_t[]> distance;
    // 1024 values 0..254 from a fixed seed: the same in every run.
    std::unique_ptr<uint8_t[]> noise;
};

// The single table; built during static initialisation.
const CBltTable& GetBltTable();

// The area the tracking blits wrote last: they clear it when they begin and
// grow it by every destination row; read it right after the blit.
NRECT* GetBltDirtyRect();

} // namespace kiln
