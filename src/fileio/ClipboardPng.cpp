/*
 * Encodes a flat 32-bit image as PNG by letting libpng push its output through AppendBytes into
 * the caller's vector, so no file is involved. Once png_set_write_fn has run, the write struct
 * carries a pointer to that vector, which must stay alive until the struct is destroyed.
 */
#include "fileio/ClipboardPng.h"

#include <csetjmp>
#include <png.h>

#include "image/CImage32.h"

namespace kiln {

namespace {

void AppendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp) { }

} // namespace

bool EncodePngBytes(const CImage32& image, std::vector<uint8_t>& out)
{
    out.clear();
    if (image.width <= 0 || image.height <= 0)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by longjmp: a failure in the calls below lands here again with a
    // nonzero value, and the partial bytes are dropped. A missing info struct takes the same way
    // out before setjmp runs.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        out.clear();
        return false;
    }
    png_set_write_fn(png, &out, AppendBytes, NoFlush);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
        PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The pixels' bytes are blue, green, red, alpha: libpng swaps them.
    png_set_bgr(png);
    for (int32_t y = 0; y < image.height; ++y)
        png_write_row(png, reinterpret_cast<png_const_bytep>(image.PixelPtr(0, y)));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace kiln
