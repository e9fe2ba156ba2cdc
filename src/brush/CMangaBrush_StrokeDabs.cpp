/*
 * Turns one stroke sample into pixels for the brush's kind and layer depth. DrawTableDab checks
 * the spacing, then hands the sample to the round pen's particles or to the drawer for 32, 8 or 1
 * bits; DrawDotSegment serves the dot brushes apart from that. Some dabs go into the stroke's
 * masks or colour work image, which ComposeStroke later lays over the restored base, and others go
 * straight into the layer. Masks and work image lie at the layer offset from the layer, so each
 * path must use the coordinates of the image it draws on.
 */
#include "brush/StrokeDabs.h"

#include <algorithm>
#include <cmath>

#include "brush/CBrushInfo.h"
#include "brush/CMangaBrush.h"
#include "brush/ColorInk.h"
#include "brush/DabKernels.h"
#include "brush/TBrushDrawOption.h"
#include "image/CImageTile.h"
#include "image/PixelKernels.h"
#include "platform/Random.h"
#include "util/SafeTrunc.h"
#include "util/SmallMath.h"

namespace kiln {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// A pixel of a tiled image under a sample position; NaN reads nothing and
// far positions fall outside the image, which reads 0.
template <class Tile> typename Tile::Pixel PixelUnder(const Tile* image, double x, double y, int32_t dx, int32_t dy)
{
    int32_t px = 0, py = 0;
    if (!image || !TruncPixel(x, px) || !TruncPixel(y, py))
        return 0;
    return image->GetPixel(px + dx, py + dy);
}

// Dab records started from the kernels' defaults with the settings every
// table row shares.
TDabParam8 Coverage(const TStrokeSample& s, int32_t supersample)
{
    TDabParam8 p;
    InitDabParam8(p);
    // The full mask value; the strength of the stroke travels in alpha instead.
    p.value = 255;
    p.alpha = s.alpha;
    p.supersample = supersample;
    p.antiAlias = s.antiAlias;
    p.stipple = s.stipple;
    return p;
}

TDabParam8 PenCoverage(const TStrokeSample& s)
{
    TDabParam8 p = Coverage(s, s.supersample);
    p.maxMode = 1;
    return p;
}

// A soft edge swaps two settings at once: maxMode goes off and softProfile comes on. A hard eraser
// gets the same record as the pen.
TDabParam8 EraserCoverage(const TStrokeSample& s, const CBrushInfo& info)
{
    TDabParam8 p = Coverage(s, s.supersample);
    p.maxMode = info.softEdge ? 0 : 1;
    p.softProfile = info.softEdge ? 1 : 0;
    return p;
}

TDabParam8 BlurCoverage(const TStrokeSample& s)
{
    TDabParam8 p = Coverage(s, 3);
    // The blur's coverage ignores the stroke's stipple setting and is soft whatever softEdge says.
    p.stipple = 0;
    p.softProfile = 1;
    return p;
}

TDabParam32 ColourDab(const TStrokeSample& s, uint32_t colour, int32_t supersample, bool soft)
{
    TDabParam32 p;
    InitDabParam32(p);
    p.color = colour;
    p.alpha = s.alpha;
    p.supersample = supersample;
    p.antiAlias = s.antiAlias;
    // The pattern stamp overrides this when the brush protects alpha.
    p.writeAlpha = 1;
    p.softProfile = soft ? 1 : 0;
    p.stipple = s.stipple;
    return p;
}

// The images of the depth that the dabs of the masks and of the layer use.
struct TDabTargets {
    // These pointers are borrowed from the brush's target; nothing here frees them.
    CImageTile8* maskA = nullptr;
    CImageTile8* maskB = nullptr;
    const CImageTile8* selection = nullptr;
    int32_t ox = 0;
    int32_t oy = 0;

