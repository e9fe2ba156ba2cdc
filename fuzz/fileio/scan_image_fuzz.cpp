// Feeds arbitrary scanner pictures to the conversion into images: an
// 8-byte header (format, sample depth, pixels a line and bytes a line as
// little-endian 16-bit numbers, two spare bytes), then the rows. The
// conversion must refuse the picture or fill an image of the rows that
// arrived, never reading past them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fileio/ScannerImage.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "platform/Scanner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 8)
        return 0;
    kiln::TScanImage scan;
    scan.format = data[0] & 1;
    scan.depth = data[1];
    scan.pixelsPerLine = data[2] | data[3] << 8;
    scan.bytesPerLine = data[4] | data[5] << 8;
    scan.data.assign(data + 8, data + size);
    kiln::CImage32 colour;
    kiln::CImage8 grey;
    kiln::CImage1 bits;
    int32_t depth = 0;
    if (!kiln::ScanImageToBitmap(scan, &colour, &grey, &bits, depth))
        return 0;
    const int32_t height = depth == 32 ? colour.height : depth == 8 ? grey.height : bits.height;
    if (height < 1 || static_cast<size_t>(height) * static_cast<size_t>(scan.bytesPerLine) > scan.data.size())
        std::abort();
    return 0;
}
