#pragma once
#include <cstdint>
#include <fstream>
#include <string>

namespace kiln::test {

// A raw grey PSD of w x h without layer records, every pixel the value v.
inline void PutGreyPsd(const std::string& path, uint32_t w, uint32_t h, uint8_t v)
{
    std::string bytes = "8BPS";
    const auto u16 = [&](uint32_t x) {
        bytes += static_cast<char>(x >> 8);
        bytes += static_cast<char>(x);
    };
    const auto u32 = [&](uint32_t x) {
        u16(x >> 16);
        u16(x & 0xFFFFu);
    };
    u16(1);
    bytes.append(6, '\0');
    u16(1); // channels
    u32(h);
    u32(w);
    u16(8);
    u16(1); // grey
    u32(0); // colour data, resources, layers
    u32(0);
    u32(0);
    u16(0); // raw merged plane
    bytes.append(size_t { w } * h, char(v));
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace kiln::test
