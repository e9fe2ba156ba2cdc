#include "fileio/ReadPng.h"

#include "fileio/CPngDecoder.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "util/PixelTypes.h"

#include <type_traits>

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
// through the row buffer; the mapping is the same.
template <class Target> class CColourSink final : public IPngRowSink {
public:
    CColourSink(const CPngDecoder& decoder, Target& image)
        : m_decoder(decoder)
        , m_image(image)
    {
        decoder.ColourTable(m_table);
    }
    void Row(int32_t y, const uint8_t* bytes) override
    {
        if constexpr (std::is_same_v<Target, CImage32>) {
            MapPngRow(m_decoder, bytes, m_image.PixelPtr(0, y), m_table);
        } else {
            uint32_t* row = m_image.RowBuffer();
            MapPngRow(m_decoder, bytes, row, m_table);
            m_image.WriteRow(row, 0, y, m_image.Width());
        }
    }

private:
    const CPngDecoder& m_decoder;
    Target& m_image;
    uint32_t m_table[256];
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
    if (!Opened(decoder) || !image || !decoder.HoldsEnoughData()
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
        for (int i = 0; i < 256; ++i)
            m_ink[i] = static_cast<uint8_t>(255 - PixelAverage(&colours[i]));
    }
    void Row(int32_t y, const uint8_t* bytes) override
    {
        uint8_t* row = m_image.RowBuffer();
        const int32_t width = m_image.Width();
        for (int32_t x = 0; x < width; ++x)
            row[x] = m_ink[bytes[x]];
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
    if (!Opened(decoder) || !image || decoder.bitsPerPixel != 8)
        return false;
    image->Resize(Side(decoder.width), Side(decoder.height));
    CInkSink sink(decoder, *image);
    return decoder.ReadRows(sink, progress);
}

} // namespace kiln
