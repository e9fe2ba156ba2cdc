#include "util/Compression.h"

#include <lz4.h>
#include <zlib.h>

namespace kiln {

namespace {

using StreamStart = int (*)(z_stream&);
using StreamStep = int (*)(z_stream&);
using StreamEnd = int (*)(z_stream&);

// One start, one single call over the whole buffers, one end: the only way
// these buffers are ever coded, which is why dest must be large enough.
bool CodeWholeBuffer(StreamStart start, StreamStep step, StreamEnd end, const void* source, int32_t sourceLength,
    void* dest, int32_t& outLength, int32_t destCapacity)
{
    outLength = 0;
    if (sourceLength < 0 || destCapacity < 0 || (sourceLength > 0 && !source) || !dest)
        return false;
    z_stream stream {};
    if (start(stream) != Z_OK)
        return false;
    // zlib takes a non-const input pointer but never writes through it.
    stream.next_in = static_cast<Bytef*>(const_cast<void*>(source));
    stream.avail_in = static_cast<uInt>(sourceLength);
    stream.next_out = static_cast<Bytef*>(dest);
    stream.avail_out = static_cast<uInt>(destCapacity);
    const int result = step(stream);
    const uLong produced = stream.total_out;
    end(stream);
    if (result != Z_STREAM_END)
        return false;
    outLength = static_cast<int32_t>(produced);
    return true;
}

} // namespace

bool DeflateBuffer(const void* source, int32_t sourceLength, void* dest, int32_t& outLength, int32_t destCapacity)
{
    return CodeWholeBuffer([](z_stream& s) { return deflateInit(&s, Z_DEFAULT_COMPRESSION); },
        [](z_stream& s) { return deflate(&s, Z_FINISH); }, [](z_stream& s) { return deflateEnd(&s); }, source,
        sourceLength, dest, outLength, destCapacity);
}

bool InflateBuffer(const void* source, int32_t sourceLength, void* dest, int32_t& outLength, int32_t destCapacity)
{
    return CodeWholeBuffer([](z_stream& s) { return inflateInit(&s); },
        [](z_stream& s) { return inflate(&s, Z_NO_FLUSH); }, [](z_stream& s) { return inflateEnd(&s); }, source,
        sourceLength, dest, outLength, destCapacity);
}

bool Lz4CompressBuffer(const void* source, int32_t sourceLength, void* dest, int32_t& outLength, int32_t destCapacity)
{
    outLength = 0;
    if (sourceLength < 0 || destCapacity < 0 || (sourceLength > 0 && !source) || !dest)
        return false;
    const int produced = LZ4_compress_default(
        static_cast<const char*>(source), static_cast<char*>(dest), sourceLength, destCapacity);
    // 0 means the block did not fit; an empty source also yields a 1-byte block.
    if (produced <= 0)
        return false;
    outLength = produced;
    return true;
}

bool Lz4DecompressBuffer(const void* source, int32_t sourceLength, void* dest, int32_t& outLength, int32_t destCapacity)
{
    outLength = 0;
    if (sourceLength <= 0 || destCapacity < 0 || !source || !dest)
        return false;
    const int produced
        = LZ4_decompress_safe(static_cast<const char*>(source), static_cast<char*>(dest), sourceLength, destCapacity);
    if (produced < 0)
        return false;
    outLength = produced;
    return true;
}

int32_t Lz4Bound(int32_t sourceLength)
{
    return LZ4_compressBound(sourceLength);
}

} // namespace kiln
