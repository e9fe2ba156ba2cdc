/*
 * Makes a small averaged copy of a picture file and, on request, its top-left corner at full
 * scale. LoadImageReduced picks a reader by extension; rows go to a CPictureReducer, which adds
 * the channels of factor x factor blocks into 32-bit sums that Finish divides into pixels. A
 * reducer must report Ready before it is fed, and Finish comes last. The stop flag is kept per
 * thread: once it is raised, the reducer ignores rows and Finish refuses. The remaining functions
 * tell a file's stated size or decode it whole by way of tiles.
 */
#include "fileio/ImageReduced.h"

#include "fileio/CPngDecoder.h"
#include "fileio/ImageFile.h"
#include "fileio/JpegFile.h"
#include "fileio/PsdReader.h"
#include "fileio/TgaCodec.h"
#include "fileio/TiffReader.h"
#include "image/CImageTile.h"
#include "image/ImageLimits.h"
#include "image/ImportBudget.h"
#include "util/CFileRead.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <new>
#include <vector>

namespace kiln {

namespace {

// A JPEG file of the largest picture is far below this.
constexpr int64_t kMaxJpegBytes = int64_t { 1 } << 31;
// A factor x factor block of 255s sums within 32 bits up to this factor.
constexpr int32_t kMaxFactor = 4096;

// The stop of the reduced read this thread runs, if any.
thread_local const std::atomic<bool>* t_stop = nullptr;

// Rounds up, so a partly filled last block still gets a pixel: 10 columns at a divisor of 4 give
// 3.
int32_t CeilDiv(int32_t value, int32_t divisor)
{
    return (value + divisor - 1) / divisor;
}

// The PNG decoder's rows mapped to colour and handed on.
class CPngReducerSink final : public IPngRowSink {
public:
    // Needs an opened decoder, because the row buffer is sized from its width and the colour table
    // is taken once here. Both the decoder and the reducer are held by reference and must outlive
    // the sink.
    CPngReducerSink(const CPngDecoder& decoder, CPictureReducer& reducer)
        : m_decoder(decoder)
        , m_reducer(reducer)
        , m_row(decoder.width)
    {
        decoder.ColourTable(m_table);
    }
    void Row(int32_t y, int32_t x0, int32_t step, int32_t count, const uint8_t* bytes) override
    {
        // The buffer holds one picture row, so count must not exceed the picture's width.
        MapPngPixels(m_decoder, bytes, m_row.data(), m_table, count);
        m_reducer.Pixels(y, x0, step, count, m_row.data());
    }
    bool Stopped() const override { return CPictureReducer::Stopped(); }

private:
    const CPngDecoder& m_decoder;
    CPictureReducer& m_reducer;
    std::vector<uint32_t> m_row;
    uint32_t m_table[256];
};

// Passes complete rows on from column 0. The reducer behind it must be built for the scaled size
// of the decode, not for the size of the file's picture.
class CJpegReducerSink final : public IJpegRowSink {
public:
    explicit CJpegReducerSink(CPictureReducer& reducer)
        : m_reducer(reducer)
    {
    }
    void Row(int32_t y, const uint32_t* pixels, int32_t width) override { m_reducer.Pixels(y, 0, 1, width, pixels); }
    bool Stopped() const override { return CPictureReducer::Stopped(); }

private:
    CPictureReducer& m_reducer;
};

// The top-left corner of a JPEG at full scale, the columns cropped by the
// library.
class CJpegCornerSink final : public IJpegRowSink {
public:
    explicit CJpegCornerSink(CImage32& corner)
        : m_corner(corner)
    {
    }
    void Row(int32_t y, const uint32_t* pixels, int32_t width) override
    {
        // Rows without storage in the corner are skipped, and the copy is cut to the corner's
        // width because the delivered rows may be wider.
        if (uint32_t* row = m_corner.PixelPtr(0, y))
            std::copy_n(pixels, std::min(width, m_corner.width), row);
    }

private:
    CImage32& m_corner;
};

bool LoadPngReduced(
    TReducedPicture& picture, const std::string& path, int32_t keepSide, int32_t cornerWidth, int32_t cornerHeight)
{
    CPngDecoder decoder;
    if (!decoder.Open(path) || !decoder.HoldsEnoughData())
        return false;
    CPictureReducer reducer(
        static_cast<int32_t>(decoder.width), static_cast<int32_t>(decoder.height), keepSide, cornerWidth, cornerHeight);
    if (!reducer.Ready())
        return false;
    CPngReducerSink sink(decoder, reducer);
    return decoder.ReadRows(sink, nullptr) && reducer.Finish(picture);
}

// The library scales by 1/2, 1/4 or 1/8 in its inverse transform, far
// cheaper than decoding whole; the reducer takes the rest of the way.
bool LoadJpegReduced(
    TReducedPicture& picture, const std::string& path, int32_t keepSide, int32_t cornerWidth, int32_t cornerHeight)
{
    CFileRead bytes;
    if (!bytes.Load(path, kMaxJpegBytes))
        return false;
    const uint8_t* data = bytes.GetData();
    const auto size = static_cast<size_t>(bytes.GetSize());
    int32_t width = 0, height = 0;
    if (!ReadJpegSize(data, size, width, height))
        return false;
    // Takes the strongest scale that still leaves the longer side at keepSide or more. For 10000
    // pixels and a keepSide of 400, 1/8 leaves 1250; the reducer then divides by 3, which makes 24
    // in all.
    int32_t scale = 8;
    while (scale > 1 && CeilDiv(std::max(width, height), scale) < keepSide)
        scale /= 2;
    // No corner is asked for here: these rows are already scaled down, and the corner has to be at
    // full scale.
    CPictureReducer reducer(CeilDiv(width, scale), CeilDiv(height, scale), keepSide, 0, 0);
    if (!reducer.Ready())
        return false;
    CJpegReducerSink sink(reducer);
    int32_t scaledWidth = 0, scaledHeight = 0;
    // The reducer was sized from a predicted scaled size, so a decode that reports another size is
    // refused rather than averaged into the wrong blocks.
    if (!ReadJpegRows(data, size, scale, 0, 0, sink, scaledWidth, scaledHeight) || scaledWidth != CeilDiv(width, scale)
        || scaledHeight != CeilDiv(height, scale))
        return false;
    TReducedPicture read;
    if (!reducer.Finish(read))
        return false;
    CImage32 corner;
    if (cornerWidth > 0 && cornerHeight > 0) {
        const int32_t w = std::min(width, cornerWidth), h = std::min(height, cornerHeight);
        if (!corner.Resize(w, h))
            return false;
        // A second decode at scale 1, limited to the corner's h rows and w columns.
        CJpegCornerSink cornerSink(corner);
        int32_t rowsWidth = 0, rowsHeight = 0;
        if (!ReadJpegRows(data, size, 1, h, w, cornerSink, rowsWidth, rowsHeight))
            return false;
    }
    // The result is written only now that both decodes have succeeded, so a failure leaves picture
    // as it was. The two reductions multiply into one factor relative to the file's own size.
    picture.width = width;
    picture.height = height;
    picture.factor = read.factor * scale;
    picture.reduced = std::move(read.reduced);
    picture.corner = std::move(corner);
    return true;
}

// The little-endian field of bytes bytes at offset of a header.
uint32_t FieldLE(const unsigned char* header, int offset, int bytes)
{
    // Starts from the highest byte: the bytes 0x10 0x02 give 0x0210, which is 528.
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | header[offset + i];
    return value;
}

// The size a BMP's or TGA's fixed header states.
void FixedHeaderSize(const std::string& path, std::string_view extension, int32_t& statedWidth, int32_t& statedHeight)
{
    // 26 bytes reach just past the height field of the longer BMP header, at offsets 22 to 25. A
    // shorter file is caught by the count of bytes read.
    unsigned char header[26] = {};
    std::ifstream file(path, std::ios::binary);
    file.read(reinterpret_cast<char*>(header), sizeof header);
    const std::streamsize got = file.gcount();
    int64_t width = 0, height = 0;
    if (extension == ".bmp" && got >= 26 && header[0] == 'B' && header[1] == 'M') {
        // A core header of 12 bytes holds 16-bit sides; the longer ones
        // 32-bit sides, a negative height for rows top to bottom.
        if (FieldLE(header, 14, 4) == 12) {
            width = FieldLE(header, 18, 2);
            height = FieldLE(header, 20, 2);
        } else {
            width = static_cast<int32_t>(FieldLE(header, 18, 4));
            // Widened to 64 bits before abs, since the lowest 32-bit value has no positive
            // counterpart in 32 bits.
            height = std::abs(int64_t { static_cast<int32_t>(FieldLE(header, 22, 4)) });
        }
    } else if (extension == ".tga" && got >= 18) {
        width = FieldLE(header, 12, 2);
        height = FieldLE(header, 14, 2);
    }
    // Limited before narrowing so that a large height cannot wrap. A negative width passes through
    // and is turned down by ReadImageStatedSize.
    statedWidth = static_cast<int32_t>(std::min<int64_t>(width, INT32_MAX));
    statedHeight = static_cast<int32_t>(std::min<int64_t>(height, INT32_MAX));
}

// Row y of the tiles through their row buffer, which holds whole tiles
// across (wider than the picture): absent tiles read as zeros.
const uint32_t* TileRow(const CImageTile32& tiles, int32_t y)
{
    // The row lives in the tiles' own buffer, so it must be used before the next row is asked for.
    // When the read reports nothing, the buffer is cleared so that an earlier row does not show
    // through.
    uint32_t* row = tiles.RowBuffer();
    if (!tiles.ReadRow(row, 0, y, tiles.Width()))
        std::fill_n(row, tiles.Width(), 0u);
    return row;
}

} // namespace

// Rounds down so that the longer side keeps at least keepSide pixels: 1000 with a keepSide of 300
// gives 3, and 334 pixels remain. A picture already smaller than keepSide gets factor 1.
int32_t CPictureReducer::FactorFor(int32_t width, int32_t height, int32_t keepSide)
{
    return std::clamp(std::max(width, height) / std::max(keepSide, 1), 1, kMaxFactor);
}

CPictureReducer::CPictureReducer(
    int32_t width, int32_t height, int32_t keepSide, int32_t cornerWidth, int32_t cornerHeight)
    : m_width(width)
    , m_height(height)
    , m_factor(FactorFor(width, height, keepSide))
    , m_reducedWidth(CeilDiv(std::max(width, 1), m_factor))
    , m_reducedHeight(CeilDiv(std::max(height, 1), m_factor))
{
    if (width < 1 || height < 1)
        return;
    m_hasCorner = cornerWidth > 0 && cornerHeight > 0;
    if (m_hasCorner) {
        if (!m_corner.Resize(std::min(width, cornerWidth), std::min(height, cornerHeight)))
            return;
        // Corner pixels that no reader delivers stay zero.
        m_corner.Fill(0);
    }
    const size_t count = size_t(m_reducedWidth) * size_t(m_reducedHeight) * 4;
    // Four sums per reduced pixel, in the order blue, green, red, alpha. The parentheses zero
    // them, as Add only ever adds; a refused allocation shows as Ready being false instead of an
    // exception.
    m_sums = new (std::nothrow) uint32_t[count]();
    m_ready = m_sums != nullptr;
}

CPictureReducer::~CPictureReducer()
{
    delete[] m_sums;
}

// Takes pixels at columns x0, x0 + step and so on, which lets interlaced passes arrive in any
// order. Each pixel of the picture must come exactly once: it counts with weight 1, and Finish
// divides by the full area of the block.
void CPictureReducer::Pixels(int32_t y, int32_t x0, int32_t step, int32_t count, const uint32_t* pixels)
{
    if (!m_ready || y < 0 || y >= m_height || x0 < 0 || step < 1 || count < 1 || Stopped())
        return;
    count = std::min(count, (m_width - 1 - x0) / step + 1);
    if (count < 1)
        return;
    if (m_hasCorner && y < m_corner.height) {
        uint32_t* corner = m_corner.PixelPtr(0, y);
        for (int32_t i = 0, x = x0; i < count && x < m_corner.width; ++i, x += step)
            corner[x] = pixels[i];
    }
    Add(y, x0, step, count, pixels, 1);
}

// The middle row of the block that holds y, with a short last block measured by its own rows. With
// height 10 and factor 4 the sample rows are 2, 6 and 9.
int32_t CPictureReducer::SampleRowOf(int32_t y) const
{
    const int32_t top = y / m_factor * m_factor;
    return top + std::min(m_factor, m_height - top) / 2;
}

bool CPictureReducer::Stopped()
{
    // Relaxed order is enough because the flag announces no other data; a reader that sees it a
    // little late just does some more work.
    return t_stop && t_stop->load(std::memory_order_relaxed);
}

// Remembers the flag set before, so scopes can nest. The flag is held by address and must outlive
// the scope, which has to end on the thread that began it.
CReducedReadStopScope::CReducedReadStopScope(const std::atomic<bool>& stop)
    : m_outer(t_stop)
{
    t_stop = &stop;
}

CReducedReadStopScope::~CReducedReadStopScope()
{
    t_stop = m_outer;
}

// A reader that can skip rows needs just these: the rows of the corner and one sample row per
// block.
bool CPictureReducer::Wanted(int32_t y) const
{
    return !Stopped() && y >= 0 && y < m_height && ((m_hasCorner && y < m_corner.height) || y == SampleRowOf(y));
}

int32_t CPictureReducer::NextWanted(int32_t y) const
{
    y = std::max(y, 0);
    // Answering with the height ends a reader's loop over rows once a stop is asked for.
    if (Stopped())
        return m_height;
    if (y >= m_height || Wanted(y))
        return std::min(y, m_height);
    const int32_t sample = SampleRowOf(y);
    // Past this block's sample row the next block's is taken: with height 10, factor 4 and no
    // corner, row 3 leads to row 6. The limit covers the last block, after which no row is wanted.
    return sample > y ? sample : std::min(m_height, SampleRowOf(y / m_factor * m_factor + m_factor));
}

// The counterpart of Pixels for readers that skip rows; feeding one picture through both would
// count its pixels twice. The row must hold the full width of the picture.
void CPictureReducer::SampledRow(int32_t y, const uint32_t* pixels)
{
    if (!m_ready || y < 0 || y >= m_height || Stopped())
        return;
    // Done before the sample test, because corner rows are needed even where they are not sample
    // rows.
    if (m_hasCorner && y < m_corner.height)
        std::copy_n(pixels, m_corner.width, m_corner.PixelPtr(0, y));
    if (y != SampleRowOf(y))
        return;
    const int32_t top = y / m_factor * m_factor;
    // The sample row stands for all rows of its block, so it is weighted by their number and
    // Finish can divide by the same area in both modes. With height 10 and factor 4, row 9 counts
    // twice.
    Add(y, 0, 1, m_width, pixels, uint32_t(std::min(m_factor, m_height - top)));
}

void CPictureReducer::Add(int32_t y, int32_t x0, int32_t step, int32_t count, const uint32_t* pixels, uint32_t weight)
{
    uint32_t* sums = m_sums + size_t(y / m_factor) * size_t(m_reducedWidth) * 4;
    if (step == 1) {
        // Whole blocks of the row, one reduced pixel each.
        int32_t i = 0;
        while (i < count) {
            const int32_t x = x0 + i;
            // Ends the run at the next block boundary or at the end of the row: 10 pixels from
            // column 0 at factor 4 make runs of 4, 4 and 2.
            const int32_t end = std::min(count, i + (m_factor - x % m_factor));
            uint32_t b = 0, g = 0, r = 0, a = 0;
            for (; i < end; ++i) {
                const uint32_t p = pixels[i];
                b += p & 0xFF;
                g += p >> 8 & 0xFF;
                r += p >> 16 & 0xFF;
                a += p >> 24;
            }
            uint32_t* sum = sums + size_t(x / m_factor) * 4;
            // The weight is applied once per run instead of once per pixel.
            sum[0] += b * weight;
            sum[1] += g * weight;
            sum[2] += r * weight;
            sum[3] += a * weight;
        }
        return;
    }
    // With gaps between the pixels, each one finds its own block from its column.
    for (int32_t i = 0, x = x0; i < count; ++i, x += step) {
        const uint32_t p = pixels[i];
        uint32_t* sum = sums + size_t(x / m_factor) * 4;
        sum[0] += (p & 0xFF) * weight;
        sum[1] += (p >> 8 & 0xFF) * weight;
        sum[2] += (p >> 16 & 0xFF) * weight;
        sum[3] += (p >> 24) * weight;
    }
}

bool CPictureReducer::Finish(TReducedPicture& picture)
{
    // A stopped read has sums of part of the picture only.
    CImage32 reduced;
    if (!m_ready || Stopped() || !reduced.Resize(m_reducedWidth, m_reducedHeight))
        return false;
    for (int32_t by = 0; by < m_reducedHeight; ++by) {
        const uint32_t rows = uint32_t(std::min(m_factor, m_height - by * m_factor));
        const uint32_t* sums = m_sums + size_t(by) * size_t(m_reducedWidth) * 4;
        uint32_t* out = reduced.PixelPtr(0, by);
        for (int32_t bx = 0; bx < m_reducedWidth; ++bx) {
            // Blocks at the right and bottom edges are divided by the pixels they really cover, or
            // the edges would come out too dark and translucent.
            const uint32_t area = rows * uint32_t(std::min(m_factor, m_width - bx * m_factor));
            const uint32_t* sum = sums + size_t(bx) * 4;
            uint32_t pixel = 0;
            // Rounds to the nearest value and packs from alpha down, so alpha ends in the top
            // byte. At factor 4096 a full sum of 4278190080 plus half the area, 8388608, still
            // fits in 32 bits.
            for (int c = 3; c >= 0; --c)
                pixel = pixel << 8 | (sum[c] + area / 2) / area;
            out[bx] = pixel;
        }
    }
    picture.width = m_width;
    picture.height = m_height;
    picture.factor = m_factor;
    picture.reduced = std::move(reduced);
    picture.corner = m_corner;
    return true;
}

bool ReducePicture(
    const CImage32& image, int32_t keepSide, int32_t cornerWidth, int32_t cornerHeight, TReducedPicture& picture)
{
    CPictureReducer reducer(image.width, image.height, keepSide, cornerWidth, cornerHeight);
    // Also refuses an empty image, whose sides are below 1.
    if (!reducer.Ready())
        return false;
    for (int32_t y = 0; y < image.height; ++y)
        reducer.Pixels(y, 0, 1, image.width, image.PixelPtr(0, y));
    return reducer.Finish(picture);
}

// The extension is compared byte for byte, and an unknown one gives false. The PNG, TIFF, PSD and
// TGA roads return before the second budget scope, so the tighter limit applies to JPEG and BMP
// alone.
bool LoadImageReduced(TReducedPicture& picture, const std::string& path, std::string_view extension, int32_t keepSide,
    int32_t cornerWidth, int32_t cornerHeight, TReducedUse use)
{
    // A file that cannot be shown small is passed over without a word: the
    // reader of a list or a preview has no message to give.
    const CImportBudgetScope quiet(ImportBudgetBytes(), true);
    if (extension == ".png")
        return LoadPngReduced(picture, path, keepSide, cornerWidth, cornerHeight);
    if (extension == ".tif" || extension == ".tiff")
        return ReadTiffReduced(picture, path, keepSide, cornerWidth, cornerHeight);
    if (extension == ".psd") {
        // Judged as the colour picture a later whole decode makes, or not at
        // all where only the small pictures are ever held.
        return ReadPsdReduced(
            path, picture, keepSide, cornerWidth, cornerHeight, nullptr, use == TReducedUse::kDecodedLater ? 32 : -1);
    }
    if (extension == ".tga")
        return ReadTgaReducedFile(picture, path, keepSide, cornerWidth, cornerHeight);
    // What the remaining roads hold besides the small pictures (a
    // progressive JPEG's coefficients, a BMP's tiles) is held to the
    // reduced read's own budget.
    const CImportBudgetScope budget(kReducedReadBytes, true);
    if (extension == ".jpg" || extension == ".jpeg")
        return LoadJpegReduced(picture, path, keepSide, cornerWidth, cornerHeight);
    int32_t dpi = 0;
    if (extension == ".bmp") {
        // Into tiles as File > Open reads it, then reduced from their rows.
        CImageTile32 tiles;
        if (!LoadImageTiles(tiles, path, extension, dpi, nullptr))
            return false;
        CPictureReducer reducer(tiles.Width(), tiles.Height(), keepSide, cornerWidth, cornerHeight);
        if (!reducer.Ready())
            return false;
        // TileRow reuses one buffer, which works because the reducer adds up each row before the
        // next is read.
        for (int32_t y = 0; y < tiles.Height(); ++y)
            reducer.Pixels(y, 0, 1, tiles.Width(), TileRow(tiles, y));
        return reducer.Finish(picture);
    }
    // Every type the image loader reads has its road above.
    return false;
}

// Tells the size without decoding pixels. A TIFF has no branch here, so it gives false with both
// sides zero, as does a file that cannot be read.
bool ReadImageStatedSize(const std::string& path, std::string_view extension, int32_t& width, int32_t& height)
{
    width = height = 0;
    if (extension == ".png") {
        CPngDecoder decoder;
        if (decoder.Open(path)) {
            width = static_cast<int32_t>(decoder.width);
            height = static_cast<int32_t>(decoder.height);
        }
    } else if (extension == ".jpg" || extension == ".jpeg") {
        CFileRead bytes;
        if (!bytes.Load(path, kMaxJpegBytes)
            || !ReadJpegSize(bytes.GetData(), static_cast<size_t>(bytes.GetSize()), width, height))
            width = height = 0;
    } else if (extension == ".psd") {
        int32_t depth = 0;
        if (!ProbePsdDepth(path, depth, width, height))
            width = height = 0;
    } else if (extension == ".bmp" || extension == ".tga") {
        FixedHeaderSize(path, extension, width, height);
    }
    // Only a size a picture can have is told.
    if (width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide)
        width = height = 0;
    // Both sides are zeroed together, so testing one is enough.
    return width > 0;
}

// Decodes four of the extensions through tiles and leaves the rest to LoadImageFile. Tiles and
// whole image are held at the same time during the copy.
bool LoadImageWhole(CImage32& image, const std::string& path, std::string_view extension, int32_t& dpi)
{
    if (extension != ".bmp" && extension != ".png" && extension != ".jpg" && extension != ".jpeg")
        return LoadImageFile(image, path, extension, dpi);
    CImageTile32 tiles;
    CImage32 whole;
    if (!LoadImageTiles(tiles, path, extension, dpi, nullptr) || !whole.Resize(tiles.Width(), tiles.Height()))
        return false;
    // Copies just the picture's width, as the row buffer may extend beyond it to whole tiles.
    for (int32_t y = 0; y < whole.height; ++y)
        std::copy_n(TileRow(tiles, y), whole.width, whole.PixelPtr(0, y));
    // Replaced only after a complete read, so a failure on the tile road leaves the caller's image
    // untouched.
    image = std::move(whole);
    return true;
}

} // namespace kiln
