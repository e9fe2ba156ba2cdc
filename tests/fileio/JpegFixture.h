#pragma once
// JPEG streams built from the fixtures for the readers' tests.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "util/CFileRead.h"

namespace kiln::test {

inline std::vector<uint8_t> FileBytes(const std::string& path)
{
    CFileRead file;
    if (!file.Load(path))
        return {};
    return std::vector<uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

// baseline.jpg (37 x 23), or another of the fixtures by name, claiming
// width x height, its stream padded with comments to padding bytes, so that
// the header may claim that many pixels.
inline std::vector<uint8_t> JpegClaiming(
    uint16_t width, uint16_t height, size_t padding, const std::string& name = "baseline")
{
    std::vector<uint8_t> bytes = FileBytes(std::string(PW_TEST_DATA) + "/fileio/jpeg/" + name + ".jpg");
    for (size_t i = 2; i + 9 < bytes.size(); i += 2u + (size_t(bytes[i + 2]) << 8 | bytes[i + 3])) {
        // The frame header, baseline or progressive.
        if (bytes[i + 1] == 0xC0 || bytes[i + 1] == 0xC2) {
            bytes[i + 5] = uint8_t(height >> 8);
            bytes[i + 6] = uint8_t(height);
            bytes[i + 7] = uint8_t(width >> 8);
            bytes[i + 8] = uint8_t(width);
            break;
        }
    }
    while (!bytes.empty() && bytes.size() < padding) {
        std::vector<uint8_t> comment { 0xFF, 0xFE, 0xFF, 0xFF };
        comment.resize(65537, 0x20);
        bytes.insert(bytes.begin() + 2, comment.begin(), comment.end());
    }
    return bytes;
}

} // namespace kiln::test
