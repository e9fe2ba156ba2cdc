/*
 * Stamps round dabs into a one-bit image, where a pixel is either replaced by the bit or left
 * alone. StampDab1 walks the dab's box by rows, decides pixel by pixel whether the dab takes it,
 * and fills plain interiors as whole runs. StampDiscSolid1 takes only the box and the rejection
 * test from the geometry and computes each row's span from the circle equation. Both edit a row
 * buffer instead of single pixels in the image.
 */
#include "brush/DabKernels.h"

#include "brush/DabGeometry.h"
#include "image/BitRows.h"

namespace kiln {

namespace {

using namespace dab_detail;

// Boxes at least this wide read a soft row's strengths at once.
constexpr int32_t kRowStrengths = 12;

// Each pattern present overwrites the answer before it, so pattern1 wins over pattern8 and
// pattern8 over pattern32.
bool PatternBit(const TDabParam1& o, int32_t x, int32_t y, bool bit)
{
    if (o.pattern32) {
        const uint32_t c = o.pattern32->GetPixelWrap(x, y);
        const uint32_t a = c >> 24;
        // Dark, opaque pixels make ink: luminance 55 gives 200, which alpha 128 thins to 200 * 128
        // / 255 = 100, below the threshold, so the bit is 0.
        uint32_t ink = static_cast<uint32_t>(255 - PixelLuminance(&c));
        if (a != 255)
            ink = ink * a / 255;
        bit = ink >= 128;
    }
    if (o.pattern8)
        bit = o.pattern8->GetPixelWrap(x, y) >= 128;
    if (o.pattern1)
        bit = o.pattern1->GetPixelWrap(x, y) != 0;
    return bit;
}

} // namespace

bool StampDab1(CImageTile1& target, const CImageTile8* selection, int32_t selOffsetX, int32_t selOffsetY, double cx,
    double cy, double r, const TDabParam1& o)
{
    TDabGeometry g;
    if (!g.Make(target.Width(), target.Height(), cx, cy, r, o.supersample))
        return false;
    const bool soft = o.softProfile != 0;
    const int32_t* profile = soft ? SoftProfileFor(r, o.alpha, o.softness).data() : nullptr;
    const bool pattern = o.pattern32 || o.pattern8 || o.pattern1;
    // Only the lowest bit counts: 255 writes 1, 2 writes 0.
    const bool bit = o.value & 1;
    TSelectionRow sel(selection, selOffsetX, selOffsetY);
    const int32_t x0 = g.box.x, x1 = g.box.x + g.box.width;
    // Whether pixel (x, y) of class `cover` takes the bit, strength a
    // steering only the stipple; it never thins the bit.
    const auto takes = [&](int32_t x, int32_t y, TCover cover, int64_t a, const TRowChords* chords) {
        if (sel.active() && sel.At(x) < 128)
            return false;
        // A higher strength lets more of the noise pass, so the dab gets denser.
        if (o.stipple && SampleNoise512(x, y) > a)
            return false;
        // Chords are read only for Partial pixels, which is why the soft path may pass null with
        // Full.
        return cover != TCover::Partial || chords->Coverage(x) >= 128;
    };
    const auto put
        = [&](uint8_t* row, int32_t x, int32_t y) { SetBit(row, x, pattern ? PatternBit(o, x, y, bit) : bit); };
    ForEachDabRow(target, g, sel, [&](uint8_t* row, int32_t y, int64_t dy) {
        if (soft) {
            // A small soft dab reads its few distances one by one.
            uint16_t* a = x1 - x0 < kRowStrengths ? nullptr : StrengthRow(x1 - x0);
            if (a)
                g.SoftRow(profile, x0, x1, y, a);
            for (int32_t x = x0; x < x1; ++x) {
                int64_t strength = 0;
                if (a) {
                    strength = a[x - x0];
                } else {
                    const int64_t d = g.SoftDistance(x, y);
                    // A negative distance means no strength; otherwise the high bits pick the
                    // profile entry, so 40000 >> 14 reads entry 2.
                    strength = d < 0 ? 0 : profile[d >> 14];
                }
                // Without stipple, strength 1 takes the pixel just as 255 does.
                if (strength != 0 && takes(x, y, TCover::Full, strength, nullptr))
                    put(row, x, y);
            }
            return;
        }
        const TRowChords chords(g, y);
        ForEachHardPixel(
            g, x0, x1, dy,
            [&](int32_t x) {
                if (takes(x, y, TCover::Partial, o.alpha, &chords))
                    put(row, x, y);
            },
            [&](int32_t from, int32_t to) {
                // A run can be filled at once only when no pixel in it needs its own decision or
                // its own bit.
                if (!sel.active() && !o.stipple && !pattern) {
                    FillBitRun(row, from, to - from, bit, kBitReplace);
                    return;
                }
                for (int32_t x = from; x < to; ++x)
                    if (takes(x, y, TCover::Full, o.alpha, &chords))
                        put(row, x, y);
            });
    });
    return true;
}

// Of the options only supersample and value are read; alpha, softness, stipple and patterns have
// no effect here.
bool StampDiscSolid1(CImageTile1& target, const CImageTile8* selection, int32_t selOffsetX, int32_t selOffsetY,
    double cx, double cy, double r, const TDabParam1& o)
{
    TDabGeometry g;
    if (!g.Make(target.Width(), target.Height(), cx, cy, r, o.supersample))
        return false;
    const bool bit = o.value & 1;
    const int32_t width = target.Width();
    uint8_t* row = target.RowBuffer();
    TSelectionRow sel(selection, selOffsetX, selOffsetY);
    for (int32_t y = g.box.y; y < g.box.y + g.box.height; ++y) {
        // With cx = 20, cy = 10 and r = 5, row 13 gives 25 - 9 = 16, so h = 4 and the span is
        // pixels 16 to 24, both included. Row 15 gives 0 and is skipped.
        const double h2 = r * r - (y - cy) * (y - cy);
        if (!(h2 > 0.0))
            continue;
        const double h = std::sqrt(h2);
        double xa = cx - h, xb = cx + h;
        if (xb < 0.0 || xa >= width)
            continue;
        xa = std::max(xa, 0.0);
        xb = std::min(xb, static_cast<double>(width));
        const int32_t from = static_cast<int32_t>(xa);
        // xb may equal width after the clamp, one past the last pixel.
        const int32_t to = std::min(static_cast<int32_t>(xb), width - 1);
        if (selection == nullptr) {
            target.ReadSpan(row, from, y, to - from + 1);
            FillBitRun(row, from, to - from + 1, bit, kBitReplace);
            target.WriteSpan(row, from, y, to - from + 1);
            continue;
        }
        if (!sel.Load(from, y, to - from + 1))
            continue;
        // The whole span is written back, so unselected pixels must first hold their present bits.
        target.ReadSpan(row, from, y, to - from + 1);
        for (int32_t x = from; x <= to && x <= xb; ++x)
            if (sel.At(x) >= 128)
                SetBit(row, x, bit);
        target.WriteSpan(row, from, y, to - from + 1);
    }
    return true;
}

} // namespace kiln
