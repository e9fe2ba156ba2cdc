#pragma once

namespace kiln {

// The chain level to composite from for a display scale (1.0 = one image
// pixel per screen pixel): level k has factor 0.5^k, and the caller draws
// it scaled by residual = scale / factor, which lies in (0.5, 1] for levels
// 0 to 6. A scale at or below 1/128 has no level of its own and gets the
// deepest one, 7, with a residual of 1 or less.
int MipmapLevelForScale(double scale, double& factor, double& residual);

// The display's choice: the same levels 0 to 6 for a zoom above 1/128, but
// -1 at or below it (and for a zoom that is not a number), with factor and
// residual then left as the caller set them: the display draws nothing
// there rather than a level too coarse for it.
int SelectMipLevel(double zoom, double& factor, double& residual);

} // namespace kiln
