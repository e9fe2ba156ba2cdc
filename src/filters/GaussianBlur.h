#pragma once
#include "image/CImageTileFwd.h"
#include "image/TFilterScope.h"

namespace kiln {

// What the Gaussian blur is asked for: a new option of the blur is one field
// here, read from its dialog and by the kernels, whatever passes it between.
struct TGaussianBlurParams {
    double radius = 0.0; // in pixels
};

// Separable Gaussian blur of the scope's area (clipped to the image) with
// integer tap weights trunc(64 exp(-i^2 / 2r^2)) for |i| <= trunc(3r). The
// area's border acts as the image border: nothing outside bleeds in. The
// 32-bit blur weights colour by alpha, so a lone pixel keeps its colour as
// its alpha spreads. Rows and columns without content are skipped.
//
// Source and destination are one image or two of the same size. With a
// mask, the destination first becomes a copy of the source and each pass
// blends its result into the pixel through the mask (a partly selected
// pixel is blended twice). Without one, only the columns of the area that
// hold content after the horizontal pass are written, so a separate
// destination must already hold the source's pixels (or zeros) elsewhere.
// A radius that is not a positive number changes nothing. Returns 1, or 0
// when the run was stopped or a band failed (RunBands): the destination is
// then partly written, for the caller to put back.
int GaussianBlur32(
    TFilterScope& scope, const CImageTile32& source, CImageTile32& destination, const TGaussianBlurParams& params);
int GaussianBlur8(
    TFilterScope& scope, const CImageTile8& source, CImageTile8& destination, const TGaussianBlurParams& params);

// The two passes with the caller's intermediate image, which is empty, or
// an exact copy of the source when the scope has a mask.
int GaussianBlurPasses32(TFilterScope& scope, const CImageTile32& source, CImageTile32& intermediate,
    CImageTile32& destination, const TGaussianBlurParams& params);
int GaussianBlurPasses8(TFilterScope& scope, const CImageTile8& source, CImageTile8& intermediate,
    CImageTile8& destination, const TGaussianBlurParams& params);

// The blur keeps the scratch rows of its last runs for the next one; this
// hands them back to the tile allocator, as a page that closes does with
// all its memory.
void ReleaseBlurScratch();

} // namespace kiln
