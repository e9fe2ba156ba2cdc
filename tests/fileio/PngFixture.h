#pragma once
#include <csetjmp>
#include <cstdio>
#include <png.h>
#include <string>
#include <vector>

namespace kiln::test {

// A PNG file described field by field and written with libpng, so each
// test states the bytes its case needs. Rows are given as the file stores
// them before compression: packed samples, big-endian 16-bit ones.
struct PngFixture {
    int width = 1;
    int height = 1;
    int colourType = PNG_COLOR_TYPE_RGB;
    int depth = 8;
    bool interlaced = false;
    std::vector<png_color> palette;
    std::vector<png_byte> transparency; // tRNS alphas of palette entries
    int pixelsPerUnitX = -1; // -1: no pHYs chunk
    int pixelsPerUnitY = 0;
    std::vector<std::vector<png_byte>> rows;

    bool Write(const std::string& path) const
    {
        FILE* file = std::fopen(path.c_str(), "wb");
        if (!file)
            return false;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        std::vector<png_bytep> pointers;
        for (const auto& row : rows)
            pointers.push_back(const_cast<png_bytep>(row.data()));
        if (setjmp(png_jmpbuf(png))) {
            png_destroy_write_struct(&png, &info);
            std::fclose(file);
            return false;
        }
        png_init_io(png, file);
        png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), depth, colourType,
            interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
            PNG_FILTER_TYPE_DEFAULT);
        if (!palette.empty())
            png_set_PLTE(png, info, palette.data(), int(palette.size()));
        if (!transparency.empty())
            png_set_tRNS(png, info, transparency.data(), int(transparency.size()), nullptr);
        if (pixelsPerUnitX >= 0)
            png_set_pHYs(png, info, png_uint_32(pixelsPerUnitX), png_uint_32(pixelsPerUnitY), PNG_RESOLUTION_METER);
        png_write_info(png, info);
        png_write_image(png, pointers.data());
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
        return std::fclose(file) == 0;
    }
};

} // namespace kiln::test
