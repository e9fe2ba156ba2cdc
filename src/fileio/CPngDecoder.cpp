/*
 * Turns a PNG into rows of byte samples for a sink, and such rows into colour words. Open and
 * OpenData each check the signature and leave a stream in file, and Start reads the header from
 * it. ReadRows then fixes the row layout, makes one row buffer and hands it to the plain or the
 * interlaced loop. Start, PrepareRows and both loops each set a jump target of their own, because
 * libpng may only jump into a function that has not returned.
 */
#include "fileio/CPngDecoder.h"

#include "image/ImageLimits.h"
#include "util/CFileSeek.h"
#include "util/Progress.h"

#include <csetjmp>
#include <new>
#include <png.h>
#include <vector>

namespace kiln {

namespace {

constexpr int kSignatureBytes = 8;
// Deflate's longest match (258 bytes) costs at least two bits.
constexpr uint64_t kMaxInflateRatio = 1032;

// libpng requires that this handler not return. The value 1 makes setjmp return non-zero, which
// takes the failure branch of whichever function set the target last.
[[noreturn]] void OnError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

// Warnings (a damaged ancillary chunk, say) leave the picture readable.
void OnWarning(png_structp, png_const_charp) { }

} // namespace

CPngDecoder::~CPngDecoder()
{
    Release();
}

// Works on a half-built decoder too, where info may still be null. Clearing the pointers makes the
// destructor's later call do nothing and lets Open be tried again after a failure.
void CPngDecoder::Release()
{
    if (png)
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    png = nullptr;
    info = nullptr;
    if (file)
        std::fclose(file);
    file = nullptr;
}

bool CPngDecoder::Open(const std::string& path)
{
    if (png || file)
        return false;
    uint8_t signature[kSignatureBytes];
    {
        CFileSeek probe;
        if (!probe.OpenRead(path) || !probe.Read(signature, kSignatureBytes))
            return false;
    }
    if (png_sig_cmp(signature, 0, kSignatureBytes) != 0)
        return false;
    file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    // The size is kept for HoldsEnoughData. The stream goes back to byte 0 because libpng is not
    // told of the signature check and expects to read those eight bytes itself.
    if (std::fseek(file, 0, SEEK_END) != 0 || (m_fileBytes = std::ftell(file)) < 0
        || std::fseek(file, 0, SEEK_SET) != 0) {
        Release();
        return false;
    }
    return Start();
}

bool CPngDecoder::OpenData(const uint8_t* data, size_t size)
{
    // The size test stands before the comparison, which reads eight bytes.
    if (png || file || !data || size < size_t(kSignatureBytes) || png_sig_cmp(data, 0, kSignatureBytes) != 0)
        return false;
    // A read-only stream over the bytes: libpng then reads them as it
    // reads a file.
    file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!file)
        return false;
    m_fileBytes = static_cast<int64_t>(size);
    return Start();
}

bool CPngDecoder::Start()
{
    png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (png)
        info = png_create_info_struct(png);
    if (!png || !info) {
        Release();
        return false;
    }
    // A damaged header or a side above the limits comes back here. The handles are members, not
    // locals, so Release sees their current values after the jump.
    if (setjmp(png_jmpbuf(png))) {
        Release();
        return false;
    }
    // Has to precede png_read_info, which checks the sides as it reads them.
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
    png_init_io(png, file);
    png_read_info(png, info);
    return ReadHeader();
}

bool CPngDecoder::ReadHeader()
{
    png_uint_32 w = 0, h = 0;
    int depth = 0, type = 0, interlace = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &type, &interlace, nullptr, nullptr);
    // These requests take effect only in PrepareRows; until then libpng still reports the stored
    // depth and channels.
    png_set_strip_16(png);
    png_set_packing(png);
    width = w;
    height = h;
    colorType = type;
    interlaceType = interlace;
    png_uint_32 x = 0, y = 0;
    int unit = 0;
    pixelsPerUnitX = png_get_pHYs(png, info, &x, &y, &unit) ? x : 0;
    switch (type) {
    case PNG_COLOR_TYPE_GRAY:
        // Scales as well as widens: a 1-bit grey sample of 1 arrives as 255, while a palette index
        // of 1 stays 1.
        png_set_expand_gray_1_2_4_to_8(png);
        bitsPerPixel = 8;
        break;
    case PNG_COLOR_TYPE_PALETTE:
        bitsPerPixel = 8;
        break;
    case PNG_COLOR_TYPE_RGB:
        bitsPerPixel = 24;
        break;
    default: // grey + alpha, RGBA
        bitsPerPixel = 32;
        break;
    }
    return true;
}

bool CPngDecoder::HoldsEnoughData() const
{
    if (!png || !info)
        return false;
    // Counts stored bits, so it must run before PrepareRows changes what libpng reports. Each row
    // has one filter byte more: 1000 x 1000 pixels of 8-bit RGB make 3001 bytes a row, 3001000 in
    // all, and need a file of at least 2907 bytes.
    const uint64_t bits = uint64_t(width) * png_get_bit_depth(png, info) * png_get_channels(png, info);
    const uint64_t raw = uint64_t(height) * ((bits + 7) / 8 + 1);
    return raw / kMaxInflateRatio <= uint64_t(m_fileBytes);
}

