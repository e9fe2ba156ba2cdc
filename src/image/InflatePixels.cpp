/*
 * Runs InflateBuffer and, when it fails, sorts out the reason.
 */
#include "image/InflatePixels.h"

#include "image/CImageBase.h"
#include "util/Compression.h"

namespace kiln {

bool InflatePixels(const void* source, int32_t sourceLength, void* dest, int32_t& outLength, int32_t destCapacity)
{
    if (InflateBuffer(source, sourceLength, dest, outLength, destCapacity))
        return true;
    // Any other failure returns false without being counted here.
    if (DeflateCoderRefused())
        CImageBase::CountRefusedBuffer();
    return false;
}

} // namespace kiln
