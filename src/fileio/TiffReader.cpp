#include "fileio/TiffReader.h"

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
#include "util/CFileSeek.h"
#include "util/FileSystem.h"
#include "util/Progress.h"
#include "util/SafeTrunc.h"

namespace kiln {

namespace {

constexpr uint16_t kWhiteIsZero = 0;
constexpr uint16_t kBlackIsZero = 1;

// libtiff reads the file through these: the bytes are in memory already.
struct TMemoryFile {
    const uint8_t* data;
    toff_t size;
    toff_t position = 0;
};

tmsize_t MemoryRead(thandle_t handle, void* buffer, tmsize_t length)
{
    auto* file = static_cast<TMemoryFile*>(handle);
    if (length <= 0 || file->position >= file->size)
        return 0;
    const toff_t n = std::min<toff_t>(static_cast<toff_t>(length), file->size - file->position);
    std::memcpy(buffer, file->data + file->position, n);
    file->position += n;
    return static_cast<tmsize_t>(n);
}

tmsize_t MemoryWrite(thandle_t, void*, tmsize_t)
{
    return 0;
}

toff_t MemorySeek(thandle_t handle, toff_t offset, int whence)
{
    auto* file = static_cast<TMemoryFile*>(handle);
    toff_t base = 0;
    if (whence == SEEK_CUR)
        base = file->position;
    else if (whence == SEEK_END)
        base = file->size;
    // Offsets are unsigned: a step back arrives wrapped and wraps home again.
    file->position = base + offset;
    return file->position;
}

int MemoryClose(thandle_t)
{
    return 0;
}
toff_t MemorySize(thandle_t handle)
{
    return static_cast<TMemoryFile*>(handle)->size;
}

int MemoryMap(thandle_t handle, void** base, toff_t* size)
{
    auto* file = static_cast<TMemoryFile*>(handle);
    *base = const_cast<uint8_t*>(file->data);
    *size = file->size;
    return 1;
}

void MemoryUnmap(thandle_t, void*, toff_t) { }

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

uint16_t Read16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
uint32_t Read32(const uint8_t* p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// "II", 42 and the first directory right after the header.
bool HasPlainHeader(const uint8_t* data, size_t size)
{
    return size >= 8 && data[0] == 'I' && data[1] == 'I' && Read16(data + 2) == 42 && Read32(data + 4) == 8;
}

int32_t RowBytes(int32_t depth, int32_t width)
{
    return depth == 1 ? (width + 7) / 8 : depth == 8 ? width : width * 3;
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

void ConvertRow24(const uint8_t* in, uint32_t* out, int32_t width)
{
    for (int32_t x = 0; x < width; ++x)
        out[x] = 0xFF000000u | uint32_t { in[3 * x] } << 16 | uint32_t { in[3 * x + 1] } << 8 | in[3 * x + 2];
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
};

// The later of the two resolutions wins, as the directory lists them. libtiff
// gives 0 for a zero denominator and for a resolution missing beside the
// other: neither is usable.
void ReadResolution(TIFF* tif, int32_t& dpi)
{
    for (const uint32_t tag : { TIFFTAG_YRESOLUTION, TIFFTAG_XRESOLUTION }) {
        float value = 0;
        if (TIFFGetField(tif, tag, &value) == 1 && std::isfinite(value) && value >= 1.0f) {
            dpi = ClampedTrunc<int32_t>(value, 1, INT32_MAX);
            return;
        }
    }
}

int32_t FindDepth(TIFF* tif)
{
    uint16_t samples = 0, bits = 0, planar = PLANARCONFIG_CONTIG;
    // Only what the file states counts: a missing field has no default here.
    if (TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &samples) != 1
        || TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &bits) != 1)
        return 0;
    TIFFGetField(tif, TIFFTAG_PLANARCONFIG, &planar);
    if (samples == 1 && bits == 1)
        return 1;
    if (samples == 1 && bits == 8)
        return 8;
    if (samples == 3 && bits == 8 && planar == PLANARCONFIG_CONTIG)
        return 24;
    return 0;
}

using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

// Quiet handlers, and a cap on any one table libtiff reads.
std::unique_ptr<TIFFOpenOptions, OptionsFree> QuietOptions()
{
    std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
    if (options) {
        TIFFOpenOptionsSetErrorHandlerExtR(options.get(), Quiet, nullptr);
        TIFFOpenOptionsSetWarningHandlerExtR(options.get(), Quiet, nullptr);
        TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), 64 << 20);
    }
    return options;
}

