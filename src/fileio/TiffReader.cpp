#include "fileio/TiffReader.h"

#include "fileio/CByteSource.h"
#include "fileio/ImageReduced.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <tiffio.h>
#include <vector>

#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/ImageLimits.h"
#include "image/ImportBudget.h"
#include "util/Progress.h"
#include "util/SafeTrunc.h"

namespace kiln {

namespace {

// libtiff reads through these, from our own buffers, never from a mapping
// of the file: another program may cut or rewrite the file while it is
// read, and a mapped page past the new end would end the process. The
// source knows the size the file had when it was opened; a read that finds
// fewer bytes than that size promised means the file shrank under the
// reader, which then fails. Bytes past that size are a file cut short all
// along: libtiff is given what there is and marks those rows unread.
struct TSourceFile {
    CByteSource& source;
    bool shrank = false;
};

tmsize_t SourceRead(thandle_t handle, void* buffer, tmsize_t length)
{
    auto* file = static_cast<TSourceFile*>(handle);
    const int64_t n = std::min<int64_t>(length, file->source.Remaining());
    if (n <= 0)
        return 0;
    if (!file->source.Read(buffer, n)) {
        file->shrank = true;
        return 0;
    }
    return static_cast<tmsize_t>(n);
}

tmsize_t SourceWrite(thandle_t, void*, tmsize_t)
{
    return 0;
}

toff_t SourceSeek(thandle_t handle, toff_t offset, int whence)
{
    auto* file = static_cast<TSourceFile*>(handle);
    toff_t base = 0;
    if (whence == SEEK_CUR)
        base = static_cast<toff_t>(file->source.Position());
    else if (whence == SEEK_END)
        base = static_cast<toff_t>(file->source.Size());
    // Offsets are unsigned: a step back arrives wrapped and wraps home
    // again. A place outside the file is a failed seek: libtiff sees a
    // position other than the one it asked for.
    const toff_t to = base + offset;
    if (to > static_cast<toff_t>(file->source.Size()) || !file->source.SeekTo(static_cast<int64_t>(to)))
        return static_cast<toff_t>(-1);
    return to;
}

int SourceClose(thandle_t)
{
    return 0;
}

toff_t SourceSize(thandle_t handle)
{
    return static_cast<toff_t>(static_cast<TSourceFile*>(handle)->source.Size());
}

int NoMap(thandle_t, void**, toff_t*)
{
    return 0;
}

void NoUnmap(thandle_t, void*, toff_t) { }

// A malformed file is an ordinary failure here: nothing is printed.
int Quiet(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

struct TiffCloser {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};
struct OptionsFree {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

int32_t RowBytes(int32_t depth, int32_t width, int32_t samples)
{
    return depth == 1 ? (width + 7) / 8 : depth == 8 ? width : width * samples;
}

// Ink: a set bit is black, stored first pixel in the lowest bit.
void ConvertRow1(const uint8_t* in, uint8_t* out, int32_t width, bool blackIsZero)
{
    const int32_t bytes = (width + 7) / 8;
    const uint8_t flip = blackIsZero ? 0xFF : 0x00;
    for (int32_t i = 0; i < bytes; ++i) {
        uint8_t b = static_cast<uint8_t>(in[i] ^ flip);
        b = static_cast<uint8_t>((b & 0xF0) >> 4 | (b & 0x0F) << 4);
        b = static_cast<uint8_t>((b & 0xCC) >> 2 | (b & 0x33) << 2);
        b = static_cast<uint8_t>((b & 0xAA) >> 1 | (b & 0x55) << 1);
        out[i] = b;
    }
    // Bits past the width stay clear, whatever the file's padding held.
    if (width % 8 != 0)
        out[bytes - 1] &= static_cast<uint8_t>((1u << (width % 8)) - 1);
}

void ConvertRow8(const uint8_t* in, uint8_t* out, int32_t width, bool blackIsZero)
{
    const uint8_t flip = blackIsZero ? 0xFF : 0x00;
    for (int32_t x = 0; x < width; ++x)
        out[x] = static_cast<uint8_t>(in[x] ^ flip);
}

// Colour premultiplied by its alpha back to straight colour.
uint32_t Unpremultiply(uint32_t c, uint32_t a)
{
    return a == 0 ? 0 : std::min<uint32_t>(255, (c * 255 + a / 2) / a);
}

// How the samples of a pixel become 0xAARRGGBB.
enum class AlphaKind : uint8_t { kNone, kStraight, kPremultiplied };

void ConvertRowRgb(const uint8_t* in, uint32_t* out, int32_t width, int32_t samples, AlphaKind alpha)
{
    for (int32_t x = 0; x < width; ++x, in += samples) {
        uint32_t r = in[0], g = in[1], b = in[2], a = 255;
        if (alpha != AlphaKind::kNone) {
            a = in[3];
            if (alpha == AlphaKind::kPremultiplied) {
                r = Unpremultiply(r, a);
                g = Unpremultiply(g, a);
                b = Unpremultiply(b, a);
            }
        }
        out[x] = a << 24 | r << 16 | g << 8 | b;
    }
}

// libtiff's RGBA words (red in the low byte, colour premultiplied when the
// file has alpha) as straight 0xAARRGGBB.
void ConvertRowAbgr(const uint32_t* in, uint32_t* out, int32_t width, bool hasAlpha)
{
    for (int32_t x = 0; x < width; ++x) {
        const uint32_t v = in[x];
        uint32_t r = TIFFGetR(v), g = TIFFGetG(v), b = TIFFGetB(v), a = hasAlpha ? TIFFGetA(v) : 255;
        if (hasAlpha) {
            r = Unpremultiply(r, a);
            g = Unpremultiply(g, a);
            b = Unpremultiply(b, a);
        }
        out[x] = a << 24 | r << 16 | g << 8 | b;
    }
}

template <class Image> void ClearImage(Image& image)
{
    std::memset(image.Data(), 0, static_cast<size_t>(image.stride) * static_cast<size_t>(image.height));
}

// Rows straight into plain images, which are cleared first: an image of the
// same size keeps its old pixels through Resize.
struct PlainTargets {
    CImage32* image32;
    CImage8* image8;
    CImage1* image1;

    bool Size(int32_t depth, int32_t width, int32_t height)
    {
        if (depth == 1)
            return image1 && image1->Resize(width, height) && (ClearImage(*image1), true);
        if (depth == 8)
            return image8 && image8->Resize(width, height) && (ClearImage(*image8), true);
        return image32 && image32->Resize(width, height) && (ClearImage(*image32), true);
    }
    uint8_t* Row1(int32_t y) { return image1->RowPtr(y); }
    uint8_t* Row8(int32_t y) { return image8->PixelPtr(0, y); }
    uint32_t* Row32(int32_t y) { return image32->Data() + static_cast<size_t>(y) * image32->width; }
    void Store(int32_t, int32_t) { }
    int32_t NextWanted(int32_t y) const { return y; }
    // The whole picture is sized before a row is read.
    static constexpr bool kSizedWhole = true;
    static constexpr bool kHeld = true;
};

// Rows through each tiled image's row buffer; a new size frees every tile.
struct TiledTargets {
    CImageTile32* image32;
    CImageTile8* image8;
    CImageTile1* image1;

    bool Size(int32_t depth, int32_t width, int32_t height)
    {
        if (depth == 1)
            return image1 && (image1->FreeTiles(), image1->Resize(width, height));
        if (depth == 8)
            return image8 && (image8->FreeTiles(), image8->Resize(width, height));
        return image32 && (image32->FreeTiles(), image32->Resize(width, height));
    }
    uint8_t* Row1(int32_t) { return image1->RowBuffer(); }
    uint8_t* Row8(int32_t) { return image8->RowBuffer(); }
    uint32_t* Row32(int32_t) { return image32->RowBuffer(); }
    void Store(int32_t depth, int32_t y)
    {
        if (depth == 1)
            image1->WriteRow(image1->RowBuffer(), 0, y, image1->Width());
        else if (depth == 8)
            image8->WriteRow(image8->RowBuffer(), 0, y, image8->Width());
        else
            image32->WriteRow(image32->RowBuffer(), 0, y, image32->Width());
    }
    int32_t NextWanted(int32_t y) const { return y; }
    // Tiles are made as rows arrive: rows never read cost nothing.
    static constexpr bool kSizedWhole = false;
    static constexpr bool kHeld = true;
};

// Ink rows (depth 1 or 8) as the image loader shows them, opaque grey: a
// set bit and 255 are black. A 24-bit row is colour already.
void InkToColour(int32_t depth, const uint8_t* ink, uint32_t* row, int32_t width)
{
    if (depth == 1)
        for (int32_t x = 0; x < width; ++x)
            row[x] = ink[x / 8] >> (x % 8) & 1 ? 0xFF000000u : 0xFFFFFFFFu;
    else if (depth == 8)
        for (int32_t x = 0; x < width; ++x)
            row[x] = 0xFF000000u | (255u - ink[x]) * 0x010101u;
}

// Rows as colour into one tiled image, ink turned grey row by row, so a
// picture placed on a page needs no image of the file's own depth beside
// the colour tiles. The budget judges the colour picture it becomes.
struct ColourTiledTargets {
    CImageTile32* image32;
    std::vector<uint8_t> ink;

    bool Size(int32_t, int32_t width, int32_t height)
    {
        ink.assign(static_cast<size_t>(width), 0);
        return image32 && (image32->FreeTiles(), image32->Resize(width, height));
    }
    uint8_t* Row1(int32_t) { return ink.data(); }
    uint8_t* Row8(int32_t) { return ink.data(); }
    uint32_t* Row32(int32_t) { return image32->RowBuffer(); }
    void Store(int32_t depth, int32_t y)
    {
        InkToColour(depth, ink.data(), image32->RowBuffer(), image32->Width());
        image32->WriteRow(image32->RowBuffer(), 0, y, image32->Width());
    }
    int32_t NextWanted(int32_t y) const { return y; }
    static constexpr bool kSizedWhole = false;
    static constexpr bool kHeld = true;
    static constexpr bool kHeldAsColour = true;
};

// Rows as colour into a reducer, only those it wants; the picture itself is
// never held, so the import budget does not judge it. Ink becomes grey as
// the image loader shows it: a set bit and 255 are black.
struct ReducedTargets {
    int32_t keepSide;
    int32_t cornerWidth;
    int32_t cornerHeight;
    std::unique_ptr<CPictureReducer> reducer;
    std::vector<uint8_t> ink;
    std::vector<uint32_t> row;

    bool Size(int32_t, int32_t width, int32_t height)
    {
        reducer = std::make_unique<CPictureReducer>(width, height, keepSide, cornerWidth, cornerHeight);
        ink.assign(static_cast<size_t>(width), 0);
        row.assign(static_cast<size_t>(width), 0);
        return reducer->Ready();
    }
    uint8_t* Row1(int32_t) { return ink.data(); }
    uint8_t* Row8(int32_t) { return ink.data(); }
    uint32_t* Row32(int32_t) { return row.data(); }
    void Store(int32_t depth, int32_t y)
    {
        InkToColour(depth, ink.data(), row.data(), static_cast<int32_t>(row.size()));
        reducer->SampledRow(y, row.data());
    }
    int32_t NextWanted(int32_t y) const { return reducer->NextWanted(y); }
    static constexpr bool kSizedWhole = false;
    static constexpr bool kHeld = false;
};

// The depth the targets hold a picture of the file's depth at.
template <class Targets> int32_t HeldBits(int32_t depth)
{
    if constexpr (requires { Targets::kHeldAsColour; })
        return 32;
    return depth;
}

// The later of the two resolutions wins, as the directory lists them. libtiff
// gives 0 for a zero denominator and for a resolution missing beside the
// other: neither is usable. Pixels per centimetre become dots per inch.
void ReadResolution(TIFF* tif, int32_t& dpi)
{
    uint16_t unit = RESUNIT_INCH;
    TIFFGetField(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    for (const uint32_t tag : { TIFFTAG_YRESOLUTION, TIFFTAG_XRESOLUTION }) {
        float value = 0;
        if (TIFFGetField(tif, tag, &value) == 1 && std::isfinite(value) && value >= 1.0f) {
            if (unit == RESUNIT_CENTIMETER)
                dpi = ClampedTrunc<int32_t>(std::round(double { value } * 2.54), 1, INT32_MAX);
            else
                dpi = ClampedTrunc<int32_t>(value, 1, INT32_MAX);
            return;
        }
    }
}

// What the rows hold, and the road that reads them: the depths a page holds
// directly come row by row from libtiff's decoders (any compression), every
// other layout libtiff can show (palette, grey with alpha, 16 bits, planes,
// tiles, YCbCr, CMYK) through its RGBA reader as colour.
struct TLayout {
    int32_t depth = 0; // 1, 8 or 24
    int32_t samples = 1;
    bool blackIsZero = false;
    AlphaKind alpha = AlphaKind::kNone;
    bool rgba = false;
};

bool FindLayout(TIFF* tif, TLayout& layout)
{
    uint16_t samples = 0, bits = 0, planar = PLANARCONFIG_CONTIG, photometric = PHOTOMETRIC_MINISWHITE;
    // Only what the file states counts: a missing field has no default here.
    if (TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &samples) != 1
        || TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &bits) != 1)
        return false;
    TIFFGetField(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    uint16_t extraCount = 0;
    uint16_t* extra = nullptr;
    TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
    const bool direct = !TIFFIsTiled(tif) && planar == PLANARCONFIG_CONTIG;
    const bool grey = photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK;
    layout.samples = samples;
    layout.blackIsZero = photometric == PHOTOMETRIC_MINISBLACK;
    if (direct && grey && samples == 1 && (bits == 1 || bits == 8)) {
        layout.depth = bits;
        return true;
    }
    // Three or four samples read as RGB under the grey interpretations too,
    // as the page reader always took them.
    if (direct && (grey || photometric == PHOTOMETRIC_RGB) && bits == 8 && (samples == 3 || samples == 4)) {
        layout.depth = 24;
        // A fourth sample without a stated kind is taken as premultiplied
        // alpha, as libtiff's own RGBA reader takes it.
        if (samples == 4)
            layout.alpha = extraCount >= 1 && extra && extra[0] == EXTRASAMPLE_UNASSALPHA ? AlphaKind::kStraight
                                                                                          : AlphaKind::kPremultiplied;
        return true;
    }
    char message[1024];
    if (TIFFRGBAImageOK(tif, message) != 1)
        return false;
    layout.depth = 24;
    layout.rgba = true;
    return true;
}

// The most a compression can expand: a file smaller than its pixels divided
// by this cannot hold them, and is refused before any image is sized.
uint64_t MostExpansion(uint16_t compression)
{
    switch (compression) {
    case COMPRESSION_NONE:
        return 1;
    case COMPRESSION_PACKBITS:
        return 64;
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
        return 1032;
    default:
        // LZW (a 12-bit code stands for at most 4096 bytes) and the rest.
        return 4096 * 8 / 12 + 1;
    }
}

using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

// The most libtiff allocates for one table or block.
constexpr tmsize_t kMostTable = 64 << 20;

// Quiet handlers, and a cap on any one table libtiff reads.
std::unique_ptr<TIFFOpenOptions, OptionsFree> QuietOptions()
{
    std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
    if (options) {
        TIFFOpenOptionsSetErrorHandlerExtR(options.get(), Quiet, nullptr);
        TIFFOpenOptionsSetWarningHandlerExtR(options.get(), Quiet, nullptr);
        TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), kMostTable);
    }
    return options;
}

// Rows at a time through the RGBA reader, so a large page never needs a
// second whole copy; a row libtiff cannot read stays empty. False when
// progress asked to stop.
template <class Targets>
bool ReadThroughRgba(Targets& targets, TIFF* tif, int32_t w, int32_t h, bool& damaged, ProgressCallback progress)
{
    TIFFRGBAImage image;
    char message[1024];
    if (TIFFRGBAImageBegin(&image, tif, 0, message) != 1)
        return false;
    image.req_orientation = ORIENTATION_TOPLEFT;
    const bool hasAlpha = image.alpha != 0;
    // The colour reader refuses the first raw tile of each band unless the
    // buffer libtiff reads blocks into holds exactly one tile, and the one
    // libtiff sizes itself (in whole kilobytes) does so only by chance when
    // the file is read rather than mapped. It reads into one of that size.
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetField(tif, TIFFTAG_COMPRESSION, &compression);
    const tmsize_t tileBytes = TIFFIsTiled(tif) && compression == COMPRESSION_NONE ? TIFFTileSize(tif) : 0;
    std::vector<uint8_t> rawTile;
    if (tileBytes > 0 && tileBytes <= kMostTable) {
        rawTile.resize(static_cast<size_t>(tileBytes));
        TIFFReadBufferSetup(tif, rawTile.data(), tileBytes);
    }
    uint32_t band = 64, stripRows = 0;
    if (TIFFIsTiled(tif))
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &stripRows);
    else
        TIFFGetField(tif, TIFFTAG_ROWSPERSTRIP, &stripRows);
    // Whole strips or tiles a band where they are not too tall, so each is
    // decoded once.
    const uint32_t mostRows = std::max<uint32_t>(1, (16u << 20) / static_cast<uint32_t>(w));
    if (stripRows > band)
        band = std::min(stripRows, mostRows);
    band = std::min(band, static_cast<uint32_t>(h));
    std::vector<uint32_t> raster(static_cast<size_t>(w) * band);
    bool going = true;
    for (int32_t y0 = 0; going && y0 < h; y0 += static_cast<int32_t>(band)) {
        const uint32_t rows = std::min<uint32_t>(band, static_cast<uint32_t>(h - y0));
        const int32_t end = y0 + static_cast<int32_t>(rows);
        // A band of no wanted row is not decoded.
        if (targets.NextWanted(y0) >= end)
            continue;
        std::fill(raster.begin(), raster.end(), 0u);
        image.row_offset = y0;
        if (TIFFRGBAImageGet(&image, raster.data(), static_cast<uint32_t>(w), rows) != 1)
            damaged = true;
        for (int32_t y = targets.NextWanted(y0); y < end; y = targets.NextWanted(y + 1)) {
            ConvertRowAbgr(raster.data() + static_cast<size_t>(y - y0) * w, targets.Row32(y), w, hasAlpha);
            targets.Store(24, y);
        }
        going = ReportProgress(progress, end, h);
    }
    TIFFRGBAImageEnd(&image);
    // libtiff's own buffer again, before the tile's goes.
    if (!rawTile.empty())
        TIFFReadBufferSetup(tif, nullptr, 1);
    return going;
}

// Rows whose strip or tile row starts inside the file of size bytes with
// data stated for it; rows of an uncompressed strip cut by the file's end
// count as far as its bytes reach. A file cut short thus still opens what
// it holds, while a short file stating a huge picture has few such rows.
uint64_t RowsInFile(TIFF* tif, uint32_t height, uint16_t compression, uint64_t size)
{
    uint32_t blockRows = 0;
    const bool tiled = TIFFIsTiled(tif) != 0;
    if (tiled)
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &blockRows);
    else if (TIFFGetField(tif, TIFFTAG_ROWSPERSTRIP, &blockRows) != 1)
        blockRows = height;
    blockRows = std::clamp<uint32_t>(blockRows, 1, height);
    const uint64_t blockBytes = tiled ? static_cast<uint64_t>(TIFFTileSize64(tif)) : TIFFVStripSize64(tif, blockRows);
    uint64_t rows = 0;
    for (uint32_t y = 0; y < height; y += blockRows) {
        const uint32_t block = tiled ? TIFFComputeTile(tif, 0, y, 0, 0) : TIFFComputeStrip(tif, y, 0);
        int error = 0;
        const uint64_t offset = TIFFGetStrileOffsetWithErr(tif, block, &error);
        const uint64_t bytes = error ? 0 : TIFFGetStrileByteCountWithErr(tif, block, &error);
        if (error || bytes == 0 || offset == 0 || offset >= size)
            continue;
        uint64_t inBlock = std::min(blockRows, height - y);
        if (compression == COMPRESSION_NONE && !tiled && blockBytes > 0 && bytes > size - offset)
            inBlock = std::min(inBlock, (size - offset) * blockRows / blockBytes);
        rows += inBlock;
    }
    return rows;
}

