/*
 * Keeps the tiled image the brush draws into and offers pixel access and round dabs on it at 32, 8
 * or 1 bit. The caller sets a target and the layer offset first; reads and draws then go by which
 * record holds a layer, not by depth, so without a target reads give 0 and no pixel is drawn.
 * Colours come in as 32-bit values and become ink or a single bit on the shallower depths. Pixel
 * writes and dabs both grow the shared dirty rectangle.
 */
#include "brush/CMangaBrush.h"

#include "brush/BrushScriptHost.h"
#include "brush/ColorInk.h"
#include "brush/DabGeometry.h"
#include "brush/DabKernels.h"
#include "image/CImageTile.h"
#include "platform/Clock.h"

namespace kiln {

namespace {

uint8_t GreyOf(uint32_t colour)
{
    return static_cast<uint8_t>(PixelLuminance(&colour));
}

// The supersampling grid of a round dab: finer for small dabs, whose every
// pixel is an edge pixel.
int32_t DabGrid(double r)
{
    // The bounds are exclusive: a radius of exactly 2.0 gets 7, and 5.0 gets 4.
    if (r < 2.0)
        return 9;
    if (r < 3.0)
        return 7;
    if (r < 5.0)
        return 5;
    return 4;
}

} // namespace

CMangaBrush::CMangaBrush()
    : m_scripts(NoBrushScripts())
{
}

CMangaBrush::CMangaBrush(IBrushScriptHost& scripts)
    : m_scripts(scripts)
{
}

CMangaBrush::~CMangaBrush()
{
    CloseScript();
}

void CMangaBrush::ClearTargets()
{
    depth = 0;
    target32 = {};
    target8 = {};
    target1 = {};
}

void CMangaBrush::SetTarget32(const CStroke*, CImageTile32* layer, CImageTile32* base, CImageTile8* maskA,
    CImageTile8* maskB, CImageTile32* colorWork, CImageTile8* selection)
{
    // The drawing methods test each record's layer pointer, so a record left from an earlier depth
    // would be drawn into as well.
    ClearTargets();
    depth = 32;
    // The record lists selection before colorWork, the reverse of the parameters.
    target32 = { layer, base, maskA, maskB, selection, colorWork };
}

void CMangaBrush::SetTarget8(const CStroke*, CImageTile8* layer, CImageTile8* base, CImageTile8* maskA,
    CImageTile8* maskB, CImageTile8* selection)
{
    ClearTargets();
    depth = 8;
    target8 = { layer, base, maskA, maskB, selection };
}

void CMangaBrush::SetTarget1(const CStroke*, CImageTile1* layer, CImageTile1* base, CImageTile8* maskA,
    CImageTile8* maskB, CImageTile8* selection)
{
    ClearTargets();
    depth = 1;
    target1 = { layer, base, maskA, maskB, selection };
}

void CMangaBrush::SetLayerOffset(int32_t x, int32_t y)
{
    layerOffsetX = x;
    layerOffsetY = y;
}

void CMangaBrush::SetPatternImages(const CImage32* p32, const CImage8* p8, const CImage1* p1)
{
    pattern32 = p32;
    pattern8 = p8;
    pattern1 = p1;
}

void CMangaBrush::SetStartTime()
{
    startTime = GetTickMs();
}

void CMangaBrush::SetCanvasInfo(int32_t w, int32_t h, int32_t dpi)
{
    canvasWidth = w;
    canvasHeight = h;
    canvasDpi = dpi;
}

uint8_t CMangaBrush::SelectionAt(const CImageTile8* selection, int32_t x, int32_t y) const
{
    // The sum is formed in 64 bits because x near INT32_MAX plus a positive offset would overflow
    // an int; a sum that doesn't fit 32 bits counts as unselected.
    const int64_t sx = int64_t { x } + layerOffsetX;
    const int64_t sy = int64_t { y } + layerOffsetY;
    if (sx < INT32_MIN || sx > INT32_MAX || sy < INT32_MIN || sy > INT32_MAX)
        return 0;
    return selection->GetPixel(static_cast<int32_t>(sx), static_cast<int32_t>(sy));
}

uint32_t CMangaBrush::GetPixelColor(int32_t x, int32_t y) const
{
    // Outside and in absent tiles the tiled reads give 0: transparent on 32
    // bits, no ink (white) on 8 and 1 bit.
    if (target32.layer)
        return target32.layer->GetPixel(x, y);
    // The layer stores ink, so it is inverted to grey and copied to three channels: ink 200 gives
    // 55, read as 0xff373737.
    if (target8.layer)
        return 0xff000000u + (255u - target8.layer->GetPixel(x, y)) * 0x010101u;
    if (target1.layer)
        return target1.layer->GetPixel(x, y) ? 0xff000000u : 0xffffffffu;
    return 0;
}

uint8_t CMangaBrush::GetPixelAlpha(int32_t x, int32_t y) const
{
    if (target32.layer)
        return static_cast<uint8_t>(target32.layer->GetPixel(x, y) >> 24);
    if (target8.layer)
        return target8.layer->GetPixel(x, y);
    if (target1.layer)
        return target1.layer->GetPixel(x, y) ? 255 : 0;
    return 0;
}

void CMangaBrush::SetPixel(int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b, uint8_t alpha)
{
    const uint32_t colour = 0xff000000u | uint32_t { r } << 16 | uint32_t { g } << 8 | b;
    bool inside = false;
    if (CImageTile32* layer = target32.layer) {
        // As unsigned, a negative coordinate turns into a huge number, so one comparison per axis
        // rejects both sides.
        inside = static_cast<uint32_t>(x) < static_cast<uint32_t>(layer->Width())
            && static_cast<uint32_t>(y) < static_cast<uint32_t>(layer->Height());
        uint8_t a = alpha;
        // The selection scales alpha, rounding down: alpha 200 under selection 128 gives 100.
        if (target32.selection)
            a = static_cast<uint8_t>(a * SelectionAt(target32.selection, x, y) / 255);
        if (protectAlpha)
            layer->BlendPixelRGB(x, y, colour, a);
        else
            layer->BlendPixel(x, y, colour, a);
    }
    if (CImageTile8* layer = target8.layer) {
        inside = static_cast<uint32_t>(x) < static_cast<uint32_t>(layer->Width())
            && static_cast<uint32_t>(y) < static_cast<uint32_t>(layer->Height());
        uint8_t a = alpha;
        if (target8.selection)
            a = static_cast<uint8_t>(a * SelectionAt(target8.selection, x, y) / 255);
        // Grey is inverted to ink: white paints 0, black 255.
        layer->MixPixel(x, y, static_cast<uint8_t>(255 - GreyOf(colour)), a);
    }
    if (CImageTile1* layer = target1.layer) {
        inside = static_cast<uint32_t>(x) < static_cast<uint32_t>(layer->Width())
            && static_cast<uint32_t>(y) < static_cast<uint32_t>(layer->Height());
        // One bit can't hold partial coverage, so alpha is ignored and the selection acts as a
        // threshold at 128. A light colour clears the bit instead of leaving it.
        if (!target1.selection || SelectionAt(target1.selection, x, y) >= 128)
            layer->SetPixel(x, y, GreyOf(colour) < 128 ? 1 : 0);
    }
    // A write outside the layer is ignored, so it leaves nothing to redraw.
    if (inside)
        dirty.AddPoint(x, y);
}

void CMangaBrush::StampRoundDab(
    double cx, double cy, double r, uint32_t color, uint8_t alpha, bool hard, double softness)
{
    // This must precede the integer conversions of the dirty box below, which are undefined for
    // NaN or values too large for an int.
    if (!dab_detail::DabArgsValid(cx, cy, r))
        return;
    const int32_t n = DabGrid(r);
    if (target32.layer) {
        TDabParam32 p;
        InitDabParam32(p);
        p.color = color;
        p.alpha = alpha;
        p.supersample = n;
        p.antiAlias = antiAlias;
        p.writeAlpha = protectAlpha ? 0 : 1;
        p.softProfile = hard ? 0 : 1;
        p.softness = softness;
        StampDab32(*target32.layer, target32.selection, layerOffsetX, layerOffsetY, cx, cy, r, p);
    }
    if (target8.layer) {
        TDabParam8 p;
        InitDabParam8(p);
        p.value = ColorInk(color);
        p.alpha = alpha;
        p.supersample = n;
        p.antiAlias = antiAlias;
        p.softProfile = hard ? 0 : 1;
        p.softness = softness;
        StampDab8(*target8.layer, target8.selection, layerOffsetX, layerOffsetY, cx, cy, r, p);
    }
    if (target1.layer) {
        TDabParam1 p;
        InitDabParam1(p);
        p.value = IsDarkColor(color) ? 1 : 0;
        // A 1-bit dab ignores the caller's alpha and is stamped at full strength.
        p.alpha = 255;
        p.supersample = n;
        // The solid disc is used only for radii above 10 with no selection to honour; with a
        // selection, even a large dab goes through StampDab1, which receives it.
        if (r > 10.0 && !target1.selection)
            StampDiscSolid1(*target1.layer, nullptr, layerOffsetX, layerOffsetY, cx, cy, r, p);
        else
            StampDab1(*target1.layer, target1.selection, layerOffsetX, layerOffsetY, cx, cy, r, p);
    }
    const int32_t side = static_cast<int32_t>(2.0 * r);
    dirty.Union(NRECT(static_cast<int32_t>(cx - r), static_cast<int32_t>(cy - r), side, side));
}

bool BrushKindFitsDepth(uint8_t kind, int32_t depth)
{
    // Only depth 1 refuses a kind; depth 0 passes for every kind, so a caller can't use this to
    // learn whether a target exists.
    return !(depth == 1 && (kind == kBrushBlur || kind == kBrushWatercolour));
}

} // namespace kiln
