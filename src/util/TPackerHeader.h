#pragma once
#include <cstdint>

namespace kiln {

// The 132-byte header of one "PAC " record in the binary part of a document.
// On disk the integers are 32-bit little-endian, the machine order, so the
// struct is the header byte for byte. The payload (stored length bytes)
// follows it, and the next record follows the payload.
struct TPackerHeader {
    char magic[4]; // "PAC "
    int32_t recordLength; // storedLength + 132: the distance to the next record
    int32_t mode; // 0: stored as it is, 1: one zlib stream
    int32_t storedLength; // payload bytes after the header
    int32_t uncompressedLength; // payload bytes once expanded (= stored in mode 0)
    uint8_t reserved[48]; // zero
    char name[64]; // at most 63 bytes, zero-terminated, zero-padded
};

static_assert(sizeof(TPackerHeader) == 132, "the record header is 132 bytes on disk");

constexpr int32_t kPackerHeaderSize = 132;
constexpr int kPackerMaxNameLength = 63;
constexpr int32_t kPackerStored = 0;
constexpr int32_t kPackerDeflated = 1;

} // namespace kiln