// The directory opened by libtiff, read into the targets; size is the file's
// when it was opened.
template <class Targets>
bool ReadOpened(Targets& targets, int32_t& dpi, int32_t& depth, const TiffHandle& tif, uint64_t size,
    ProgressCallback progress, TTiffReport& report)
{
    report.refusal = TTiffRefusal::kNotTiff;
    if (!tif)
        return false;
    uint32_t width = 0, height = 0;
    report.refusal = TTiffRefusal::kSize;
    if (TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width) != 1
        || TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height) != 1 || width < 1 || height < 1
        || width > static_cast<uint32_t>(kMaxImageSide) || height > static_cast<uint32_t>(kMaxImageSide))
        return false;
    ReadResolution(tif.get(), dpi);
    TLayout layout;
    report.refusal = TTiffRefusal::kLayout;
    if (!FindLayout(tif.get(), layout))
        return false;

    const int32_t w = static_cast<int32_t>(width), h = static_cast<int32_t>(height);
    const int32_t rowBytes = RowBytes(layout.depth, w, layout.samples);
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetField(tif.get(), TIFFTAG_COMPRESSION, &compression);
    // Pixels the file cannot hold are refused before any image is sized, so
    // a few bytes cannot claim a gigabyte. Where the picture is sized whole
    // every row counts; where rows cost only as they are read, a file cut
    // short is judged by the rows it still holds, and opens those.
    report.refusal = TTiffRefusal::kTooLittleData;
    const uint64_t expansion = MostExpansion(compression);
    const uint64_t rows = Targets::kSizedWhole ? uint64_t(h) : RowsInFile(tif.get(), height, compression, size);
    if (static_cast<uint64_t>(rowBytes) * rows / expansion > size
        || (rows == 0 && static_cast<uint64_t>(rowBytes) * static_cast<uint64_t>(h) / expansion > size))
        return false;
    // Rows the file holds no data for are a file cut short, however well
    // libtiff reads past them: the page opens as damaged, never as the file.
    if (rows < static_cast<uint64_t>(h))
        report.damaged = true;
    // A size the file can code may still be more than the import budget
    // allows: refused, and said so, before any image is sized.
    report.refusal = TTiffRefusal::kBudget;
    if (Targets::kHeld && !CheckImportBudget(w, h, HeldBits<Targets>(layout.depth)))
        return false;
    depth = layout.depth;
    report.refusal = TTiffRefusal::kNoMemory;
    if (!targets.Size(layout.depth, w, h))
        return false;
    report.refusal = TTiffRefusal::kNone;
    if (layout.rgba) {
        if (ReadThroughRgba(targets, tif.get(), w, h, report.damaged, progress))
            return true;
        report.refusal = TTiffRefusal::kStopped;
        return false;
    }
    const tmsize_t scanline = TIFFScanlineSize(tif.get());
    std::vector<uint8_t> line(static_cast<size_t>(std::max<tmsize_t>(scanline, rowBytes)));
    uint32_t stripRows = height;
    TIFFGetField(tif.get(), TIFFTAG_ROWSPERSTRIP, &stripRows);
    const auto strip = static_cast<int32_t>(std::clamp<uint32_t>(stripRows, 1, height));
    int32_t last = -1;
    for (int32_t y = targets.NextWanted(0); y < h; y = targets.NextWanted(y + 1)) {
        // Only uncompressed rows can be reached inside a strip: the rows of
        // a coded strip before a wanted one are decoded and passed over.
        if (compression != COMPRESSION_NONE)
            for (int32_t r = std::max(y / strip * strip, last + 1); r < y; ++r)
                TIFFReadScanline(tif.get(), line.data(), static_cast<uint32_t>(r), 0);
        last = y;
        // A row libtiff cannot read (a strip past the end or cut short)
        // stays empty, and the page is marked damaged.
        if (scanline == rowBytes && TIFFReadScanline(tif.get(), line.data(), static_cast<uint32_t>(y), 0) == 1) {
            if (layout.depth == 1)
                ConvertRow1(line.data(), targets.Row1(y), w, layout.blackIsZero);
            else if (layout.depth == 8)
                ConvertRow8(line.data(), targets.Row8(y), w, layout.blackIsZero);
            else
                ConvertRowRgb(line.data(), targets.Row32(y), w, layout.samples, layout.alpha);
            targets.Store(layout.depth, y);
        } else {
            report.damaged = true;
        }
        // Stop is looked at between rows: the rows read so far are dropped.
        if (!ReportProgress(progress, y + 1, h)) {
            report.refusal = TTiffRefusal::kStopped;
            return false;
        }
    }
    return true;
}

