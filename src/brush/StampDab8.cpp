#include "brush/DabKernels.h"

#include "brush/DabGeometry.h"

namespace kiln {

namespace {

using namespace dab_detail;

// Writes ink v with strength a (1..255) into pixel value p.
inline uint8_t WriteInk(uint8_t p, int64_t v, int64_t a, bool overMode)
{
    if (a == 255)
        return static_cast<uint8_t>(v);
    if (overMode) {
        const int64_t s = v * a;
        const int64_t d = int64_t { p } * 255;
        return static_cast<uint8_t>(Div255(s + d - Div255(s) * Div255(d)));
    }
    const int64_t q = v * a + (255 - a) * p + 1;
    return static_cast<uint8_t>((q + (q >> 8)) >> 8);
}

} // namespace

bool StampDab8(CImageTile8& target, const CImageTile8* selection, int32_t selOffsetX, int32_t selOffsetY, double cx,
    double cy, double r, const TDabParam8& o)
{
    TDabGeometry g;
    if (!g.Make(target.Width(), target.Height(), cx, cy, r, o.supersample))
        return false;
    const bool soft = o.softProfile != 0;
    const std::vector<int32_t>* profile = soft ? &SoftProfileFor(r, o.alpha, o.softness) : nullptr;
    const bool pattern = o.pattern32 || o.pattern8 || o.pattern1;
    const bool maxMode = o.maxMode != 0;
    TSelectionRow sel(selection, selOffsetX, selOffsetY);
    uint8_t* row = target.RowBuffer();
    const int32_t x0 = g.box.x, x1 = g.box.x + g.box.width;

    for (int32_t y = g.box.y; y < g.box.y + g.box.height; ++y) {
        if (sel.active() && !sel.Load(x0, y, g.box.width))
            continue;
        target.ReadRow(row, x0, y, g.box.width);
        const int64_t dy = 32 * int64_t { y } - g.c32y;
        for (int32_t x = x0; x < x1; ++x) {
            if (maxMode && row[x] == 255)
                continue;
            TCover cover = TCover::Partial;
            int64_t a = o.alpha;
            if (soft) {
                const int64_t d = g.SoftDistance(x, y);
                if (d < 0)
                    continue;
                a = (*profile)[static_cast<size_t>(d >> 14)];
                if (a == 0)
                    continue;
                cover = g.small ? TCover::Partial : TCover::Full;
            } else {
                cover = g.Cover(x, dy);
                if (cover == TCover::Skip)
                    continue;
            }
            if (sel.active()) {
                const int64_t s = sel.At(x);
                if (s == 0)
                    continue;
                a = ((a + 1) * s) >> 8;
            }
            const uint8_t v = pattern ? PatternInk(o, x, y, o.value) : o.value;
            if (cover == TCover::Partial) {
                int64_t coverage = g.Coverage(x, y);
                if (!o.antiAlias) {
                    if (coverage < 128)
                        continue;
                    coverage = 255;
                }
                a = coverage * a / 255;
            }
            if (o.stipple) {
                if (SampleNoise512(x, y) > a)
                    continue;
                a = 255;
            }
            if (a == 0)
                continue;
            if (maxMode) {
                if (row[x] < a)
                    row[x] = static_cast<uint8_t>(a);
            } else {
                row[x] = WriteInk(row[x], v, a, o.overMode != 0);
            }
        }
        target.WriteRow(row, x0, y, g.box.width);
    }
    return true;
}

} // namespace kiln
