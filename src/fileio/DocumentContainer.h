#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace kiln {

class CFileRead;

// The .mdp container: a 20-byte header (the magic "mdipack" and a zero
// byte, a reserved zero word, the XML part's size, the binary part's size,
// 32-bit little-endian) followed by the XML part and the binary part.
//
// Both parts are built and taken apart in memory, so no part ever lands in
// a file of a fixed name that another instance or user could share.

constexpr int32_t kContainerHeaderSize = 20;

// The two parts of a container, as views into bytes someone else owns.
struct TDocumentParts {
    std::string_view xml;
    const uint8_t* bin = nullptr;
    int64_t binSize = 0;
};

// Takes the parts out of a container's bytes. False for fewer than 20
// bytes, a wrong magic (its eighth byte included), a reserved word other
// than 0, a negative size, or sizes that reach past the end (20 + xml + bin,
// counted in 64 bits). Bytes after the binary part are ignored.
bool SplitDocumentContainer(const uint8_t* data, int64_t size, TDocumentParts& parts);

// Loads the file at path whole into file and splits it; false when it
// cannot be read or SplitDocumentContainer refuses it.
bool LoadDocumentContainer(const std::string& path, CFileRead& file, TDocumentParts& parts);

// Writes header, XML part and binary part to path through a temporary file
// beside it that replaces the old file only when every byte was written;
// a failure leaves the old file whole. False also for parts larger than the
// header can describe.
bool WriteDocumentContainer(const std::string& path, std::string_view xml, const uint8_t* bin, int64_t binSize);

} // namespace kiln