// Every road reads through a byte source, a file's or a span's, with no
// mapping (see TSourceFile).
template <class Targets>
bool ReadTiffFrom(Targets&& targets, int32_t& dpi, int32_t& depth, CByteSource& source, ProgressCallback progress,
    TTiffReport* report)
{
    TTiffReport own;
    TTiffReport& r = report ? *report : own;
    r = {};
    depth = 0;
    r.refusal = TTiffRefusal::kNotTiff;
    uint8_t header[2];
    // Only a TIFF header is handed to libtiff.
    if (source.Size() < 8 || !source.SeekTo(0) || !source.Read(header, 2)
        || !((header[0] == 'I' && header[1] == 'I') || (header[0] == 'M' && header[1] == 'M')) || !source.SeekTo(0))
        return false;
    const auto options = QuietOptions();
    if (!options)
        return false;
    TSourceFile file { source };
    // "m": libtiff's own mapping is off too, whatever its build prefers.
    const TiffHandle tif(TIFFClientOpenExt("tiff", "rm", &file, SourceRead, SourceWrite, SourceSeek, SourceClose,
        SourceSize, NoMap, NoUnmap, options.get()));
    const bool read = ReadOpened(targets, dpi, depth, tif, static_cast<uint64_t>(source.Size()), progress, r);
    if (!file.shrank)
        return read;
    // Cut while it was read: the rows already read belong to a file that is
    // no longer there, so nothing is opened, not even as a damaged copy.
    r.refusal = TTiffRefusal::kTooLittleData;
    r.damaged = false;
    return false;
}

