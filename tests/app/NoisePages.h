#pragma once
// Pictures and pages whose pixels truly code (noise), for tests of the long
// open roads: each file decodes over many progress reports.
#include <cstdint>
#include <string>
#include <vector>

#include "image/CImageTile.h"
#include "util/Compression.h"

#include <gtest/gtest.h>

namespace kiln::test {

// Opaque noise, which no coder can shrink to nothing: 700 x 300 unless
// other sides are given.
inline void PaintNoise(CImageTile32& image, int32_t width = 700, int32_t height = 300)
{
    image.Resize(width, height);
    uint32_t seed = 4711;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            image.SetPixel(x, y, 0xFF000000u | ((seed = seed * 1103515245u + 12345u) >> 8));
}

// A .cf2 page of one 32-bit layer of the picture at the page's resolution,
// in tiles of 128 x 128 of their own zlib streams, as the older program
// wrote them.
inline std::string OlderComicPage(const CImageTile32& picture)
{
    std::string out = "CF2 " + std::string(68, '\0');
    const auto put32 = [](std::string& to, size_t at, int32_t v) {
        for (int i = 0; i < 4; ++i)
            to[at + size_t(i)] = char(uint32_t(v) >> (8 * i));
    };
    const auto chunk = [&](int32_t kind, const std::string& body) {
        std::string head(12, '\0');
        put32(head, 0, kind);
        put32(head, 8, int32_t(body.size()));
        out += head + body;
    };
    const int32_t w = picture.Width(), h = picture.Height();
    std::string page(352, '\0');
    put32(page, 256, 600);
    put32(page, 260, w);
    put32(page, 264, h);
    put32(page, 276, 1);
    chunk(0, page);
    std::string layer(368, '\0');
    put32(layer, 256, w);
    put32(layer, 260, h);
    put32(layer, 272, 600);
    put32(layer, 276, 1);
    layer[284] = char(255);
    std::string tiles(12, '\0');
    put32(tiles, 0, 128);
    put32(tiles, 4, 128);
    int32_t count = 0;
    std::vector<uint32_t> raw(128 * 128);
    std::vector<uint8_t> packed(size_t(DeflateBound(int32_t(raw.size() * 4))));
    for (int32_t y = 0; y < h; y += 128)
        for (int32_t x = 0; x < w; x += 128) {
            for (int32_t r = 0; r < 128; ++r)
                for (int32_t c = 0; c < 128; ++c)
                    raw[size_t(r * 128 + c)] = picture.GetPixel(x + c, y + r);
            int32_t length = 0;
            EXPECT_TRUE(
                DeflateBuffer(raw.data(), int32_t(raw.size() * 4), packed.data(), length, int32_t(packed.size())));
            std::string head(20, '\0');
            put32(head, 0, x);
            put32(head, 4, y);
            put32(head, 12, length);
            tiles += head + std::string(packed.begin(), packed.begin() + length);
            ++count;
        }
    put32(tiles, 8, count);
    chunk(12, layer + tiles);
    return out;
}

} // namespace kiln::test
