#pragma once
#include <cstdint>
#include <functional>

#include "engine/TChange.h"
#include "filters/GaussianBlur.h"
#include "image/CImageTileFwd.h"

namespace kiln {

class TEditContext;
struct TFilterScope;

// A filter as its dialog applies it on OK: the undo caption and the
// kernel for each layer depth it takes (empty for a depth it leaves
// alone). Each kernel works on the layer's pixels in place.
struct TFilterRun {
    const char* caption = "";
    std::function<void(TFilterScope&, CImageTile32&)> run32;
    std::function<void(TFilterScope&, CImageTile8&)> run8;
    std::function<void(TFilterScope&, CImageTile1&)> run1;
};

// Runs the filter on the active layer of the context's document as one undo
// step, under a progress window with a stop button: a stopped run leaves
// the layer as it was and records nothing. The selection is
// the mask (its canvas pixel meets layer pixel (x, y) at x + ofsx,
// y + ofsy) when it holds a tile, and its tiles are the area; otherwise
// the whole layer is. A depth the filter does not take records nothing.
// No test of the busy flag or the layer's lock: the Filter menu's state
// has refused those. Returns the layer's pixels within the area (a stopped
// run's too: a repaint meanwhile may have shown part of it); nothing
// when the filter did not run.
TChange ApplyFilter(TEditContext& context, const TFilterRun& run);

// "Filter (Gauss)" at 32 and 8 bits.
TFilterRun GaussianBlurRun(const TGaussianBlurParams& params);
void ApplyGaussianBlur(TEditContext& context, const TGaussianBlurParams& params);
// "Filter (Mosaic)" at 32 and 8 bits: cells of the size, mask type 0
// (per pixel) or 1 (per cell).
TFilterRun MosaicRun(int32_t cellWidth, int32_t cellHeight, int type);
void ApplyMosaic(TEditContext& context, int32_t cellWidth, int32_t cellHeight, int type);

// "Filter (Noise)" at every depth, strength unscaled. At 32 bits the area
// is the layer's allocated tiles, cut to the mask's tiles when there is a
// mask: noise leaves transparent pixels alone, so nothing beyond them can
// change.
TFilterRun NoiseRun(double strength, int mode);

// "Filter (MotionBlur)" at 32 and 8 bits: strength in pixels, angle in
// radians from +x toward +y.
void ApplyMotionBlur(TEditContext& context, double strength, double angle);
// "Filter (RadialBlur)" at 32 and 8 bits about (cx, cy) in layer pixels.
void ApplyRadialBlur(TEditContext& context, double strength, int32_t cx, int32_t cy);

} // namespace kiln