template <class Targets>
bool ReadTiff(Targets&& targets, int32_t& dpi, int32_t& depth, const uint8_t* data, size_t size,
    ProgressCallback progress, TTiffReport* report)
{
    CByteSource source;
    source.OpenSpan(data, data ? size : 0);
    return ReadTiffFrom(targets, dpi, depth, source, progress, report);
}

template <class Targets>
bool ReadTiffPath(Targets&& targets, int32_t& dpi, int32_t& depth, const std::string& path, ProgressCallback progress,
    TTiffReport* report)
{
    CByteSource source;
    // A file that cannot be opened has no bytes, and is refused as no TIFF.
    source.OpenFile(path);
    return ReadTiffFrom(targets, dpi, depth, source, progress, report);
}

} // namespace

bool ReadTiffReducedFrom(TReducedPicture& picture, CByteSource& source, int32_t keepSide, int32_t cornerWidth,
    int32_t cornerHeight, TTiffReport* report)
{
    ReducedTargets targets { keepSide, cornerWidth, cornerHeight, nullptr, {}, {} };
    int32_t dpi = 0, depth = 0;
    return ReadTiffFrom(targets, dpi, depth, source, nullptr, report) && targets.reducer->Finish(picture);
}

bool ReadTiffReduced(TReducedPicture& picture, const std::string& path, int32_t keepSide, int32_t cornerWidth,
    int32_t cornerHeight, TTiffReport* report)
{
    CByteSource source;
    source.OpenFile(path);
    return ReadTiffReducedFrom(picture, source, keepSide, cornerWidth, cornerHeight, report);
}

