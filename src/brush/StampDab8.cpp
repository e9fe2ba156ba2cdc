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

constexpr int32_t kBlock = 32;

// WriteInk, or the maximum of maxMode, of ink v at strength a (0 keeps the
// pixel) without a branch: the linear mix needs no case for strength 0 or
// 255 (the factors give the pixel and the ink exactly), the combining mix
// only one for 255. In 16-bit lanes: the linear sum is at most 255 x 255,
// and with d = 255 p, whose Div255 is p, the combining sum
// s + d - Div255(s) p is at most 65279.
inline uint8_t InkPixel(uint8_t p, uint16_t a, uint8_t v, bool maxMode, bool overMode)
{
    const uint16_t pw = p, vw = v;
    const uint16_t linear = Div255w(static_cast<uint16_t>(vw * a + (255 - a) * pw));
    const uint16_t s = static_cast<uint16_t>(vw * a);
    const uint16_t over = a == 255 ? vw : Div255w(static_cast<uint16_t>(s + pw * (255 - Div255w(s))));
    const uint16_t mixed = overMode ? over : linear;
    return static_cast<uint8_t>(maxMode ? (pw > a ? pw : a) : mixed);
}

// InkPixel over a block of pixels d with the strengths a, in a loop of a
// fixed count for the vectoriser.
void InkBlock(uint8_t* __restrict d, const uint16_t* __restrict a, uint8_t v, bool maxMode, bool overMode)
{
    for (int32_t j = 0; j < kBlock; ++j)
        d[j] = InkPixel(d[j], a[j], v, maxMode, overMode);
}

// InkPixel over a row of w pixels d with the strengths a, a block at a
// time. The rest goes pixel by pixel: a hard dab's row is a run at full
// strength between a few edge pixels, which alone need the mix, and both
// the pixels left alone and those at full strength are plain.
void WriteInkRow(uint8_t* d, const uint16_t* a, int32_t w, uint8_t v, bool maxMode, bool overMode)
{
    int32_t i = 0;
    for (; i + kBlock <= w; i += kBlock)
        InkBlock(d + i, a + i, v, maxMode, overMode);
    for (; i < w; ++i) {
        if (a[i] == 0)
            continue;
        d[i] = a[i] == 255 && !maxMode ? v : InkPixel(d[i], a[i], v, maxMode, overMode);
    }
}

} // namespace

bool StampDab8(CImageTile8& target, const CImageTile8* selection, int32_t selOffsetX, int32_t selOffsetY, double cx,
    double cy, double r, const TDabParam8& o)
{
    TDabGeometry g;
    if (!g.Make(target.Width(), target.Height(), cx, cy, r, o.supersample))
        return false;
    const bool soft = o.softProfile != 0;
    const int32_t* profile = soft ? SoftProfileFor(r, o.alpha, o.softness).data() : nullptr;
    const bool pattern = o.pattern32 || o.pattern8 || o.pattern1;
    const bool maxMode = o.maxMode != 0;
    const bool overMode = o.overMode != 0;
    TSelectionRow sel(selection, selOffsetX, selOffsetY);
    const int32_t x0 = g.box.x, x1 = g.box.x + g.box.width;
    DispatchDab(soft, selection != nullptr, [&]<bool Soft, bool Sel>() {
        ForEachDabSpan(target, g, sel, [&](uint8_t* span, int32_t y, int64_t dy) {
            if constexpr (!Soft) {
                if (!pattern && !o.stipple && !g.small && x1 - x0 < kBlock) {
                    HardRowStrengths<Sel>(
                        g, sel, x0, x1, y, dy, o.alpha, o.antiAlias,
                        [&](int32_t x, int64_t a) {
                            uint8_t& p = span[x - x0];
                            if (a == 0)
                                return;
                            if (maxMode)
                                p = p < a ? static_cast<uint8_t>(a) : p;
                            else
                                p = WriteInk(p, o.value, a, overMode);
                        },
                        [&](int32_t from, int32_t to) {
                            // At 255 both modes set the run: to the ink, or to
                            // the maximum.
                            if (o.alpha != 255)
                                return false;
                            std::fill(span + (from - x0), span + (to - x0), maxMode ? uint8_t { 255 } : o.value);
                            return true;
                        });
                    return;
                }
            }
            if (!pattern && ByRows(g, o.stipple)) {
                uint16_t* a = StrengthRow(x1 - x0);
                DabRowStrengths<Soft, Sel>(g, profile, sel, x0, x1, y, dy, o.alpha, o.antiAlias, o.stipple, a);
                WriteInkRow(span, a, x1 - x0, o.value, maxMode, overMode);
                return;
            }
            const TRowChords chords(g, y);
            for (int32_t x = x0; x < x1; ++x) {
                if (maxMode && span[x - x0] == 255)
                    continue;
                const int64_t a = DabStrength<Soft, Sel>(
                    g, profile, sel, x, y, dy, o.alpha, o.antiAlias, o.stipple, [&] { return chords.Coverage(x); });
                if (a == 0)
                    continue;
                if (maxMode) {
                    if (span[x - x0] < a)
                        span[x - x0] = static_cast<uint8_t>(a);
                    continue;
                }
                span[x - x0] = WriteInk(span[x - x0], pattern ? PatternInk(o, x, y, o.value) : o.value, a, overMode);
            }
        });
    });
    return true;
}

} // namespace kiln