// The directory opened by libtiff, read into the targets; size is the file's.
template <class Targets>
bool ReadOpened(
    Targets targets, int32_t& dpi, int32_t& depth, const TiffHandle& tif, uint64_t size, ProgressCallback progress)
{
    if (!tif)
        return false;
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetField(tif.get(), TIFFTAG_COMPRESSION, &compression);
    if (compression != COMPRESSION_NONE)
        return false;
    uint32_t width = 0, height = 0;
    if (TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width) != 1
        || TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height) != 1 || width < 1 || height < 1
        || width > static_cast<uint32_t>(kMaxImageSide) || height > static_cast<uint32_t>(kMaxImageSide))
        return false;
    uint16_t photometric = kWhiteIsZero;
    TIFFGetField(tif.get(), TIFFTAG_PHOTOMETRIC, &photometric);
    const bool blackIsZero = photometric == kBlackIsZero;

    ReadResolution(tif.get(), dpi);
    depth = FindDepth(tif.get());
    if (depth == 0)
        return true;

    const int32_t w = static_cast<int32_t>(width), h = static_cast<int32_t>(height);
    const int32_t rowBytes = RowBytes(depth, w);
    // Pixels the file cannot hold are refused before any image is sized, so
    // a few bytes cannot claim a gigabyte.
    if (static_cast<uint64_t>(rowBytes) * static_cast<uint64_t>(h) > size)
        return false;
    if (!targets.Size(depth, w, h))
        return false;
    const tmsize_t scanline = TIFFScanlineSize(tif.get());
    std::vector<uint8_t> line(static_cast<size_t>(std::max<tmsize_t>(scanline, rowBytes)));
    for (int32_t y = 0; y < h; ++y) {
        // A row libtiff cannot read (a strip past the end or cut short)
        // stays empty.
        if (scanline == rowBytes && TIFFReadScanline(tif.get(), line.data(), static_cast<uint32_t>(y), 0) == 1) {
            if (depth == 1) {
                uint8_t* out = targets.Row1(y);
                ConvertRow1(line.data(), out, w, blackIsZero);
            } else if (depth == 8) {
                ConvertRow8(line.data(), targets.Row8(y), w, blackIsZero);
            } else {
                ConvertRow24(line.data(), targets.Row32(y), w);
            }
            targets.Store(depth, y);
        }
        ReportProgress(progress, y + 1, h);
    }
    return true;
}

template <class Targets>
bool ReadTiff(
    Targets targets, int32_t& dpi, int32_t& depth, const uint8_t* data, size_t size, ProgressCallback progress)
{
    depth = 0;
    if (!data || !HasPlainHeader(data, size))
        return false;
    const auto options = QuietOptions();
    if (!options)
        return false;
    TMemoryFile file { data, static_cast<toff_t>(size) };
    const TiffHandle tif(TIFFClientOpenExt("tiff", "r", &file, MemoryRead, MemoryWrite, MemorySeek, MemoryClose,
        MemorySize, MemoryMap, MemoryUnmap, options.get()));
    return ReadOpened(targets, dpi, depth, tif, size, progress);
}

// A file on disk is left to libtiff, which maps it rather than copying it
// into memory first.
template <class Targets>
bool ReadTiffPath(Targets targets, int32_t& dpi, int32_t& depth, const std::string& path, ProgressCallback progress)
{
    depth = 0;
    CFileSeek file;
    uint8_t header[8];
    if (!file.OpenRead(path) || !file.Read(header, 8) || !HasPlainHeader(header, 8))
        return false;
    file.Close();
    const int64_t size = GetFileSizeByName(path);
    const auto options = QuietOptions();
    if (size <= 0 || !options)
        return false;
    const TiffHandle tif(TIFFOpenExt(path.c_str(), "r", options.get()));
    return ReadOpened(targets, dpi, depth, tif, static_cast<uint64_t>(size), progress);
}

} // namespace

bool ReadTiffImage(CImageTile32* image32, CImageTile8* image8, CImageTile1* image1, int32_t& dpi, int32_t& depth,
    const std::string& path, ProgressCallback progress)
{
    return ReadTiffPath(TiledTargets { image32, image8, image1 }, dpi, depth, path, progress);
}

bool ReadTiffFile(CImage32* image32, CImage8* image8, CImage1* image1, int32_t& dpi, int32_t& depth,
    const std::string& path, ProgressCallback progress)
{
    return ReadTiffPath(PlainTargets { image32, image8, image1 }, dpi, depth, path, progress);
}

bool ReadTiffImageData(CImageTile32* image32, CImageTile8* image8, CImageTile1* image1, int32_t& dpi, int32_t& depth,
    const uint8_t* data, size_t size, ProgressCallback progress)
{
    return ReadTiff(TiledTargets { image32, image8, image1 }, dpi, depth, data, size, progress);
}

bool ReadTiffFileData(CImage32* image32, CImage8* image8, CImage1* image1, int32_t& dpi, int32_t& depth,
    const uint8_t* data, size_t size, ProgressCallback progress)
{
    return ReadTiff(PlainTargets { image32, image8, image1 }, dpi, depth, data, size, progress);
}

} // namespace kiln
