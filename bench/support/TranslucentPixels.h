#pragma once
// The pixels of the blend benchmarks' translucent bases (a layer, or a
// buffer not yet opaque, under a merge, a paste or a transform: there the
// blend divides by the resulting alpha) and the premultiplied form pixman
// takes of the same straight-alpha pixels.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "image/CImage32.h"
#include "image/CImageTile.h"

// p with its colour multiplied by its alpha, rounded.
inline uint32_t Premultiplied(uint32_t p)
{
    const uint32_t a = p >> 24;
    uint32_t out = a << 24;
    for (int shift = 0; shift < 24; shift += 8)
        out |= (((p >> shift) & 255) * a + 127) / 255 << shift;
    return out;
}

// The straight-alpha pixel at (x, y) of a translucent base: a colour of
// its own and an alpha between 1 and 254, so no pixel is clear or opaque.
// Made from the position alone, so a tiled image and a flat one filled
// with it hold the same pixels.
inline uint32_t TranslucentPixel(int32_t x, int32_t y)
{
    uint32_t h = static_cast<uint32_t>(x) * 2654435761u ^ static_cast<uint32_t>(y) * 2246822519u;
    h ^= h >> 15;
    h *= 2654435769u;
    h ^= h >> 13;
    return (h & 0x00ffffffu) | (1 + (h >> 24) % 254) << 24;
}

// A flat width x height image of the translucent base, straight or
// premultiplied.
inline std::vector<uint32_t> TranslucentImage(int32_t width, int32_t height, bool premultiplied)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t p = TranslucentPixel(x, y);
            pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]
                = premultiplied ? Premultiplied(p) : p;
        }
    return pixels;
}

// Writes a flat image of tiles' width into every tile of tiles, creating
// the tiles that are absent, so the tiled side of a pair holds the very
// pixels of the flat one. Run again, it puts a blended base back in the
// same tiles, as the flat side copies its base back into the same buffer.
inline void LoadTiles(kiln::CImageTile32& tiles, const std::vector<uint32_t>& flat)
{
    constexpr int32_t side = kiln::CImageTile32::kTileSide;
    const int32_t width = tiles.Width(), height = tiles.Height();
    for (int32_t r = 0; r < tiles.TilesDown(); ++r)
        for (int32_t c = 0; c < tiles.TilesAcross(); ++c) {
            kiln::CImage32* tile = tiles.GetTile(c, r);
            if (!tile)
                continue;
            uint32_t* px = tile->Data();
            const int32_t w = std::min(side, width - c * side), h = std::min(side, height - r * side);
            for (int32_t y = 0; y < h; ++y)
                std::memcpy(px + static_cast<size_t>(y) * side,
                    &flat[static_cast<size_t>(r * side + y) * static_cast<size_t>(width)
                        + static_cast<size_t>(c * side)],
                    static_cast<size_t>(w) * sizeof(uint32_t));
        }
}