    // A coverage dab into a mask at the offset position; the selection is
    // in the masks' own coordinates.
    void Mask(CImageTile8* mask, double x, double y, double r, const TDabParam8& p) const
    {
        // With an offset of 8, a dab at layer x 100 lands at mask x 108. The position is already
        // moved, so the selection offsets passed on are 0. A missing mask skips the dab.
        if (mask)
            StampDab8(*mask, selection, 0, 0, x + ox, y + oy, r, p);
    }
};

TDabTargets TargetsOf(const CMangaBrush& b)
{
    // For a depth other than 32, 8 or 1 the images stay null, and mask dabs then do nothing.
    TDabTargets t;
    t.ox = b.layerOffsetX;
    t.oy = b.layerOffsetY;
    if (b.depth == 32) {
        t.maskA = b.target32.maskA;
        t.maskB = b.target32.maskB;
        t.selection = b.target32.selection;
    } else if (b.depth == 8) {
        t.maskA = b.target8.maskA;
        t.maskB = b.target8.maskB;
        t.selection = b.target8.selection;
    } else if (b.depth == 1) {
        t.maskA = b.target1.maskA;
        t.maskB = b.target1.maskB;
        t.selection = b.target1.selection;
    }
    return t;
}

// The 1-bit dab: large hard discs by spans, everything else sampled.
void StampBit(CMangaBrush& b, double x, double y, double r, const TDabParam1& p)
{
    CImageTile1* layer = b.target1.layer;
    if (!layer)
        return;
    // The span path is given no selection, so it may only be taken when there is none. A radius of
    // exactly 10 is still sampled.
    if (r > 10.0 && !b.target1.selection && !p.stipple)
        StampDiscSolid1(*layer, nullptr, b.layerOffsetX, b.layerOffsetY, x, y, r, p);
    else
        StampDab1(*layer, b.target1.selection, b.layerOffsetX, b.layerOffsetY, x, y, r, p);
}

// One dab of the round pen: particles scattered by the generator seeded
// with the stroke's start time, so every dab repeats one pattern scaled by
// its radius and a redraw repeats its pixels. Returns the smallest particle
// radius.
double StampParticles(CMangaBrush& b, const CBrushInfo& info, const TStrokeSample& s, uint32_t foreColor)
{
    const TDabTargets t = TargetsOf(b);
    const int32_t* v = info.property.values;
    // Seeding again for each dab is what repeats the pattern, so the number and order of the
    // Random01 calls below matter: one more or one fewer shifts every particle after it.
    SeedRandom(b.startTime);
    double smallest = -1.0;
    for (int32_t j = 0; j < s.particles; ++j) {
        const double u = Random01();
        // Particles stay within 0.65 of the radius, except the first third, which may reach the
        // full radius. With 6 particles, those are j = 0 and 1.
        double spread = Random01() * 0.65;
        if (j < s.particles / 3)
            spread += Random01() * 0.35;
        const double px = s.x + std::cos(u * kTwoPi) * spread * s.r;
        const double py = s.y + std::sin(u * kTwoPi) * spread * s.r;
        // With v[1] at 50, k runs from 0.7 to 1.0, so a dab of radius 36 gets particles of radius
        // 2.1 to 3.0. At radius 12 they would be 1.0 or less and are held at 1.5.
        const double k = (Random01() * 0.3 + 0.7) * v[1] * 0.01 * 2.0;
        const double pr = std::max(s.r * k / 12.0, 1.5);
        // The -1 start marks that no particle has been placed yet.
        smallest = smallest < 0.0 ? pr : std::min(smallest, pr);
        if (b.depth == 1) {
            TDabParam1 p;
            InitDabParam1(p);
            p.value = ForegroundBit(foreColor);
            p.alpha = s.alpha;
            p.supersample = s.supersample;
            p.stipple = s.stipple;
            StampBit(b, px, py, pr, p);
            // The 1-bit path leaves before the random dimming below, so it uses fewer random
            // numbers per particle and scatters differently from the other depths.
            continue;
        }
        uint8_t alpha = s.alpha;
        // With v[2] at 70, about three particles in ten are dimmed by a further random factor; the
        // rest keep the sample's alpha.
        if (Random01() > v[2] * 0.01)
            alpha = static_cast<uint8_t>(alpha * Random01());
        TDabParam8 p = PenCoverage(s);
        p.alpha = alpha;
        p.supersample = 4;
        t.Mask(t.maskA, px, py, pr, p);
    }
    // DrawStroke derives its next step from this radius, so small particles make the walk advance
    // in small steps. The dab's own radius stands in if the loop placed nothing.
    return smallest < 0.0 ? s.r : smallest;
}

// The watercolour's load mixed with the colour around the dab: its four
// corners, with the paint this stroke already laid (32 bits) seen over
// the layer.
void MixWatercolour(CMangaBrush& b, CBrushInfo& info, const TStrokeSample& s)
{
    // A corner lies 0.8 times the square root of 2, about 1.13 radii, from the centre, so it falls
    // just outside the dab: for radius 10, 8 pixels along each axis and 11.3 in all.
    const double e = 0.8 * s.r;
    const double cx[4] = { s.x - e, s.x + e, s.x + e, s.x - e };
    const double cy[4] = { s.y - e, s.y - e, s.y + e, s.y + e };
    uint32_t c[4];
    for (int k = 0; k < 4; ++k) {
        if (b.depth == 32) {
            c[k] = PixelUnder(b.target32.layer, cx[k], cy[k], 0, 0);
            // The layer is read at the plain position, the work image at the position moved by the
            // layer offset; both name the same spot.
            const uint32_t paint = PixelUnder(b.target32.colorWork, cx[k], cy[k], b.layerOffsetX, b.layerOffsetY);
            // Only the local copy is blended; the layer itself is not changed here.
            BlendOver(&c[k], &paint, 255);
        } else {
            // The value goes into bits 16 to 23, as StartStroke does for Start8: 0x80 becomes
            // 0x800000.
            c[k] = uint32_t { PixelUnder(b.target8.layer, cx[k], cy[k], 0, 0) } << 16;
        }
    }
    if (b.depth == 32)
        info.pickup.Mix(c[0], c[1], c[2], c[3], s.mix, s.replenish);
    else
        info.pickup.Mix8(c[0], c[1], c[2], c[3], s.mix, s.replenish);
}

// The dabs of the pen (0), two-mask pen (4), eraser (1) and blur (5),
// which only cover the stroke masks whatever the layer depth; false for
// the other kinds.
bool MaskOnlyDab(uint8_t kind, const TDabTargets& t, const CBrushInfo& info, const TStrokeSample& s)
{
    // True tells the caller that the dab is done and its own switch must not run.
    switch (kind) {
    case kBrushPen:
        t.Mask(t.maskA, s.x, s.y, s.r, PenCoverage(s));
        return true;
    case kBrushEdge:
        t.Mask(t.maskA, s.x, s.y, s.r, PenCoverage(s));
        // With inner at 0.7 and a radius of 10, the second mask gets radius 7. Composition lays
        // the back colour through it over the fore colour, leaving a rim from 7 to 10 in the fore
        // colour.
        t.Mask(t.maskB, s.x, s.y, s.r * s.inner, PenCoverage(s));
        return true;
    case kBrushErase:
        t.Mask(t.maskA, s.x, s.y, s.r, EraserCoverage(s, info));
        return true;
    case kBrushBlur:
        t.Mask(t.maskA, s.x, s.y, s.r, BlurCoverage(s));
        return true;
    default:
        return false;
    }
}

// The brush's texture patterns onto a dab.
template <class Param> void TakePatterns(Param& p, const CMangaBrush& b)
{
    // All three are set whatever the depth, so one template serves the 32, 8 and 1-bit records.
    p.pattern32 = b.pattern32;
    p.pattern8 = b.pattern8;
    p.pattern1 = b.pattern1;
}

void Draw32(CMangaBrush& b, CBrushInfo& info, const TBrushDrawOption& option, const TStrokeSample& s)
{
    const TDabTargets t = TargetsOf(b);
    CImageTile32* work = b.target32.colorWork;
    // The work image's own coordinates, used only for stamping into it.
    const double wx = s.x + t.ox, wy = s.y + t.oy;
    if (MaskOnlyDab(b.kind, t, info, s))
        return;
    switch (b.kind) {
    case kBrushAir:
        if (work) {
            StampDab32(*work, t.selection, 0, 0, wx, wy, s.r, ColourDab(s, option.foreColor, 5, true));
            // The disc is kept in layer coordinates, without the offset, because ComposeWorkDiscs
            // compares it with layer rows. On a short walk only recorded discs are composed, so a
            // dab left out would not reach the layer.
            b.workDiscs.push_back({ s.x, s.y, s.r });
        }
        break;
    case kBrushClone: {
        // The dab only marks where to copy; the shifted pixels are fetched from the base during
        // composition.
        TDabParam8 p = Coverage(s, 3);
        p.softProfile = info.softEdge ? 1 : 0;
        t.Mask(t.maskA, s.x, s.y, s.r, p);
        break;
    }
    case kBrushWatercolour:
        // Mixing must precede the stamp: GetColor then gives the fresh mix, and the corners are
        // read before this dab covers them.
        MixWatercolour(b, info, s);
        if (work) {
            StampDab32(*work, t.selection, 0, 0, wx, wy, s.r, ColourDab(s, info.pickup.GetColor(), 5, info.softEdge));
            b.workDiscs.push_back({ s.x, s.y, s.r });
        }
        break;
    case kBrushPatternStamp:
        // This kind draws into the layer at once, and Compose32 has no case for it. The position
        // is therefore the layer's, and the offset is passed along to reach the selection.
        if (CImageTile32* layer = b.target32.layer) {
            TDabParam32 p = ColourDab(s, option.foreColor, s.supersample, info.softEdge);
            p.writeAlpha = b.protectAlpha ? 0 : 1;
            TakePatterns(p, b);
            StampDab32(*layer, t.selection, t.ox, t.oy, s.x, s.y, s.r, p);
        }
        break;
    default:
        break;
    }
}

// No colour option is needed here: mask dabs get their ink in Compose8, the watercolour takes its
// value from the pickup, and the pattern stamp keeps the 255 set by Coverage.
void Draw8(CMangaBrush& b, CBrushInfo& info, const TStrokeSample& s)
{
    const TDabTargets t = TargetsOf(b);
    CImageTile8* layer = b.target8.layer;
    if (MaskOnlyDab(b.kind, t, info, s))
        return;
    switch (b.kind) {
    case kBrushAir: {
        TDabParam8 p = Coverage(s, 5);
        p.softProfile = 1;
        p.overMode = 1;
        t.Mask(t.maskA, s.x, s.y, s.r, p);
        break;
    }
    case kBrushWatercolour:
        MixWatercolour(b, info, s);
        // Unlike at 32 bits, the paint goes straight into the layer, so the next mix finds it
        // there without a work image.
        if (layer) {
            TDabParam8 p = Coverage(s, 5);
            p.value = info.pickup.GetValue8();
            p.softProfile = info.softEdge ? 1 : 0;
            StampDab8(*layer, t.selection, t.ox, t.oy, s.x, s.y, s.r, p);
        }
        break;
    case kBrushClone:
        // The shifted copy is made dab by dab in the layer, not during composition as at 32 bits.
        if (layer) {
            TDabParam8 p = Coverage(s, 4);
            p.softProfile = info.softEdge ? 1 : 0;
            StampShiftedDab8(*layer, t.selection, t.ox, t.oy, s.x, s.y, s.r, p, info.cloneOffsetX, info.cloneOffsetY);
        }
        break;
    case kBrushPatternStamp:
        if (layer) {
            TDabParam8 p = Coverage(s, s.supersample);
            p.softProfile = info.softEdge ? 1 : 0;
            TakePatterns(p, b);
            StampDab8(*layer, t.selection, t.ox, t.oy, s.x, s.y, s.r, p);
        }
        break;
    default:
        break;
    }
}

void Draw1(CMangaBrush& b, const CBrushInfo& info, const TBrushDrawOption& option, const TStrokeSample& s)
{
    const TDabTargets t = TargetsOf(b);
    CImageTile1* layer = b.target1.layer;
    TDabParam1 p;
    InitDabParam1(p);
    p.value = ForegroundBit(option.foreColor);
    p.alpha = s.alpha;
    p.supersample = s.supersample;
    p.stipple = s.stipple;
    switch (b.kind) {
    case kBrushPen:
    case kBrushErase:
        // The eraser writes 0 whatever the fore colour is.
        if (b.kind == kBrushErase)
            p.value = 0;
        StampBit(b, s.x, s.y, s.r, p);
        break;
    case kBrushWatercolour:
    case kBrushAir:
        // These settings replace the sample's: stipple is on here even if the option has it off.
        p.supersample = 5;
        p.softProfile = 1;
        p.stipple = 1;
        if (layer)
            StampDab1(*layer, t.selection, t.ox, t.oy, s.x, s.y, s.r, p);
        break;
    case kBrushEdge:
        // The one kind here that goes through the masks. Compose1 sets the bits under the first
        // mask, then clears those under the second, which leaves the rim.
        t.Mask(t.maskA, s.x, s.y, s.r, PenCoverage(s));
        t.Mask(t.maskB, s.x, s.y, s.r * s.inner, PenCoverage(s));
        break;
    case kBrushClone:
        if (layer) {
            // A fresh record from Coverage replaces p, so the fore colour plays no part in this
            // dab or in the pattern stamp below.
            TDabParam1 q = Coverage(s, 4);
            q.softProfile = info.softEdge ? 1 : 0;
            StampShiftedDab1(*layer, t.selection, t.ox, t.oy, s.x, s.y, s.r, q, info.cloneOffsetX, info.cloneOffsetY);
        }
        break;
    case kBrushPatternStamp:
        if (layer) {
            TDabParam1 q = Coverage(s, s.supersample);
            q.softProfile = info.softEdge ? 1 : 0;
            TakePatterns(q, b);
            StampDab1(*layer, t.selection, t.ox, t.oy, s.x, s.y, s.r, q);
        }
        break;
    default:
        break;
    }
}

} // namespace