void CPngDecoder::ColourTable(uint32_t (&table)[256]) const
{
    // Every entry gets a colour first, so an index past the palette still finds one.
    for (uint32_t v = 0; v < 256; ++v)
        table[v] = colorType == PNG_COLOR_TYPE_GRAY ? 0xFF000000u + v * 0x010101u : 0xFF000000u;
    png_colorp entries = nullptr;
    int count = 0;
    if (colorType == PNG_COLOR_TYPE_GRAY || !png || !info || !png_get_PLTE(png, info, &entries, &count))
        return;
    for (int i = 0; i < count && i < 256; ++i)
        table[i] = 0xFF000000u | uint32_t(entries[i].red) << 16 | uint32_t(entries[i].green) << 8 | entries[i].blue;
    // A tRNS chunk gives the alpha of the first entries; the rest stay
    // opaque.
    png_bytep alphas = nullptr;
    int alphaCount = 0;
    if (png_get_tRNS(png, info, &alphas, &alphaCount, nullptr) && alphas)
        for (int i = 0; i < alphaCount && i < count && i < 256; ++i)
            table[i] = (table[i] & 0x00FFFFFFu) | uint32_t(alphas[i]) << 24;
}

bool CPngDecoder::PrepareRows(size_t& rowBytes)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    // Interlaced files are read pass by pass, without the library's
    // gathering of whole rows, which needs every row of the picture.
    png_read_update_info(png, info);
    // The size after the transformations: ten pixels of 16-bit RGB give 30 bytes, not 60.
    rowBytes = png_get_rowbytes(png, info);
    return true;
}

bool CPngDecoder::ReadPlain(IPngRowSink& sink, uint8_t* row, ProgressCallback progress)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    const auto w = static_cast<int32_t>(width);
    const auto h = static_cast<int32_t>(height);
    for (int32_t y = 0; y < h; ++y) {
        png_read_row(png, row, nullptr);
        sink.Row(y, 0, 1, w, row);
        // Looked at after the row is delivered, so a stop on the last row also returns false.
        if (sink.Stopped() || !ReportProgress(progress, y + 1, h))
            return false;
    }
    return true;
}

bool CPngDecoder::ReadInterlaced(IPngRowSink& sink, uint8_t* row, ProgressCallback progress)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    // The library skips the passes that hold no pixel; so does this walk.
    int64_t done = 0;
    const int64_t total = int64_t { height } * 2;
    for (int pass = 0; pass < 7; ++pass) {
        const png_uint_32 columns = PNG_PASS_COLS(width, pass);
        const png_uint_32 rows = PNG_PASS_ROWS(height, pass);
        // A picture 4 wide has nothing in pass 1, which starts at column 4; reading rows for it
        // would consume those of a later pass.
        if (columns == 0 || rows == 0)
            continue;
        // For a width of 10, pass 0 has start 0, step 8 and two columns, which are pixels 0 and 8.
        const auto x0 = static_cast<int32_t>(PNG_PASS_START_COL(pass));
        const auto step = static_cast<int32_t>(1u << PNG_PASS_COL_SHIFT(pass));
        for (png_uint_32 i = 0; i < rows; ++i) {
            png_read_row(png, row, nullptr);
            sink.Row(
                static_cast<int32_t>(PNG_ROW_FROM_PASS_ROW(i, pass)), x0, step, static_cast<int32_t>(columns), row);
            // The passes together hold about twice the picture's rows.
            if (sink.Stopped() || !ReportProgress(progress, static_cast<int32_t>(++done * 100 / total), 100))
                return false;
        }
    }
    return true;
}

bool CPngDecoder::ReadRows(IPngRowSink& sink, ProgressCallback progress)
{
    if (!png || !info || m_rowsTaken || !HoldsEnoughData())
        return false;
    // Set before any row is read, since the stream is not rewound: a read that fails part way
    // cannot be repeated either.
    m_rowsTaken = true;
    size_t rowBytes = 0;
    if (!PrepareRows(rowBytes))
        return false;
    // Every sample is one byte now; a narrower row would be read past.
    const size_t samples = colorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2 : size_t(bitsPerPixel / 8);
    if (rowBytes < size_t(width) * samples)
        return false;
    // The buffer lives here, outside the functions that set jump targets, so a jump cannot pass
    // over its destructor.
    std::vector<uint8_t> pixels;
    try {
        pixels.resize(rowBytes);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (interlaceType == PNG_INTERLACE_NONE)
        return ReadPlain(sink, pixels.data(), progress);
    return ReadInterlaced(sink, pixels.data(), progress);
}

// For rows of the full width only; a row of an interlaced pass needs MapPngPixels with its own
// count. The table is read only for 8-bit files.
void MapPngRow(const CPngDecoder& decoder, const uint8_t* in, uint32_t* out, const uint32_t* table)
{
    MapPngPixels(decoder, in, out, table, static_cast<int32_t>(decoder.width));
}

void MapPngPixels(const CPngDecoder& decoder, const uint8_t* in, uint32_t* out, const uint32_t* table, int32_t count)
{
    if (decoder.bitsPerPixel == 8) {
        for (int32_t x = 0; x < count; ++x)
            out[x] = table[in[x]];
    } else if (decoder.bitsPerPixel == 24) {
        for (int32_t x = 0; x < count; ++x, in += 3)
            out[x] = 0xFF000000u | uint32_t(in[0]) << 16 | uint32_t(in[1]) << 8 | in[2];
    } else if (decoder.colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        for (int32_t x = 0; x < count; ++x, in += 2)
            out[x] = uint32_t(in[1]) << 24 | uint32_t(in[0]) * 0x010101u;
    } else {
        for (int32_t x = 0; x < count; ++x, in += 4)
            out[x] = uint32_t(in[3]) << 24 | uint32_t(in[0]) << 16 | uint32_t(in[1]) << 8 | in[2];
    }
}

} // namespace kiln
