#include "util/Compression.h"

#include <zlib.h>

namespace kiln {

namespace {

void Attach(z_stream& stream, const void* source, int32_t sourceLength, void* dest, int32_t destCapacity)
{
    // zlib takes a non-const input pointer but never writes through it.
    stream.next_in = static_cast<Bytef*>(const_cast<void*>(source));
    stream.avail_in = static_cast<uInt>(sourceLength);
    stream.next_out = static_cast<Bytef*>(dest);
    stream.avail_out = static_cast<uInt>(destCapacity);
}

} // namespace

bool DeflateBuffer(const void* source, int32_t sourceLength, void* dest, int32_t& outLength, int32_t destCapacity)
{
    outLength = 0;
    if (sourceLength < 0 || destCapacity < 0 || (sourceLength > 0 && !source) || !dest)
        return false;
    z_stream stream {};
    if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK)
        return false;
    Attach(stream, source, sourceLength, dest, destCapacity);
    const int result = deflate(&stream, Z_FINISH);
    const uLong produced = stream.total_out;
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        return false;
    outLength = static_cast<int32_t>(produced);
    return true;
}

bool InflateBuffer(const void* source, int32_t sourceLength, void* dest, int32_t& outLength, int32_t destCapacity)
{
    outLength = 0;
    if (sourceLength < 0 || destCapacity < 0 || (sourceLength > 0 && !source) || !dest)
        return false;
    z_stream stream {};
    if (inflateInit(&stream) != Z_OK)
        return false;
    Attach(stream, source, sourceLength, dest, destCapacity);
    const int result = inflate(&stream, Z_NO_FLUSH);
    const uLong produced = stream.total_out;
    inflateEnd(&stream);
    if (result != Z_STREAM_END)
        return false;
    outLength = static_cast<int32_t>(produced);
    return true;
}

} // namespace kiln
