#pragma once
#include <cstdint>

namespace kiln {

// Whole-buffer zlib streams (RFC 1950, default level) and LZ4 blocks in one
// call each: the packer's records, the tile coders and the undo snapshots
// (LZ4 for the snapshots that never leave memory). The caller owns
// and sizes the destination; nothing is stored around the stream, so the
// caller keeps both lengths.

// True when the whole source went into dest as one complete stream;
// outLength is then its size, otherwise 0 (for example when dest is too
// small). Negative lengths fail.
bool DeflateBuffer(const void* source, int32_t sourceLength, void* dest, int32_t& outLength, int32_t destCapacity);

// True when a complete stream was expanded into dest; outLength is then the
// number of bytes produced, otherwise 0 (corrupt or truncated data, or dest
// too small; dest may then hold part of the output).
bool InflateBuffer(const void* source, int32_t sourceLength, void* dest, int32_t& outLength, int32_t destCapacity);

// True when this thread's last DeflateBuffer or InflateBuffer failed because
// its coder could not be made (the heap refused it), not because of the
// data: the caller's read or write then failed for memory.
bool DeflateCoderRefused();

// Test hook: while set, a thread that has no coders yet is refused them,
// as a heap that is used up would.
void RefuseDeflateCodersOnNewThreads(bool refuse);

// The largest stream DeflateBuffer can produce from sourceLength bytes.
int64_t DeflateBound(int32_t sourceLength);

// One raw LZ4 block (no frame, no checksum), with the same contract as
// DeflateBuffer: false and outLength 0 when dest cannot hold the block.
bool Lz4CompressBuffer(const void* source, int32_t sourceLength, void* dest, int32_t& outLength, int32_t destCapacity);

// Expands one LZ4 block without ever reading past sourceLength or writing
// past destCapacity; false and outLength 0 for a malformed block.
bool Lz4DecompressBuffer(
    const void* source, int32_t sourceLength, void* dest, int32_t& outLength, int32_t destCapacity);

// The largest block Lz4CompressBuffer can produce from sourceLength bytes.
int32_t Lz4Bound(int32_t sourceLength);

} // namespace kiln
