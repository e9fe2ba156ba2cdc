#pragma once
#include <cstdint>

namespace kiln {

class CImage1;
class CImage32;
class CImage8;
struct TScanImage;

// A scanner's picture as the program's image of its depth: 1-bit grey as
// ink (depth 1), 8-bit grey as 255 minus the grey (depth 8), 8-bit colour as
// opaque colour (depth 32). Sized from the rows that arrived, whatever the
// scanner announced. False for other sample depths and formats, a picture
// outside 1..32760 pixels a side, rows shorter than their pixels, or a
// failed allocation.
bool ScanImageToBitmap(const TScanImage& scan, CImage32* image32, CImage8* image8, CImage1* image1, int32_t& depth);

// One picture from the scanner through its dialogs, with its resolution (at
// least 10 dpi). A device failure or a cancelled scan shows "TWAIN Failed...";
// no scanner or a declined device choice shows nothing. False unless an
// image of depth 1, 8 or 32 was made.
bool AcquireTwainImage(CImage32* image32, CImage8* image8, CImage1* image1, int32_t& depth, int32_t& dpi);

} // namespace kiln
