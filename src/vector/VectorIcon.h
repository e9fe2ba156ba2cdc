#pragma once

namespace kiln {

class CImage32;
class CImage8;
class CMangaVector;

// The object panel's list icon of a vector object, at most 40 x 40: sized
// to the raster (images, text), the page (comic guide, upright or across
// for a spread) or the bounds, then cleared to white (icon8 to 0).
void ResetVectorIcon(CMangaVector& object);
// Draws the object into icons already sized: a raster scaled whole, the
// guide's page frames, or the object rendered anti-aliased into its bounds
// grown by an eighth on each side.
void DrawVectorIcon(CMangaVector& object, CImage32& icon, CImage8& icon8);

} // namespace kiln
