/*
 * Turns a 32-bit image into a PNG in memory and, for WritePngRgb, puts it on disk. EncodePng
 * unpacks the pixels into a tight byte buffer with one pointer a row, and EncodeRows passes these
 * to libpng, which delivers its output through AppendBytes. The vectors belong to EncodePng,
 * outside the frame libpng jumps back to, so they are destroyed normally after an error.
 */
#include "fileio/WritePngRgb.h"

#include "image/CImage32.h"
#include "util/Progress.h"
#include "util/SafeFile.h"

#include <csetjmp>
#include <cstdint>
#include <new>
#include <png.h>
#include <vector>

namespace kiln {

namespace {

// The encoded file grows here; a failed allocation becomes a libpng error
// rather than an exception through C code.
struct TPngBuffer {
    std::vector<uint8_t> bytes;
};

void AppendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* buffer = static_cast<TPngBuffer*>(png_get_io_ptr(png));
    bool grown = true;
    try {
        buffer->bytes.insert(buffer->bytes.end(), data, data + length);
    } catch (const std::bad_alloc&) {
        grown = false;
    }
    // png_error does not return but jumps to the setjmp in EncodeRows, so it is called only once
    // the catch block has been left.
    if (!grown)
        png_error(png, "out of memory");
}

// Given no flush function, libpng would use its own, which takes the io pointer for a FILE; here
// it is a TPngBuffer.
void FlushNothing(png_structp) { }

// libpng reports its errors by a long jump back to here; everything this
// frame holds is plain data, so nothing is skipped that needed destroying.
bool EncodeRows(png_bytep* rows, int32_t width, int32_t height, bool alpha, TPngBuffer& out)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Must be set before the calls below, since each may raise an error that lands here with a
    // nonzero result.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, AppendBytes, FlushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
        alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
        PNG_FILTER_TYPE_DEFAULT);
    png_color_8 bits {};
    bits.red = bits.green = bits.blue = 8;
    bits.alpha = alpha ? 8 : 0;
    png_set_sBIT(png, info, &bits);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool EncodePng(const CImage32& image, bool alpha, std::vector<uint8_t>& out, ProgressCallback progress)
{
    out.clear();
    const int32_t width = image.width;
    const int32_t height = image.height;
    if (width <= 0 || height <= 0 || !image.Data())
        return false;
    const size_t channels = alpha ? 4 : 3;
    std::vector<uint8_t> pixels;
    std::vector<png_bytep> rows;
    try {
        // The product is formed in size_t, as 30000 x 30000 x 4 is 3.6 billion and would overflow
        // int32_t.
        pixels.resize(size_t(width) * size_t(height) * channels);
        rows.resize(size_t(height));
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int32_t y = 0; y < height; ++y) {
        const uint32_t* src = image.Data() + size_t(y) * size_t(width);
        uint8_t* dst = pixels.data() + size_t(y) * size_t(width) * channels;
        if (alpha) {
            for (int32_t x = 0; x < width; ++x) {
                // Shifts give libpng's R, G, B, A order on any byte order of the machine:
                // 0x80FF4020 becomes FF 40 20 80.
                dst[4 * x] = uint8_t(src[x] >> 16);
                dst[4 * x + 1] = uint8_t(src[x] >> 8);
                dst[4 * x + 2] = uint8_t(src[x]);
                dst[4 * x + 3] = uint8_t(src[x] >> 24);
            }
        } else {
            for (int32_t x = 0; x < width; ++x) {
                dst[3 * x] = uint8_t(src[x] >> 16);
                dst[3 * x + 1] = uint8_t(src[x] >> 8);
                dst[3 * x + 2] = uint8_t(src[x]);
            }
        }
        // The pointer stays good because pixels is not resized after this loop begins.
        rows[size_t(y)] = dst;
        ReportProgress(progress, y, height);
    }
    TPngBuffer buffer;
    if (!EncodeRows(rows.data(), width, height, alpha, buffer))
        return false;
    out.swap(buffer.bytes);
    return true;
}

bool WritePngRgb(const std::string& path, const CImage32& image, ProgressCallback progress)
{
    std::vector<uint8_t> png;
    return EncodePng(image, false, png, progress) && WriteFileAtomic(path, png.data(), png.size());
}

} // namespace kiln
