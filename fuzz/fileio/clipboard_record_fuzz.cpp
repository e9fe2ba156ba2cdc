// Feeds arbitrary bytes to the clipboard's readers: the private record
// must be refused or hold its whole stated payload inside the bytes, and
// the same bytes as pasted .bmp data must be refused or convert without
// reading outside them or allocating beyond what they describe.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fileio/ClipboardImage.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kiln::TClipboardMarker marker;
    std::vector<uint8_t> payload;
    if (kiln::ReadClipboardRecord(data, size, marker, &payload)) {
        if (marker.payloadSize < 0 || payload.size() != static_cast<size_t>(marker.payloadSize)
            || payload.size() + kiln::kClipboardMarkerBytes > size)
            std::abort();
    }
    kiln::CImage32 colour;
    kiln::CImage8 grey;
    kiln::CImage1 bits;
    int32_t depth = 0;
    if (kiln::ReadClipboardBmp(data, size, &colour, &grey, &bits, depth) && depth != 1 && depth != 8 && depth != 32)
        std::abort();
    return 0;
}
