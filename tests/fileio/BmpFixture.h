#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kiln::test {

// A .bmp file built byte by byte: file header, info header (12, 40 or a
// longer size), palette, an optional gap, then the pixel data: rows given
// top row first (stored bottom-up unless the height is negative, each
// padded with 0xEE bytes that a reader must skip) or, for run-length
// files, the coded bytes as they are.
struct BmpFixture {
    int32_t width = 1;
    int32_t height = 1;
    uint16_t bits = 24;
    uint32_t compression = 0;
    uint32_t headerSize = 40;
    int32_t pixelsPerMetreX = 3780;
    uint32_t colorsUsed = 0;
    std::vector<uint32_t> palette; // 0x00RRGGBB
    uint32_t gap = 0; // bytes between the palette and the pixels
    bool honestOffset = true; // false: the offset field is 0
    std::vector<std::vector<uint8_t>> rows;
    std::vector<uint8_t> coded;

    static void Put16(std::string& out, size_t at, uint32_t v)
    {
        out[at] = char(v);
        out[at + 1] = char(v >> 8);
    }
    static void Put32(std::string& out, size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            out[at + size_t(i)] = char(v >> (8 * i));
    }

    std::string Build() const
    {
        std::string out(14 + headerSize, '\0');
        out[0] = 'B';
        out[1] = 'M';
        Put32(out, 14, headerSize);
        if (headerSize == 12) {
            Put16(out, 18, uint32_t(width));
            Put16(out, 20, uint32_t(height));
            Put16(out, 22, 1);
            Put16(out, 24, bits);
        } else {
            Put32(out, 18, uint32_t(width));
            Put32(out, 22, uint32_t(height));
            Put16(out, 26, 1);
            Put16(out, 28, bits);
            Put32(out, 30, compression);
            Put32(out, 38, uint32_t(pixelsPerMetreX));
            Put32(out, 42, 2835);
            Put32(out, 46, colorsUsed);
        }
        for (uint32_t entry : palette) {
            out += char(entry);
            out += char(entry >> 8);
            out += char(entry >> 16);
            if (headerSize != 12)
                out += '\0';
        }
        out.append(gap, '\x5A');
        Put32(out, 10, honestOffset ? uint32_t(out.size()) : 0);
        if (!coded.empty()) {
            out.append(coded.begin(), coded.end());
        } else {
            const size_t stride = ((size_t(width) * bits + 31) / 32) * 4;
            for (size_t i = 0; i < rows.size(); ++i) {
                std::vector<uint8_t> row = rows[height < 0 ? i : rows.size() - 1 - i];
                row.resize(stride, 0xEE);
                out.append(row.begin(), row.end());
            }
        }
        Put32(out, 2, uint32_t(out.size()));
        return out;
    }
};

} // namespace kiln::test
