#include "fileio/BmpFile.h"

#include "fileio/NotEnoughMemory.h"
#include "image/CDIB.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/DibHeader.h"
#include "image/ImageLimits.h"
#include "image/ImportBudget.h"
#include "util/CFileRead.h"
#include "util/CFileSeek.h"
#include "util/PixelTypes.h"
#include "util/Progress.h"
#include "util/SmallMath.h"

#include <cstring>

namespace kiln {

namespace {

constexpr int32_t kBmpDefaultDpi = 96;
constexpr int32_t kMaxPalette = 256;
constexpr uint32_t kLongestHeader = 124;

// The largest file a picture within the side limits can need: 32-bit rows,
// the longest header and palette, and room for a gap before the rows.
constexpr int64_t kMaxFileBytes = int64_t(kMaxImageSide) * kMaxImageSide * 4 + (int64_t(1) << 20);

// A whole .bmp file in memory and the bitmap view over it; the view is
// invalid when the file cannot be read.
struct TBmpFile {
    explicit TBmpFile(const std::string& path)
        : loaded(bytes.Load(path, kMaxFileBytes))
        , view(bytes.GetData(), static_cast<size_t>(bytes.GetSize()), DibLayout::kFile)
    {
    }
    CFileRead bytes;
    bool loaded;
    CDIB view;
};

uint32_t Word(const uint8_t* p)
{
    return ReadDibWord(p);
}

// The common frame of the page readers: the file read and checked, the
// resolution taken, then each row (0 = top) written through the image's
// row buffer by fill.
template <class Tile, class FillRow>
bool ReadRows(Tile* image, const std::string& path, int32_t& dpi, int32_t bits, ProgressCallback progress, FillRow fill)
{
    dpi = kBmpDefaultDpi;
    const TBmpFile file(path);
    const CDIB& dib = file.view;
    if (!dib.IsValid())
        return false;
    dpi = PpmToDpi(dib.PixelsPerMetreX());
    if (!image || dib.bitsPerPixel != bits || dib.IsCompressed()
        || !CheckImportBudget(dib.width, dib.height, bits == 1 ? 1 : 8 * int32_t { sizeof(*image->RowBuffer()) }))
        return false;
    image->Resize(dib.width, dib.height);
    auto* row = image->RowBuffer();
    for (int32_t y = 0; y < dib.height; ++y) {
        fill(dib, y, row);
        image->WriteRow(row, 0, y, dib.width);
        // Stopped: the page is not made.
        if (!ReportProgress(progress, y, dib.height)) {
            image->FreeTiles();
            return false;
        }
    }
    return true;
}

void ColourRow(const CDIB& dib, int32_t y, uint32_t* row)
{
    dib.Row32(y, row);
}

} // namespace

bool ProbeBmpFile(const std::string& path, int32_t& bits, bool& compressed, bool& coloured)
{
    bits = 0;
    compressed = false;
    coloured = false;
    CFileSeek file;
    uint8_t head[kDibFileHeaderSize + kDibInfoHeaderSize];
    if (!file.OpenRead(path) || !file.Read(head, sizeof head))
        return false;
    if (head[0] != 'B' || head[1] != 'M')
        return false;
    const uint8_t* info = head + kDibFileHeaderSize;
    bits = static_cast<uint16_t>(info[14] | info[15] << 8);
    compressed = Word(info + 16) != kDibRgb;
    if ((bits != 1 && bits != 8 && bits != 24) || compressed)
        return false;
    const uint32_t headerSize = Word(info);
    // A core header's fields lie elsewhere; the general loader reads it.
    // Nothing longer than the version-5 header is a header.
    if (headerSize < kDibInfoHeaderSize || headerSize > kLongestHeader)
        return false;
    if (bits != 8)
        return true;
    uint32_t count = Word(info + 32);
    if (count == 0)
        count = kMaxPalette;
    if (count > kMaxPalette)
        return false;
    uint8_t entries[4 * kMaxPalette];
    const int32_t skip = static_cast<int32_t>(headerSize - kDibInfoHeaderSize);
    if ((skip > 0 && !file.Skip(skip)) || !file.Read(entries, static_cast<int32_t>(4 * count)))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* e = entries + 4 * i;
        if (e[0] != e[1] || e[1] != e[2])
            coloured = true;
    }
    return true;
}

bool LoadBmpFile(CImage32& image, const std::string& path)
{
    CFileRead bytes;
    return bytes.Load(path, kMaxFileBytes) && LoadBmpData(image, bytes.GetData(), static_cast<size_t>(bytes.GetSize()));
}

