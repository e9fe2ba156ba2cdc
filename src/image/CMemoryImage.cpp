/*
 * Starts the record with a grey palette: entry 0x80 is 0x808080.
 */
#include "image/CMemoryImage.h"

namespace kiln {

CMemoryImage::CMemoryImage()
{
    for (uint32_t i = 0; i < 256; ++i)
        palette[i] = i * 0x010101u;
}

} // namespace kiln
