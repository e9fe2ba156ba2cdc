/*
 * Recolours pixels through 256-entry tables: 32-bit images go through LutOp and Walk32, 8-bit ones
 * straight to Walk8.
 */
#include "filters/FilterLut.h"

#include "filters/ColorWalk.h"

namespace kiln {

namespace {

struct LutOp : color_walk::MixRgbConst {
    static constexpr bool kMapsClear = true;
    static constexpr bool kMaskedMapsClear = true;
    const uint8_t* r;
    const uint8_t* g;
    const uint8_t* b;
    uint32_t Map(uint32_t p) const
    {
        return (p & 0xff000000u) | uint32_t { r[(p >> 16) & 0xff] } << 16 | uint32_t { g[(p >> 8) & 0xff] } << 8
            | b[p & 0xff];
    }
};

} // namespace

void FilterLut32(
    const TFilterScope& scope, CImageTile32& image, const uint8_t* tableR, const uint8_t* tableG, const uint8_t* tableB)
{
    // The empty braces fill the MixRgbConst base. LutOp keeps only the pointers, so the tables
    // must outlive the walk.
    color_walk::Walk32(scope, image, LutOp { {}, tableR, tableG, tableB });
}

void FilterLut8(const TFilterScope& scope, CImageTile8& image, const uint8_t* table)
{
    color_walk::Walk8(scope, image, table);
}

} // namespace kiln
