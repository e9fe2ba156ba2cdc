#include "brush/DrawBrushPreview.h"

#include "brush/CBrushInfo.h"
#include "brush/CBrushStroke.h"
#include "brush/CMangaBrush.h"
#include "brush/TBrushDrawOption.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "image/TBltInfo32.h"
#include "platform/Random.h"

namespace kiln {

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kEraserGround = 0xFFB0B0B0u;
constexpr uint32_t kBlurDark = 0xFF404040u;
constexpr uint32_t kBackgroundGrey = 0xFFE8E8E8u;
// Checker periods: squares of 2 pixels under the blur, 4 behind the stroke.
constexpr int32_t kBlurPeriod = 4;
constexpr int32_t kBackgroundPeriod = 8;
constexpr int32_t kPreviewDpi = 150;

// The images one preview stroke draws into, all the preview's size.
struct TPreviewTarget {
    CImageTile8 maskA, maskB;
    CImageTile32 layer, base, colorWork;

    TPreviewTarget(int32_t w, int32_t h)
    {
        for (CImageTile8* t : { &maskA, &maskB })
            t->Resize(w, h);
        for (CImageTile32* t : { &layer, &base, &colorWork })
            t->Resize(w, h);
    }

    // What the brush works on: the eraser cuts a hole into grey, the blur
    // smears a fine checkerboard; every other brush draws on nothing.
    void PrepareGround(uint8_t type, int32_t w, int32_t h)
    {
        if (type == kBrushErase) {
            layer.Fill(kEraserGround);
            base.Fill(kEraserGround);
        } else if (type == kBrushBlur) {
            CImage32 checker(w, h);
            checker.FillChecker(kWhite, kBlurDark, kBlurPeriod);
            layer.CopyFromImage(checker);
            base.CopyFromImage(checker);
        }
    }
};

bool DrawSampleStroke(const CBrushInfo& source, TPreviewTarget& t, int32_t w, int32_t h, int32_t seed, bool capRadius,
    IBrushScriptHost& scripts)
{
    const uint32_t seed32 = static_cast<uint32_t>(seed);
    SeedRandom(seed32);
    t.PrepareGround(source.type, w, h);
    // The renderer keeps the watercolour's paint load in the brush: a copy
    // keeps the caller's brush as it was.
    CBrushInfo brush = source;
    CBrushStroke stroke;
    stroke.SetBrushInfo(&brush);
    NRECT area;
    CMangaBrush rasteriser(scripts);
    rasteriser.scriptPreview = true;
    // The round pen seeds its particles with the start time; the seed stands
    // in for the clock so the preview repeats.
    rasteriser.startTime = seed32;
    rasteriser.SetCanvasInfo(w, h, kPreviewDpi);
    TBrushDrawOption option;
    option.foreColor = 0xFF000000u;
    option.antiAlias = 1;
    option.scale = BrushPreviewScale(brush, h, capRadius);
    for (TStrokePoint sample : BrushPreviewSamples(w, h))
        stroke.AddPoint(sample, 1.0, true, false);
    rasteriser.SetKind(brush.type);
    rasteriser.SetTarget32(&stroke, &t.layer, &t.base, &t.maskA, &t.maskB, &t.colorWork, nullptr);
    rasteriser.DrawStroke(stroke, area, option, 0, 3);
    return rasteriser.scriptRanOut;
}

} // namespace

double BrushPreviewScale(const CBrushInfo& brush, int32_t height, bool capRadius)
{
    const double scale = brush.PressureRadius(1.0);
    const double cap = 1.3 * height;
    return capRadius && cap < scale ? cap : scale;
}

std::array<TStrokePoint, 4> BrushPreviewSamples(int32_t width, int32_t height)
{
    const int32_t m = height / 2;
    const int32_t q = height / 4;
    const double w = width;
    const double xs[4] = { 0.05 * w, 0.4 * w, 0.75 * w, w };
    const int32_t ys[4] = { m, m - q, m + q / 2, m };
    const double pressures[4] = { 0.0, 0.6, 1.0, 0.0 };
    std::array<TStrokePoint, 4> samples {};
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i].x = xs[i];
        samples[i].y = ys[i];
        samples[i].pressure = pressures[i];
    }
    return samples;
}

bool DrawBrushPreview(const CBrushInfo* brush, CImage32& image, int32_t seed, bool capRadius, IBrushScriptHost& scripts)
{
    const int32_t w = image.width, h = image.height;
    if (w <= 0 || h <= 0)
        return false;
    TPreviewTarget target(w, h);
    const bool ranOut = brush && DrawSampleStroke(*brush, target, w, h, seed, capRadius, scripts);
    image.FillChecker(kWhite, kBackgroundGrey, kBackgroundPeriod);
    TBltInfo32 over;
    over.op = BltOp::NormalAlpha;
    target.layer.BlendOnto(over, image, 0, 0);
    return ranOut;
}

} // namespace kiln