bool ReadTiffReducedData(TReducedPicture& picture, const uint8_t* data, size_t size, int32_t keepSide,
    int32_t cornerWidth, int32_t cornerHeight, TTiffReport* report)
{
    CByteSource source;
    source.OpenSpan(data, data ? size : 0);
    return ReadTiffReducedFrom(picture, source, keepSide, cornerWidth, cornerHeight, report);
}

bool ReadTiffImage(CImageTile32* image32, CImageTile8* image8, CImageTile1* image1, int32_t& dpi, int32_t& depth,
    const std::string& path, ProgressCallback progress, TTiffReport* report)
{
    return ReadTiffPath(TiledTargets { image32, image8, image1 }, dpi, depth, path, progress, report);
}

bool ReadTiffColour(
    CImageTile32& image, int32_t& dpi, const std::string& path, ProgressCallback progress, TTiffReport* report)
{
    int32_t depth = 0;
    return ReadTiffPath(ColourTiledTargets { &image, {} }, dpi, depth, path, progress, report);
}

bool ReadTiffFile(CImage32* image32, CImage8* image8, CImage1* image1, int32_t& dpi, int32_t& depth,
    const std::string& path, ProgressCallback progress, TTiffReport* report)
{
    return ReadTiffPath(PlainTargets { image32, image8, image1 }, dpi, depth, path, progress, report);
}

bool ReadTiffImageData(CImageTile32* image32, CImageTile8* image8, CImageTile1* image1, int32_t& dpi, int32_t& depth,
    const uint8_t* data, size_t size, ProgressCallback progress, TTiffReport* report)
{
    return ReadTiff(TiledTargets { image32, image8, image1 }, dpi, depth, data, size, progress, report);
}

bool ReadTiffFileData(CImage32* image32, CImage8* image8, CImage1* image1, int32_t& dpi, int32_t& depth,
    const uint8_t* data, size_t size, ProgressCallback progress, TTiffReport* report)
{
    return ReadTiff(PlainTargets { image32, image8, image1 }, dpi, depth, data, size, progress, report);
}

} // namespace kiln
