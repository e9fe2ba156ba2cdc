#include "fileio/ImageFile.h"

#include "fileio/CByteSource.h"
#include "fileio/PsdReader.h"

#include "fileio/BmpFile.h"
#include "fileio/CPngDecoder.h"
#include "fileio/JpegFile.h"
#include "fileio/ReadPng.h"
#include "fileio/TgaCodec.h"
#include "fileio/TiffReader.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageBase.h"
#include "image/CImageTile.h"
#include "image/ImageLimits.h"
#include "util/CFileRead.h"
#include "util/FirstRefusal.h"

namespace kiln {

namespace {

constexpr int32_t kImageDpi = 600;
// The largest file any of the formats needs for a picture within the side
// limits: uncompressed 32-bit rows and room for headers.
constexpr int64_t kMaxFileBytes = int64_t { kMaxImageSide } * kMaxImageSide * 4 + (int64_t { 1 } << 20);

enum class Format { kNone, kBmp, kJpeg, kPng, kPsd, kTga, kTiff };

Format FormatOf(std::string_view extension)
{
    const struct {
        std::string_view extension;
        Format format;
    } table[] = {
        { ".bmp", Format::kBmp },
        { ".jpg", Format::kJpeg },
        { ".jpeg", Format::kJpeg },
        { ".png", Format::kPng },
        { ".psd", Format::kPsd },
        { ".tga", Format::kTga },
        { ".tif", Format::kTiff },
        { ".tiff", Format::kTiff },
    };
    for (const auto& entry : table)
        if (entry.extension == extension)
            return entry.format;
    return Format::kNone;
}

bool LoadPng(CImage32& image, const uint8_t* data, size_t size)
{
    CPngDecoder decoder;
    return decoder.OpenData(data, size) && ReadPngImage32(decoder, &image, nullptr);
}

// 8-bit TIFFs hold ink: 255 is black.
bool InkToGrey(CImage32& image, const CImage8& ink)
{
    if (!image.Resize(ink.width, ink.height))
        return false;
    for (int32_t y = 0; y < ink.height; ++y) {
        const uint8_t* in = ink.PixelPtr(0, y);
        uint32_t* out = image.PixelPtr(0, y);
        for (int32_t x = 0; x < ink.width; ++x) {
            const uint32_t v = 255u - in[x];
            out[x] = 0xFF000000u | v << 16 | v << 8 | v;
        }
    }
    return true;
}

// 1-bit TIFFs: a set bit is black ink.
bool BitsToInk(CImage32& image, const CImage1& bits)
{
    if (!image.Resize(bits.width, bits.height))
        return false;
    for (int32_t y = 0; y < bits.height; ++y) {
        uint32_t* out = image.PixelPtr(0, y);
        for (int32_t x = 0; x < bits.width; ++x)
            out[x] = bits.GetPixel(x, y) ? 0xFF000000u : 0xFFFFFFFFu;
    }
    return true;
}

// A TIFF whose samples the reader does not fill (depth 0) reads as true
// with no pixels; here it is no picture.
bool LoadTiff(CImage32& image, const uint8_t* data, size_t size, int32_t& dpi)
{
    CImage8 ink;
    CImage1 bits;
    int32_t depth = 0;
    if (!ReadTiffFileData(&image, &ink, &bits, dpi, depth, data, size, nullptr))
        return false;
    switch (depth) {
    case 24:
        return true;
    case 8:
        return InkToGrey(image, ink);
    case 1:
        return BitsToInk(image, bits);
    default:
        return false;
    }
}

bool Load(CImage32& image, const uint8_t* data, size_t size, Format format, int32_t& dpi)
{
    switch (format) {
    case Format::kBmp:
        return LoadBmpData(image, data, size);
    case Format::kJpeg:
        return LoadJpegData(image, data, size);
    case Format::kPng:
        return LoadPng(image, data, size);
    case Format::kTga:
        return LoadTgaData(&image, data, size);
    case Format::kTiff:
        return LoadTiff(image, data, size, dpi);
    case Format::kPsd: {
        CByteSource source;
        source.OpenSpan(data, size);
        return LoadPsdComposite(source, image);
    }
    case Format::kNone:
        break;
    }
    return false;
}

} // namespace

namespace {

bool ReadImageTiles(
    CImageTile32& image, const std::string& path, std::string_view extension, int32_t& dpi, ProgressCallback progress)
{
    dpi = kImageDpi;
    const Format format = FormatOf(extension);
    if (format == Format::kNone)
        return false;
    if (format == Format::kTiff) {
        // The rows go straight into the tiles. A file whose rows end early
        // is refused rather than handed on with blank rows as if it were
        // whole.
        TTiffReport report;
        if (ReadTiffColour(image, dpi, path, progress, &report) && !report.damaged)
            return true;
        image.FreeTiles();
        return false;
    }
    if (format == Format::kPsd) {
        // The merged picture a plane at a time through the file's own
        // buffer, refused as the TIFF above when its rows end early.
        CByteSource source;
        bool damaged = false;
        if (source.OpenFile(path) && LoadPsdCompositeTiles(source, image, progress, damaged) && !damaged)
            return true;
        image.FreeTiles();
        return false;
    }
    CFileRead bytes;
    if (!bytes.Load(path, kMaxFileBytes))
        return false;
    const uint8_t* data = bytes.GetData();
    const auto size = static_cast<size_t>(bytes.GetSize());
    switch (format) {
    case Format::kBmp:
        return LoadBmpTiles(image, data, size, progress);
    case Format::kJpeg:
        return LoadJpegTiles(image, data, size, progress);
    case Format::kPng: {
        CPngDecoder decoder;
        return decoder.OpenData(data, size) && ReadPngImage32(decoder, &image, progress);
    }
    case Format::kTga:
        return LoadTgaTiles(image, data, size, progress);
    default:
        return false;
    }
}

} // namespace

bool LoadImageTiles(
    CImageTile32& image, const std::string& path, std::string_view extension, int32_t& dpi, ProgressCallback progress)
{
    const int64_t failures = CImageBase::AllocationFailures();
    bool read = false;
    {
        const CFirstRefusalScope refusal;
        read = ReadImageTiles(image, path, extension, dpi, progress);
    }
    // A tile the heap refused would be a hole in the picture.
    if (read && CImageBase::AllocationFailures() == failures)
        return true;
    image.FreeTiles();
    return false;
}

bool LoadImageFile(CImage32& image, const std::string& path, std::string_view extension, int32_t& dpi)
{
    dpi = kImageDpi;
    const Format format = FormatOf(extension);
    if (format == Format::kNone)
        return false;
    CFileRead bytes;
    return bytes.Load(path, kMaxFileBytes)
        && Load(image, bytes.GetData(), static_cast<size_t>(bytes.GetSize()), format, dpi);
}

bool LoadImageData(CImage32& image, const uint8_t* data, size_t size, std::string_view extension, int32_t& dpi)
{
    dpi = kImageDpi;
    return Load(image, data, size, FormatOf(extension), dpi);
}

} // namespace kiln
