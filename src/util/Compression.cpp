#include "util/Compression.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <pthread.h>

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
};

void FreeCoders(void* held)
{
    auto* coders = static_cast<DeflateCoders*>(held);
    libdeflate_free_compressor(coders->compressor);
    libdeflate_free_decompressor(coders->decompressor);
    delete coders;
}

// The coders are freed when their thread ends through a thread-specific
// key, not a thread_local object with a destructor: glibc registers such a
// destructor at the object's first use on a thread and ends the process
// when the heap refuses that registration. The key is made once, and
// setting it on a thread asks nothing of the heap for the first keys of a
// process; where it does and is refused, the call fails as a refused coder.
struct CodersKey {
    pthread_key_t key {};
    bool made = false;
    CodersKey() { made = pthread_key_create(&key, FreeCoders) == 0; }
};

const CodersKey& DeflateCodersKey()
{
    static const CodersKey key;
    return key;
}

// Plain pointers and flags: nothing for the thread's end to run.
thread_local DeflateCoders* t_coders = nullptr;
thread_local bool t_coderRefused = false;
std::atomic<bool> g_refuseNewThreads { false };

// This thread's coders, made at its first call; null when the heap (or
// the test hook) refuses them, which the caller answers by failing.
DeflateCoders* ThreadCoders()
{
    if (t_coders)
        return t_coders;
    if (g_refuseNewThreads.load(std::memory_order_relaxed))
        return nullptr;
    auto* coders = new (std::nothrow) DeflateCoders;
    if (!coders)
        return nullptr;
    const CodersKey& key = DeflateCodersKey();
    if (!key.made || pthread_setspecific(key.key, coders) != 0) {
        delete coders;
        return nullptr;
    }
    t_coders = coders;
    return coders;
}

libdeflate_compressor* ThreadCompressor()
{
    DeflateCoders* coders = ThreadCoders();
    if (coders && !coders->compressor)
        coders->compressor = libdeflate_alloc_compressor(6);
    t_coderRefused = !coders || !coders->compressor;
    return t_coderRefused ? nullptr : coders->compressor;
}

libdeflate_decompressor* ThreadDecompressor()
{
    DeflateCoders* coders = ThreadCoders();
    if (coders && !coders->decompressor)
        coders->decompressor = libdeflate_alloc_decompressor();
    t_coderRefused = !coders || !coders->decompressor;
    return t_coderRefused ? nullptr : coders->decompressor;
}

bool BuffersUsable(const void* source, int32_t sourceLength, const void* dest, int32_t destCapacity)
{
    return sourceLength >= 0 && destCapacity >= 0 && (sourceLength == 0 || source) && dest;
}

} // namespace

bool DeflateBuffer(const void* source, int32_t sourceLength, void* dest, int32_t& outLength, int32_t destCapacity)
{
    outLength = 0;
    t_coderRefused = false;
    if (!BuffersUsable(source, sourceLength, dest, destCapacity))
        return false;
    libdeflate_compressor* compressor = ThreadCompressor();
    if (!compressor)
        return false;
    // 0 means the stream did not fit.
    const size_t produced = libdeflate_zlib_compress(
        compressor, source, static_cast<size_t>(sourceLength), dest, static_cast<size_t>(destCapacity));
    if (produced == 0)
        return false;
    outLength = static_cast<int32_t>(produced);
    return true;
}

bool InflateBuffer(const void* source, int32_t sourceLength, void* dest, int32_t& outLength, int32_t destCapacity)
{
    outLength = 0;
    t_coderRefused = false;
    if (!BuffersUsable(source, sourceLength, dest, destCapacity))
        return false;
    libdeflate_decompressor* decompressor = ThreadDecompressor();
    if (!decompressor)
        return false;
    size_t produced = 0;
    const libdeflate_result result = libdeflate_zlib_decompress(
        decompressor, source, static_cast<size_t>(sourceLength), dest, static_cast<size_t>(destCapacity), &produced);
    if (result != LIBDEFLATE_SUCCESS)
        return false;
    outLength = static_cast<int32_t>(produced);
    return true;
}

bool DeflateCoderRefused()
{
    return t_coderRefused;
}

void RefuseDeflateCodersOnNewThreads(bool refuse)
{
    g_refuseNewThreads.store(refuse, std::memory_order_relaxed);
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