uint8_t ForegroundBit(uint32_t colour)
{
    // A light colour gives 0, the same value the eraser writes.
    return IsDarkColor(colour) ? 1 : 0;
}

// The least distance between dabs as a share of the radius, matching s.d. At 0.15 and radius 20, a
// new dab needs 3 pixels of travel. A result of -1 means that DrawTableDab draws nothing for this
// kind at this depth.
double DabThreshold(uint8_t kind, int32_t depth)
{
    switch (kind) {
    case kBrushPen:
    case kBrushErase:
    case kBrushEdge:
        return depth == 32 || depth == 8 || depth == 1 ? 0.1 : -1.0;
    case kBrushRound:
        return depth == 32 || depth == 8 || depth == 1 ? 0.01 : -1.0;
    case kBrushClone:
    case kBrushPatternStamp:
        return depth == 32 || depth == 8 || depth == 1 ? 0.15 : -1.0;
    case kBrushWatercolour:
    case kBrushAir:
        return depth == 32 || depth == 8 ? 0.15 : depth == 1 ? 0.1 : -1.0;
    case kBrushBlur:
        return depth == 32 || depth == 8 ? 0.2 : -1.0;
    default:
        // The dot and script brushes end up here; DrawStroke sends them elsewhere and does not ask
        // for their spacing.
        return -1.0;
    }
}

