#include "fileio/ImageWriters.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <jpeglib.h>

#include <jerror.h>
#include <png.h>

#include "fileio/CSafeOutput.h"
#include "fileio/WriterBuffers.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "image/RowOpsIsa.h"
#include "util/Progress.h"

namespace kiln {

namespace {

// Row y of the image: 0xAARRGGBB values, zeros over absent tiles.
void ReadPixels(const CImageTile32& image, int32_t y, std::vector<uint32_t>& row)
{
    row.resize(static_cast<size_t>(image.Width()));
    image.ReadSpan(row.data(), 0, y, image.Width());
}

// Rows y0 .. y0 + rows - 1 of the image straight from the tiles' own rows,
// tile column by tile column, so each tile's rows are read in the order
// they lie in memory: piece(pixels, x, r, n) for the n pixels at x of band
// row r over a tile, white(x, r, n) over an absent one.
template <class Piece, class White>
void ForBandPieces(const CImageTile32& image, int32_t y0, int32_t rows, Piece piece, White white)
{
    constexpr int32_t side = CImageTile32::kTileSide;
    for (int32_t column = 0, x = 0; x < image.Width(); ++column, x += side) {
        const int32_t n = std::min(side, image.Width() - x);
        // The next tile's rows of the band are asked for while this one's
        // are converted: each tile's rows start a fresh stretch of memory,
        // which the processor would otherwise fetch only once read.
        if (const CImage32* next = image.FindTile(column + 1, y0 / side)) {
            const int32_t first = y0 % side, last = std::min(side, first + rows);
            const char* from = reinterpret_cast<const char*>(next->Data() + static_cast<size_t>(first) * side);
            const char* to = reinterpret_cast<const char*>(next->Data() + static_cast<size_t>(last) * side);
            for (; from < to; from += 64)
                __builtin_prefetch(from);
        }
        for (int32_t r = 0; r < rows; ++r) {
            const int32_t y = y0 + r;
            if (const CImage32* tile = image.FindTile(column, y / side))
                piece(tile->Data() + static_cast<size_t>(y % side) * side, x, r, n);
            else
                white(x, r, n);
        }
    }
}

// Rows of rowBytes that fill about a quarter of a megabyte, at least one:
// the writers hand the file whole bands, so a page takes a few hundred
// writes rather than several for every row.
int32_t BandRows(size_t rowBytes)
{
    constexpr size_t kBandBytes = size_t { 1 } << 18;
    return static_cast<int32_t>(std::max<size_t>(1, kBandBytes / std::max<size_t>(rowBytes, 1)));
}

// The conversions over white run in fixed blocks, the loop shape the
// compiler vectorises at -O2, and the last few pixels one at a time.
constexpr int32_t kWhiteBlock = 32;

void OverWhiteBlock(const uint32_t* __restrict in, uint32_t* __restrict out)
{
    for (int32_t i = 0; i < kWhiteBlock; ++i)
        out[i] = OverWhite(in[i]);
}

// A block over white into three bytes a pixel. Staged, the block is first
// converted whole as 32-bit pixels, a loop that vectorises on any
// processor, and then packed: the baseline build, which cannot vectorise
// the packing, converts twice as fast so. With AVX2 the one loop
// vectorises, conversion and packing together, and is the faster.
template <bool Bgr, bool Staged> void OverWhiteRgbBlock(const uint32_t* __restrict in, uint8_t* __restrict out)
{
    uint32_t white[kWhiteBlock];
    if constexpr (Staged)
        OverWhiteBlock(in, white);
    for (int32_t i = 0; i < kWhiteBlock; ++i) {
        const uint32_t p = Staged ? white[i] : OverWhite(in[i]);
        out[3 * i] = static_cast<uint8_t>(Bgr ? p : p >> 16);
        out[3 * i + 1] = static_cast<uint8_t>(p >> 8);
        out[3 * i + 2] = static_cast<uint8_t>(Bgr ? p >> 16 : p);
    }
}

template <bool Bgr, bool Staged> void OverWhiteRgbRowBody(const uint32_t* in, uint8_t* out, int32_t n)
{
    int32_t x = 0;
    for (; x + kWhiteBlock <= n; x += kWhiteBlock)
        OverWhiteRgbBlock<Bgr, Staged>(in + x, out + 3 * x);
    for (; x < n; ++x) {
        const uint32_t p = OverWhite(in[x]);
        out[3 * x] = static_cast<uint8_t>(Bgr ? p : p >> 16);
        out[3 * x + 1] = static_cast<uint8_t>(p >> 8);
        out[3 * x + 2] = static_cast<uint8_t>(Bgr ? p >> 16 : p);
    }
}

void OverWhiteRowBody(const uint32_t* in, uint32_t* out, int32_t n)
{
    int32_t x = 0;
    for (; x + kWhiteBlock <= n; x += kWhiteBlock)
        OverWhiteBlock(in + x, out + x);
    for (; x < n; ++x)
        out[x] = OverWhite(in[x]);
}

// Built for the baseline processor and, taken where the processor has it,
// for AVX2 (whose byte shuffles also vectorise the three-byte packing).
[[gnu::flatten]] void OverWhiteRowBaseline(const uint32_t* in, uint32_t* out, int32_t n)
{
    OverWhiteRowBody(in, out, n);
}

template <bool Bgr> [[gnu::flatten]] void OverWhiteRgbRowBaseline(const uint32_t* in, uint8_t* out, int32_t n)
{
    OverWhiteRgbRowBody<Bgr, true>(in, out, n);
}

#if defined(__x86_64__) || defined(__i386__)
[[gnu::flatten, gnu::target("avx2")]] void OverWhiteRowAvx2(const uint32_t* in, uint32_t* out, int32_t n)
{
    OverWhiteRowBody(in, out, n);
}

template <bool Bgr>
[[gnu::flatten, gnu::target("avx2")]] void OverWhiteRgbRowAvx2(const uint32_t* in, uint8_t* out, int32_t n)
{
    OverWhiteRgbRowBody<Bgr, false>(in, out, n);
}
#endif

bool Usable(const CImageTile32& image)
{
    return image.Width() > 0 && image.Height() > 0;
}

void PutLE16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutLE32(std::vector<uint8_t>& out, uint32_t v)
{
    PutLE16(out, v & 0xFFFF);
    PutLE16(out, v >> 16);
}

// libpng's own memory (its structures, the deflate window) is asked for as
// the writers' buffers are, so a refusal there is known to be memory.
png_voidp PngAllocate(png_structp, png_alloc_size_t bytes)
{
    if (!WriterBufferGranted())
        return nullptr;
    void* p = std::malloc(bytes);
    if (!p)
        NoteWriterRefusal();
    return p;
}

void PngFree(png_structp, png_voidp p)
{
    std::free(p);
}

// A failed write says nothing on the terminal; the save road tells the user.
void PngQuiet(png_structp, png_const_charp) { }

[[noreturn]] void PngFail(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

// libpng reports errors by a long jump here; the frame holds plain data.
bool EncodePng(FILE* file, const CImageTile32& image, int32_t dpi, ProgressCallback progress)
{
    // The row is had before libpng is set up, so a refusal leaves nothing
    // of libpng's to free.
    std::vector<uint32_t> pixels;
    if (!SizeWriterBuffer(pixels, static_cast<size_t>(image.Width())))
        return false;
    png_structp png
        = png_create_write_struct_2(PNG_LIBPNG_VER_STRING, nullptr, PngFail, PngQuiet, nullptr, PngAllocate, PngFree);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.Width()), static_cast<png_uint_32>(image.Height()), 8,
        PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (dpi > 0)
        png_set_pHYs(png, info, PixelsPerMetre(dpi), PixelsPerMetre(dpi), PNG_RESOLUTION_METER);
    png_write_info(png, info);
    // The pixels' own bytes are blue, green, red, alpha: libpng swaps them.
    png_set_bgr(png);
    for (int32_t y = 0; y < image.Height(); ++y) {
        ReportProgress(progress, y, image.Height());
        ReadPixels(image, y, pixels);
        png_write_row(png, reinterpret_cast<png_bytep>(pixels.data()));
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

struct TJpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void JpegFail(j_common_ptr info)
{
    // The library's own working memory refused: the save ran out of memory.
    if (info->err->msg_code == JERR_OUT_OF_MEMORY || info->err->msg_code == JERR_NO_BACKING_STORE)
        NoteWriterRefusal();
    std::longjmp(reinterpret_cast<TJpegError*>(info->err)->jump, 1);
}

bool EncodeJpeg(FILE* file, const CImageTile32& image, int32_t quality, int32_t dpi, ProgressCallback progress)
{
    jpeg_compress_struct info {};
    TJpegError error {};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegFail;
    // A band of rows over white as the pixels' own bytes (blue, green, red,
    // 255), which the library reads as they are: the same colour
    // conversion as from packed RGB, without a packing pass.
    constexpr int32_t kBand = 16;
    const size_t width = static_cast<size_t>(image.Width());
    std::vector<uint32_t> band;
    if (!SizeWriterBuffer(band, width * kBand))
        return false;
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(image.Width());
    info.image_height = static_cast<JDIMENSION>(image.Height());
    info.input_components = 4;
    info.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, std::clamp(quality, 1, 100), TRUE);
    if (dpi > 0 && dpi <= 65535) {
        info.density_unit = 1;
        info.X_density = static_cast<UINT16>(dpi);
        info.Y_density = static_cast<UINT16>(dpi);
    }
    jpeg_start_compress(&info, TRUE);
    for (int32_t y0 = 0; y0 < image.Height(); y0 += kBand) {
        const int32_t rows = std::min(kBand, image.Height() - y0);
        JSAMPROW pointers[kBand];
        for (int32_t r = 0; r < rows; ++r) {
            ReportProgress(progress, y0 + r, image.Height());
            pointers[r] = reinterpret_cast<JSAMPROW>(band.data() + width * static_cast<size_t>(r));
        }
        uint32_t* const to = band.data();
        ForBandPieces(
            image, y0, rows,
            [to, width](const uint32_t* in, int32_t x, int32_t r, int32_t n) {
                OverWhiteRow(in, to + width * static_cast<size_t>(r) + x, n);
            },
            [to, width](int32_t x, int32_t r, int32_t n) {
                uint32_t* row = to + width * static_cast<size_t>(r) + x;
                std::fill(row, row + n, 0xFFFFFFFFu);
            });
        // The file destination never suspends: every row is taken.
        if (jpeg_write_scanlines(&info, pointers, static_cast<JDIMENSION>(rows)) != static_cast<JDIMENSION>(rows)) {
            jpeg_destroy_compress(&info);
            return false;
        }
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

} // namespace

void OverWhiteRow(const uint32_t* in, uint32_t* out, int32_t n)
{
#if defined(__x86_64__) || defined(__i386__)
    if (RowOpsUseAvx2())
        return OverWhiteRowAvx2(in, out, n);
#endif
    OverWhiteRowBaseline(in, out, n);
}

void OverWhiteRgbRow(const uint32_t* in, uint8_t* out, int32_t n, bool bgr)
{
#if defined(__x86_64__) || defined(__i386__)
    if (RowOpsUseAvx2())
        return bgr ? OverWhiteRgbRowAvx2<true>(in, out, n) : OverWhiteRgbRowAvx2<false>(in, out, n);
#endif
    bgr ? OverWhiteRgbRowBaseline<true>(in, out, n) : OverWhiteRgbRowBaseline<false>(in, out, n);
}

uint32_t PixelsPerMetre(int32_t dpi)
{
    return dpi > 0 ? static_cast<uint32_t>(dpi / 0.0254 + 0.5) : 0;
}

bool WritePngImage(const std::string& path, const CImageTile32& image, int32_t dpi, ProgressCallback progress)
{
    return CatchWriterRefusal([&] {
        CSafeOutput out(path);
        return Usable(image) && out.IsOpen() && EncodePng(out.File(), image, dpi, progress) && out.Commit();
    });
}

bool WriteJpegImage(
    const std::string& path, const CImageTile32& image, int32_t quality, int32_t dpi, ProgressCallback progress)
{
    return CatchWriterRefusal([&] {
        CSafeOutput out(path);
        return Usable(image) && out.IsOpen() && EncodeJpeg(out.File(), image, quality, dpi, progress) && out.Commit();
    });
}

namespace {

bool WriteTiff(const std::string& path, const CImageTile32& image, int32_t dpi, ProgressCallback progress)
{
    CSafeOutput out(path);
    if (!Usable(image) || !out.IsOpen())
        return false;
    const uint32_t width = static_cast<uint32_t>(image.Width()), height = static_cast<uint32_t>(image.Height());
    const uint64_t pixelBytes = uint64_t { width } * height * 3;
    if (pixelBytes > UINT32_MAX - 256)
        return false;
    // Little-endian, the directory at 8, then its values, then one strip:
    // the layout the program's own TIFF reader takes.
    constexpr uint32_t kEntries = 13, kValues = 8 + 2 + kEntries * 12 + 4;
    constexpr uint32_t kBits = kValues, kXRes = kBits + 6, kYRes = kXRes + 8, kPixels = kYRes + 8;
    std::vector<uint8_t> head = { 'I', 'I' };
    PutLE16(head, 42);
    PutLE32(head, 8);
    PutLE16(head, kEntries);
    const auto entry = [&](uint32_t tag, uint32_t type, uint32_t count, uint32_t value) {
        PutLE16(head, tag);
        PutLE16(head, type);
        PutLE32(head, count);
        if (type == 3 && count == 1) {
            PutLE16(head, value);
            PutLE16(head, 0);
        } else {
            PutLE32(head, value);
        }
    };
    constexpr uint32_t kShort = 3, kLong = 4, kRational = 5;
    const uint32_t resolution = dpi > 0 ? static_cast<uint32_t>(dpi) : 72;
    entry(256, kLong, 1, width);
    entry(257, kLong, 1, height);
    entry(258, kShort, 3, kBits);
    entry(259, kShort, 1, 1);
    entry(262, kShort, 1, 2);
    entry(273, kLong, 1, kPixels);
    entry(277, kShort, 1, 3);
    entry(278, kLong, 1, height);
    entry(279, kLong, 1, static_cast<uint32_t>(pixelBytes));
    entry(282, kRational, 1, kXRes);
    entry(283, kRational, 1, kYRes);
    entry(284, kShort, 1, 1);
    entry(296, kShort, 1, 2);
    PutLE32(head, 0);
    for (int i = 0; i < 3; ++i)
        PutLE16(head, 8);
    for (int i = 0; i < 2; ++i) {
        PutLE32(head, resolution);
        PutLE32(head, 1);
    }
    if (head.size() != kPixels || !out.Put(head.data(), head.size()))
        return false;
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    const int32_t bandRows = BandRows(rowBytes);
    std::vector<uint8_t> band;
    if (!SizeWriterBuffer(band, rowBytes * static_cast<size_t>(bandRows)))
        return false;
    for (int32_t y0 = 0; y0 < image.Height(); y0 += bandRows) {
        const int32_t rows = std::min(bandRows, image.Height() - y0);
        for (int32_t r = 0; r < rows; ++r)
            ReportProgress(progress, y0 + r, image.Height());
        uint8_t* const to = band.data();
        ForBandPieces(
            image, y0, rows,
            [to, rowBytes](const uint32_t* in, int32_t x, int32_t r, int32_t n) {
                OverWhiteRgbRow(in, to + rowBytes * static_cast<size_t>(r) + 3 * static_cast<size_t>(x), n, false);
            },
            [to, rowBytes](int32_t x, int32_t r, int32_t n) {
                std::memset(to + rowBytes * static_cast<size_t>(r) + 3 * static_cast<size_t>(x), 0xFF,
                    3 * static_cast<size_t>(n));
            });
        if (!out.Put(band.data(), rowBytes * static_cast<size_t>(rows)))
            return false;
    }
    return out.Commit();
}

// The 24-bit bottom-up BMP of a width x height picture whose row y
// readRow(y, pixels) gives.
template <class ReadRow>
bool WriteBmp24Rows(
    const std::string& path, int32_t w, int32_t h, int32_t dpi, ProgressCallback progress, ReadRow readRow)
{
    CSafeOutput out(path);
    if (w <= 0 || h <= 0 || !out.IsOpen())
        return false;
    const uint32_t width = static_cast<uint32_t>(w), height = static_cast<uint32_t>(h);
    const uint32_t stride = (width * 3 + 3) & ~3u;
    const uint64_t pixelBytes = uint64_t { stride } * height;
    if (pixelBytes + 54 > UINT32_MAX)
        return false;
    std::vector<uint8_t> header;
    header.push_back('B');
    header.push_back('M');
    PutLE32(header, static_cast<uint32_t>(pixelBytes + 54));
    PutLE32(header, 0);
    PutLE32(header, 54);
    PutLE32(header, 40);
    PutLE32(header, width);
    PutLE32(header, height);
    PutLE16(header, 1);
    PutLE16(header, 24);
    PutLE32(header, 0);
    PutLE32(header, static_cast<uint32_t>(pixelBytes));
    PutLE32(header, PixelsPerMetre(dpi));
    PutLE32(header, PixelsPerMetre(dpi));
    PutLE32(header, 0);
    PutLE32(header, 0);
    if (!out.Put(header.data(), header.size()))
        return false;
    // Rows go bottom-up; the padding bytes of each row stay zero.
    const int32_t bandRows = BandRows(stride);
    std::vector<uint32_t> pixels;
    std::vector<uint8_t> band;
    if (!SizeWriterBuffer(pixels, static_cast<size_t>(w))
        || !SizeWriterBuffer(band, size_t { stride } * static_cast<size_t>(bandRows)))
        return false;
    for (int32_t done = 0; done < h; done += bandRows) {
        const int32_t rows = std::min(bandRows, h - done);
        for (int32_t r = 0; r < rows; ++r) {
            ReportProgress(progress, done + r, h);
            readRow(h - 1 - done - r, pixels);
            OverWhiteRgbRow(pixels.data(), band.data() + size_t { stride } * static_cast<size_t>(r), w, true);
        }
        if (!out.Put(band.data(), size_t { stride } * static_cast<size_t>(rows)))
            return false;
    }
    return out.Commit();
}

template <class ReadRow>
bool WriteBmp24(const std::string& path, int32_t w, int32_t h, int32_t dpi, ProgressCallback progress, ReadRow readRow)
{
    return CatchWriterRefusal([&] { return WriteBmp24Rows(path, w, h, dpi, progress, readRow); });
}

bool WriteTga(const std::string& path, const CImageTile32& image, ProgressCallback progress)
{
    CSafeOutput out(path);
    if (!Usable(image) || !out.IsOpen() || image.Width() > 65535 || image.Height() > 65535)
        return false;
    std::vector<uint8_t> header(18, 0);
    header[2] = 2; // uncompressed true colour
    header[12] = static_cast<uint8_t>(image.Width());
    header[13] = static_cast<uint8_t>(image.Width() >> 8);
    header[14] = static_cast<uint8_t>(image.Height());
    header[15] = static_cast<uint8_t>(image.Height() >> 8);
    header[16] = 32;
    header[17] = 0x28; // eight alpha bits, top-down rows
    if (!out.Put(header.data(), header.size()))
        return false;
    std::vector<uint32_t> pixels;
    std::vector<uint8_t> row;
    if (!SizeWriterBuffer(pixels, static_cast<size_t>(image.Width()))
        || !SizeWriterBuffer(row, static_cast<size_t>(image.Width()) * 4))
        return false;
    for (int32_t y = 0; y < image.Height(); ++y) {
        ReportProgress(progress, y, image.Height());
        ReadPixels(image, y, pixels);
        // B, G, R, A: the pixel's own little-endian bytes.
        std::memcpy(row.data(), pixels.data(), row.size());
        if (!out.Put(row.data(), row.size()))
            return false;
    }
    return out.Commit();
}

} // namespace

bool WriteTiffImage(const std::string& path, const CImageTile32& image, int32_t dpi, ProgressCallback progress)
{
    return CatchWriterRefusal([&] { return WriteTiff(path, image, dpi, progress); });
}

bool WriteBmpImage(const std::string& path, const CImageTile32& image, int32_t dpi, ProgressCallback progress)
{
    return WriteBmp24(path, image.Width(), image.Height(), dpi, progress,
        [&](int32_t y, std::vector<uint32_t>& pixels) { ReadPixels(image, y, pixels); });
}

bool SaveImageBmp24(const CImage32& image, const std::string& path, int32_t dpi, ProgressCallback progress)
{
    return WriteBmp24(path, image.width, image.height, dpi, progress, [&](int32_t y, std::vector<uint32_t>& pixels) {
        const uint32_t* row = image.Data() + static_cast<size_t>(y) * image.width;
        pixels.assign(row, row + image.width);
    });
}

bool WriteTgaImage(const std::string& path, const CImageTile32& image, ProgressCallback progress)
{
    return CatchWriterRefusal([&] { return WriteTga(path, image, progress); });
}

} // namespace kiln
