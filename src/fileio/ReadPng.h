#pragma once
#include "image/CImageTileFwd.h"
#include "platform/TProgressInfo.h"

namespace kiln {

class CImage32;
class CPngDecoder;

// Reads the rows of an opened decoder into an image of the picture's size.
// Colour: every file type, 0xAARRGGBB as MapPngRow gives it (transparency
// chunks, gamma and colour profiles are not applied). Grey: 8-bit files
// only, as ink, 255 minus the grey, or minus the mean of a palette
// colour's channels. False for a decoder that is not open, a null image,
// an image that cannot be had, or damaged data (the image then holds what
// was read).
bool ReadPngImage32(CPngDecoder& decoder, CImage32* image, ProgressCallback progress);
bool ReadPngImage32(CPngDecoder& decoder, CImageTile32* image, ProgressCallback progress);
bool ReadPngGrey8(CPngDecoder& decoder, CImageTile8* image, ProgressCallback progress);

} // namespace kiln