bool DrawTableDab(
    CMangaBrush& brush, CBrushInfo& info, const TBrushDrawOption& option, const TStrokeSample& s, double& advanceR)
{
    const double threshold = DabThreshold(brush.kind, brush.depth);
    // The negative test stands apart from the spacing test because a restart passes any spacing,
    // and would otherwise draw a kind the depth does not support. On false, DrawStroke leaves the
    // last dab's position alone, so the distance keeps growing until a dab is due.
    if (threshold < 0.0 || !(s.restart || s.d >= threshold))
        return false;
    if (brush.kind == kBrushRound) {
        // Only the round pen changes advanceR; for the other kinds the caller's value, the dab
        // radius, stands.
        advanceR = StampParticles(brush, info, s, option.foreColor);
        return true;
    }
    if (brush.depth == 32)
        Draw32(brush, info, option, s);
    else if (brush.depth == 8)
        Draw8(brush, info, s);
    else
        Draw1(brush, info, option, s);
    return true;
}

void DrawDotSegment(CMangaBrush& brush, const CBrushInfo& info, const TBrushDrawOption& option, double x0, double y0,
    double x1, double y1, bool force)
{
    const TDabTargets t = TargetsOf(brush);
    TDotLineParam p;
    p.size = info.dotSize;
    p.force = force ? 1 : 0;
    if (brush.depth == 1) {
        if (!brush.target1.layer)
            return;
        // One-bit lines go straight into the layer, so the ends stay in layer coordinates and the
        // selection gets the offset.
        p.x0 = x0;
        p.y0 = y0;
        p.x1 = x1;
        p.y1 = y1;
        p.value = brush.kind == kBrushDotErase ? 0 : ForegroundBit(option.foreColor);
        p.selection = t.selection;
        p.selOffsetX = t.ox;
        p.selOffsetY = t.oy;
        DrawDotLine1(*brush.target1.layer, p, brush.dotTracker);
        return;
    }
    if (!t.maskA)
        return;
    // At the other depths the line goes into the mask, so the ends are moved instead and the
    // selection offsets are left as they are.
    p.x0 = x0 + t.ox;
    p.y0 = y0 + t.oy;
    p.x1 = x1 + t.ox;
    p.y1 = y1 + t.oy;
    p.selection = t.selection;
    // The tracker belongs to the brush, not to this call, so the same one is handed over for each
    // segment of a stroke.
    DrawDotLine8(*t.maskA, p, brush.dotTracker);
}

} // namespace kiln
