#include "util/Compression.h"

#include <algorithm>

#include <libdeflate.h>
#include <lz4.h>

namespace kiln {

namespace {

// One compressor and one decompressor per thread, made on first use:
// libdeflate's state is a few hundred KiB, too much to build for every
// tile, and it must not be shared between threads. Level 6 is zlib's
// default, so files keep their size.
struct DeflateCoders {
    libdeflate_compressor* compressor = nullptr;
    libdeflate_decompressor* decompressor = nullptr;
    ~DeflateCoders()
    {
        libdeflate_free_compressor(compressor);
        libdeflate_free_decompressor(decompressor);
    }
};

thread_local DeflateCoders t_coders;

bool BuffersUsable(const void* source, int32_t sourceLength, const void* dest, int32_t destCapacity)
{
    return sourceLength >= 0 && destCapacity >= 0 && (sourceLength == 0 || source) && dest;
}

} // namespace

bool DeflateBuffer(const void* source, int32_t sourceLength, void* dest, int32_t& outLength, int32_t destCapacity)
{
    outLength = 0;
    if (!BuffersUsable(source, sourceLength, dest, destCapacity))
        return false;
    if (!t_coders.compressor && !(t_coders.compressor = libdeflate_alloc_compressor(6)))
        return false;
    // 0 means the stream did not fit.
    const size_t produced = libdeflate_zlib_compress(
        t_coders.compressor, source, static_cast<size_t>(sourceLength), dest, static_cast<size_t>(destCapacity));
    if (produced == 0)
        return false;
    outLength = static_cast<int32_t>(produced);
    return true;
}

bool InflateBuffer(const void* source, int32_t sourceLength, void* dest, int32_t& outLength, int32_t destCapacity)
{
    outLength = 0;
    if (!BuffersUsable(source, sourceLength, dest, destCapacity))
        return false;
    if (!t_coders.decompressor && !(t_coders.decompressor = libdeflate_alloc_decompressor()))
        return false;
    size_t produced = 0;
    const libdeflate_result result = libdeflate_zlib_decompress(t_coders.decompressor, source,
        static_cast<size_t>(sourceLength), dest, static_cast<size_t>(destCapacity), &produced);
    if (result != LIBDEFLATE_SUCCESS)
        return false;
    outLength = static_cast<int32_t>(produced);
    return true;
}

int64_t DeflateBound(int32_t sourceLength)
{
    return static_cast<int64_t>(
        libdeflate_zlib_compress_bound(nullptr, static_cast<size_t>(std::max(sourceLength, 0))));
}

bool Lz4CompressBuffer(const void* source, int32_t sourceLength, void* dest, int32_t& outLength, int32_t destCapacity)
{
    outLength = 0;
    if (sourceLength < 0 || destCapacity < 0 || (sourceLength > 0 && !source) || !dest)
        return false;
    const int produced
        = LZ4_compress_default(static_cast<const char*>(source), static_cast<char*>(dest), sourceLength, destCapacity);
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