bool LoadBmpData(CImage32& image, const uint8_t* data, size_t size)
{
    const CDIB dib(data, size, DibLayout::kFile);
    if (!dib.IsValid() || !CheckImportBudget(dib.width, dib.height, 32))
        return false;
    if (!image.Resize(dib.width, dib.height)) {
        ShowNotEnoughMemory(dib.width, dib.height);
        return false;
    }
    if (!dib.ConvertTo32(image))
        return false;
    // Only a header that names the alpha bits makes the fourth byte alpha;
    // elsewhere it is whatever the writer left there.
    if (!dib.HasAlphaMask())
        image.Operate(1, 0xFF000000u);
    return true;
}

bool LoadBmpTiles(CImageTile32& image, const uint8_t* data, size_t size, ProgressCallback progress)
{
    const CDIB dib(data, size, DibLayout::kFile);
    if (!dib.IsValid() || !CheckImportBudget(dib.width, dib.height, 32))
        return false;
    if (dib.HasAlphaMask()) {
        // Alpha the header names is kept as LoadBmpData keeps it (a picture
        // whose alpha is zero throughout counts as opaque), which needs the
        // whole picture first: through a flat image, for these rare files.
        CImage32 flat;
        if (!LoadBmpData(flat, data, size))
            return false;
        image.CopyFromImage(flat);
        return ReportProgress(progress, dib.height, dib.height);
    }
    image.Resize(dib.width, dib.height);
    uint32_t* buffer = image.RowBuffer();
    bool going = true;
    int32_t done = 0;
    // Opaque colours, as LoadBmpData gives them.
    auto store = [&](int32_t y, const uint32_t* row) {
        if (!going)
            return;
        if (row != buffer)
            std::memcpy(buffer, row, static_cast<size_t>(dib.width) * 4);
        for (int32_t x = 0; x < dib.width; ++x)
            buffer[x] |= 0xFF000000u;
        image.WriteRow(buffer, 0, y, dib.width);
        going = ReportProgress(progress, ++done, dib.height);
    };
    if (dib.IsCompressed()) {
        if (!dib.RunRows32(store))
            going = false;
    } else {
        for (int32_t y = 0; going && y < dib.height; ++y) {
            dib.Row32(y, buffer);
            store(y, buffer);
        }
    }
    if (!going) {
        image.FreeTiles();
        return false;
    }
    return true;
}

bool ReadBmp24(CImageTile32* image, const std::string& path, int32_t& dpi, ProgressCallback progress)
{
    return ReadRows(image, path, dpi, 24, progress, ColourRow);
}

bool ReadBmp8Colour(CImageTile32* image, const std::string& path, int32_t& dpi, ProgressCallback progress)
{
    return ReadRows(image, path, dpi, 8, progress, ColourRow);
}

bool ReadBmp8Grey(CImageTile8* image, const std::string& path, int32_t& dpi, ProgressCallback progress)
{
    // The ink of each palette entry, worked out at the first row.
    uint8_t ink[kMaxPalette];
    bool inkReady = false;
    return ReadRows(image, path, dpi, 8, progress, [&](const CDIB& dib, int32_t y, uint8_t* row) {
        if (!inkReady) {
            for (int i = 0; i < kMaxPalette; ++i)
                ink[i] = static_cast<uint8_t>(255 - PixelAverage(&dib.palette[i]));
            inkReady = true;
        }
        dib.RowIndices(y, row);
        for (int32_t x = 0; x < dib.width; ++x)
            row[x] = ink[row[x]];
    });
}

bool ReadBmp1(CImageTile1* image, const std::string& path, int32_t& dpi, ProgressCallback progress)
{
    return ReadRows(image, path, dpi, 1, progress, [](const CDIB& dib, int32_t y, uint8_t* row) { dib.Row1(y, row); });
}

bool LoadPatternBmp1(CImage1& image, const std::string& path, int32_t& dpi, ProgressCallback progress)
{
    CImageTile1 tiles;
    if (!ReadBmp1(&tiles, path, dpi, progress))
        return false;
    CImage1 plain;
    if (!plain.Resize(tiles.Width(), tiles.Height()))
        return false;
    plain.Fill(0);
    plain.CopyTile1(0, 0, tiles);
    image = plain;
    return true;
}

bool LoadPatternBmp8(CImage8& image, const std::string& path, int32_t& dpi, ProgressCallback progress)
{
    CImageTile8 tiles;
    if (!ReadBmp8Grey(&tiles, path, dpi, progress))
        return false;
    CImage8 plain;
    if (!plain.Resize(tiles.Width(), tiles.Height()))
        return false;
    plain.Fill(0);
    tiles.CopyToImage8(plain, 0, 0);
    image = plain;
    return true;
}

} // namespace kiln
