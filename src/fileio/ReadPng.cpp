/*
 * Turns the rows that a CPngDecoder delivers into the pixels of an image, as 32-bit colour or as
 * 8-bit ink. The public readers check the decoder and the size, resize the target and pass a row
 * sink to decoder.ReadRows, which hands the file's bytes to the sink's Row. A sink fills its
 * lookup table in its constructor, so the decoder has to be open before one is made. Plain images
 * are written in place, tiled ones through the image's row buffer and WriteRow.
 */
#include "fileio/ReadPng.h"

#include "fileio/CPngDecoder.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/ImportBudget.h"
#include "util/PixelTypes.h"

#include <algorithm>
#include <type_traits>
#include <vector>

namespace kiln {

namespace {

bool Opened(const CPngDecoder& decoder)
{
    return decoder.png && decoder.info;
}

int32_t Side(uint32_t value)
{
    return static_cast<int32_t>(value);
}

// Colour rows into a plain image, straight into its rows, or into tiles
// through the row buffer; the mapping is the same. The pixels of an
// interlaced pass are mapped apart and set into the row where they land.
template <class Target> class CColourSink final : public IPngRowSink {
public:
    CColourSink(const CPngDecoder& decoder, Target& image)
        : m_decoder(decoder)
        , m_image(image)
    {
        decoder.ColourTable(m_table);
        // Only interlaced files need the side buffer. A pass never has more pixels in a row than
        // the picture is wide, so one size serves every pass.
        if (decoder.interlaceType != 0)
            m_pass.resize(decoder.width);
    }
    void Row(int32_t y, int32_t x0, int32_t step, int32_t count, const uint8_t* bytes) override
    {
        uint32_t* row = nullptr;
        if constexpr (std::is_same_v<Target, CImage32>) {
            row = m_image.PixelPtr(0, y);
        } else {
            row = m_image.RowBuffer();
            // A stepped row sets only some of the pixels, while WriteRow below stores the full
            // width. What earlier passes put into this row is therefore read back first, or it
            // would be overwritten.
            if (step != 1) {
                std::fill_n(row, m_image.Width(), 0u);
                m_image.ReadRow(row, 0, y, m_image.Width());
            }
        }
        if (step == 1) {
            MapPngPixels(m_decoder, bytes, row + x0, m_table, count);
        } else {
            MapPngPixels(m_decoder, bytes, m_pass.data(), m_table, count);
            // With x0 4 and step 8, the pass pixels 0, 1 and 2 land in columns 4, 12 and 20.
            for (int32_t i = 0; i < count; ++i)
                row[x0 + i * step] = m_pass[static_cast<size_t>(i)];
        }
        if constexpr (!std::is_same_v<Target, CImage32>)
            m_image.WriteRow(row, 0, y, m_image.Width());
    }

private:
    const CPngDecoder& m_decoder;
    Target& m_image;
    uint32_t m_table[256];
    std::vector<uint32_t> m_pass;
};

bool Resize(CImage32& image, int32_t width, int32_t height)
{
    return image.Resize(width, height);
}

bool Resize(CImageTile32& image, int32_t width, int32_t height)
{
    return image.Resize(width, height);
}

// The size is checked against the file before the image is allocated.
template <class Target> bool ReadColour(CPngDecoder& decoder, Target* image, ProgressCallback progress)
{
    // The order of the tests matters: image is dereferenced only after the null test, and a
    // decoder refused by an earlier test leaves the image at its old size.
    if (!Opened(decoder) || !image || !decoder.HoldsEnoughData()
        || !CheckImportBudget(Side(decoder.width), Side(decoder.height), 32)
        || !Resize(*image, Side(decoder.width), Side(decoder.height)))
        return false;
    CColourSink<Target> sink(decoder, *image);
    return decoder.ReadRows(sink, progress);
}

class CInkSink final : public IPngRowSink {
public:
    CInkSink(const CPngDecoder& decoder, CImageTile8& image)
        : m_image(image)
    {
        uint32_t colours[256];
        decoder.ColourTable(colours);
        // White averages 255 and gives ink 0, black gives 255; a palette colour of 30, 60, 90
        // averages 60 and gives 195.
        for (int i = 0; i < 256; ++i)
            m_ink[i] = static_cast<uint8_t>(255 - PixelAverage(&colours[i]));
    }
    void Row(int32_t y, int32_t x0, int32_t step, int32_t count, const uint8_t* bytes) override
    {
        uint8_t* row = m_image.RowBuffer();
        const int32_t width = m_image.Width();
        if (step != 1) {
            std::fill_n(row, width, uint8_t { 0 });
            m_image.ReadRow(row, 0, y, width);
        }
        // Each byte is used as one table index without unpacking, which holds because ReadPngGrey8
        // admits only files of 8 bits per pixel.
        for (int32_t i = 0; i < count; ++i)
            row[x0 + i * step] = m_ink[bytes[i]];
        m_image.WriteRow(row, 0, y, width);
    }

private:
    CImageTile8& m_image;
    uint8_t m_ink[256];
};

} // namespace

bool ReadPngImage32(CPngDecoder& decoder, CImage32* image, ProgressCallback progress)
{
    return ReadColour(decoder, image, progress);
}

bool ReadPngImage32(CPngDecoder& decoder, CImageTile32* image, ProgressCallback progress)
{
    return ReadColour(decoder, image, progress);
}

bool ReadPngGrey8(CPngDecoder& decoder, CImageTile8* image, ProgressCallback progress)
{
    if (!Opened(decoder) || !image || decoder.bitsPerPixel != 8 || !decoder.HoldsEnoughData()
        || !CheckImportBudget(Side(decoder.width), Side(decoder.height), 8))
        return false;
    image->Resize(Side(decoder.width), Side(decoder.height));
    CInkSink sink(decoder, *image);
    return decoder.ReadRows(sink, progress);
}

} // namespace kiln
