#include "brush/DabKernels.h"

#include "brush/DabGeometry.h"

namespace kiln {

namespace {

using namespace dab_detail;

// Writes colour c with strength a (1..255) into pixel P, integer arithmetic
// throughout.
inline void WriteColour(uint32_t& pixel, uint32_t c, int64_t a, bool writeAlpha)
{
    const int64_t cA = c >> 24;
    const int64_t pA = pixel >> 24;
    auto mixColour = [&] {
        if (cA == 255 && a == 255) {
            pixel = (pixel & 0xff000000u) | (c & 0x00ffffffu);
            return;
        }
        const int64_t m = cA * a + 1;
        const int64_t k = (m + (m >> 8)) >> 8;
        uint32_t out = pixel & 0xff000000u;
        for (int shift = 0; shift < 24; shift += 8) {
            const int64_t q = ((c >> shift) & 0xff) * k + ((pixel >> shift) & 0xff) * (255 - k) + 1;
            out |= static_cast<uint32_t>((q + (q >> 8)) >> 8) << shift;
        }
        pixel = out;
    };
    if (!writeAlpha) {
        if (cA != 0)
            mixColour();
        return;
    }
    if (pA == 0) {
        pixel = c;
        if (a != 255)
            pixel = (c & 0x00ffffffu) | static_cast<uint32_t>(cA * a / 255) << 24;
        return;
    }
    if (cA == 255 && a == 255) {
        pixel = c;
        return;
    }
    if (pA == 255) {
        mixColour();
        return;
    }
    const int64_t sa = cA * a;
    const int64_t da = pA * 255;
    const int64_t k = Div255(sa);
    const int64_t j = Div255(da);
    const int64_t t = sa + da - k * j;
    if (t == 0)
        return;
    const int64_t w = (255 - k) * j;
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int64_t p = (pixel >> shift) & 0xff;
        const int64_t s = (c >> shift) & 0xff;
        const int64_t v = p == s ? p : (p * w + s * sa) / t;
        out |= static_cast<uint32_t>(v) << shift;
    }
    pixel = out | static_cast<uint32_t>(Div255(t)) << 24;
}

} // namespace

bool StampDab32(CImageTile32& target, const CImageTile8* selection, int32_t selOffsetX, int32_t selOffsetY, double cx,
    double cy, double r, const TDabParam32& o)
{
    TDabGeometry g;
    if (!g.Make(target.Width(), target.Height(), cx, cy, r, o.supersample))
        return false;
    const bool soft = o.softProfile != 0;
    const int32_t* profile = soft ? SoftProfileFor(r, o.alpha, o.softness).data() : nullptr;
    const bool pattern = o.pattern32 || o.pattern8 || o.pattern1;
    const bool writeAlpha = o.writeAlpha != 0;
    TSelectionRow sel(selection, selOffsetX, selOffsetY);
    const int32_t x0 = g.box.x, x1 = g.box.x + g.box.width;
    DispatchDab(soft, selection != nullptr, [&]<bool Soft, bool Sel>() {
        ForEachDabRow(target, g, sel, [&](uint32_t* row, int32_t y, int64_t dy) {
            for (int32_t x = x0; x < x1; ++x) {
                const int64_t a = DabStrength<Soft, Sel>(g, profile, sel, x, y, dy, o.alpha, o.antiAlias, o.stipple);
                if (a == 0)
                    continue;
                WriteColour(row[x], pattern ? PatternColour(o, x, y, o.color) : o.color, a, writeAlpha);
            }
        });
    });
    return true;
}

} // namespace kiln
