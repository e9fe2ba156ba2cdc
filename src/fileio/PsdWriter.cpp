#include "fileio/PsdWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "charset/translators.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaVector.h"
#include "engine/LayerLevel.h"
#include "fileio/CSafeOutput.h"
#include "fileio/ImageWriters.h"
#include "fileio/WriterBuffers.h"
#include "image/CImageBase.h"
#include "image/CImageTile.h"
#include "util/PixelTypes.h"
#include "util/Progress.h"

namespace kiln {

namespace {

// Big-endian output into the temporary, with the positions of lengths that
// are known only once what they measure has been written.
class CPsdOutput {
public:
    explicit CPsdOutput(FILE* file)
        : m_file(file)
    {
    }
    void Bytes(const void* data, size_t n) { m_good = m_good && std::fwrite(data, 1, n, m_file) == n; }
    void U8(uint32_t v)
    {
        const uint8_t b = static_cast<uint8_t>(v);
        Bytes(&b, 1);
    }
    void U16(uint32_t v)
    {
        const uint8_t b[2] = { static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v) };
        Bytes(b, 2);
    }
    void U32(uint32_t v)
    {
        U16(v >> 16);
        U16(v & 0xFFFF);
    }
    void Text(const char* s) { Bytes(s, std::strlen(s)); }
    long Position() const { return std::ftell(m_file); }
    // Writes v at position, coming back to the end.
    void PatchU32(long position, uint32_t v)
    {
        m_good = m_good && std::fseek(m_file, position, SEEK_SET) == 0;
        U32(v);
        m_good = m_good && std::fseek(m_file, 0, SEEK_END) == 0;
    }
    bool Good() const { return m_good && m_file; }

private:
    FILE* m_file;
    bool m_good = true;
};

// One layer record's pixels: a raster layer's from the level the page
// composite shows it from (a screened 8-bit layer as its dots unless the
// screens are ignored), a vector layer's objects rasterised over the page as
// a flattening draws them, placed at the layer offset as the composite
// places them.
class CLayerPixels {
public:
    CLayerPixels(CMangaLayer& layer, const CMangaEngine& doc, bool ignoreHalftone)
        : m_layer(layer)
        , m_level(LayerLevel(layer, 0, !ignoreHalftone))
        , m_width(layer.IsVector() ? doc.width : LevelWidth(m_level))
        , m_height(layer.IsVector() ? doc.height : LevelHeight(m_level))
    {
    }
    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    // Draws a vector layer's objects; one layer's raster at a time is held.
    bool Prepare()
    {
        if (!m_layer.IsVector())
            return true;
        m_drawn = std::make_unique<CImageTile32>();
        if (!m_drawn->Resize(m_width, m_height) || !m_layer.RasterizeVectorsTo(*m_drawn, nullptr))
            return false;
        m_level.bits32 = m_drawn.get();
        return true;
    }
    void Release() { m_drawn.reset(); }
    // Row y as straight 0xAARRGGBB: 8- and 1-bit levels in the layer colour
    // with the value or the bit as alpha.
    void Row(int32_t y, std::vector<uint32_t>& row) const
    {
        const uint32_t colour = m_layer.prop.color & 0x00FFFFFFu;
        row.assign(static_cast<size_t>(m_width), 0);
        if (m_level.bits32) {
            m_level.bits32->ReadSpan(row.data(), 0, y, m_width);
        } else if (m_level.bits8) {
            std::vector<uint8_t> values(static_cast<size_t>(m_width), 0);
            m_level.bits8->ReadSpan(values.data(), 0, y, m_width);
            for (size_t x = 0; x < values.size(); ++x)
                row[x] = values[x] ? colour | uint32_t { values[x] } << 24 : 0;
        } else if (m_level.bits1) {
            for (int32_t x = 0; x < m_width; ++x)
                row[x] = m_level.bits1->GetPixel(x, y) ? colour | 0xFF000000u : 0;
        }
    }
    const CMangaLayer& Layer() const { return m_layer; }

private:
    CMangaLayer& m_layer;
    TLayerLevel m_level;
    int32_t m_width, m_height;
    std::unique_ptr<CImageTile32> m_drawn;
};

// Planes in file order: alpha (-1), red, green, blue.
constexpr int kPlaneShift[4] = { 24, 16, 8, 0 };

// Rows of one or more planes after their compression code: raw rows go
// straight out; PackBits rows are coded to memory, since their table of
// byte counts comes first, and go out with it at Finish.
class CPlaneRows {
public:
    CPlaneRows(CPsdOutput& out, bool compress)
        : m_out(out)
        , m_compress(compress)
    {
        out.U16(compress ? 1 : 0);
    }
    void Add(const std::vector<uint8_t>& row)
    {
        m_bytes += row.size();
        if (!m_compress) {
            m_out.Bytes(row.data(), row.size());
            return;
        }
        m_packed.clear();
        EncodePackBits(row.data(), static_cast<int32_t>(row.size()), m_packed);
        // The packed rows of a big page's planes are its largest buffer:
        // each time it grows it is asked for, and a refusal ends the write.
        if (m_data.size() + m_packed.size() > m_data.capacity() && !WriterBufferGranted())
            throw std::bad_alloc();
        m_counts.push_back(static_cast<uint16_t>(m_packed.size()));
        m_data.insert(m_data.end(), m_packed.begin(), m_packed.end());
    }
    // The bytes written after the compression code.
    uint64_t Finish()
    {
        if (!m_compress)
            return m_bytes;
        for (uint16_t c : m_counts)
            m_out.U16(c);
        m_out.Bytes(m_data.data(), m_data.size());
        return m_counts.size() * 2 + m_data.size();
    }

private:
    CPsdOutput& m_out;
    bool m_compress;
    uint64_t m_bytes = 0;
    std::vector<uint16_t> m_counts;
    std::vector<uint8_t> m_data;
    std::vector<uint8_t> m_packed;
};

// One channel of a layer from rowOf(y); returns its length with the code.
// Zero when its row buffers are refused.
template <class RowOf>
uint32_t WriteChannel(CPsdOutput& out, int32_t width, int32_t height, int shift, RowOf rowOf, bool compress)
{
    std::vector<uint32_t> row;
    std::vector<uint8_t> plane;
    if (!SizeWriterBuffer(row, static_cast<size_t>(width)) || !SizeWriterBuffer(plane, static_cast<size_t>(width)))
        return 0;
    CPlaneRows rows(out, compress);
    for (int32_t y = 0; y < height; ++y) {
        rowOf(y, row);
        for (int32_t x = 0; x < width; ++x)
            plane[x] = x < static_cast<int32_t>(row.size()) ? static_cast<uint8_t>(row[x] >> shift) : 0;
        rows.Add(plane);
    }
    return static_cast<uint32_t>(2 + rows.Finish());
}

const char* BlendKey(TLayerBlendMode mode)
{
    switch (mode) {
    case TLayerBlendMode::Multiply:
        return "mul ";
    case TLayerBlendMode::Add:
        return "lddg";
    default:
        // The format has no inverse mode.
        return "norm";
    }
}

void WriteResources(CPsdOutput& out, const CMangaEngine& doc, int32_t activeRecord)
{
    const long lengthAt = out.Position();
    out.U32(0);
    const uint32_t res = static_cast<uint32_t>(std::clamp(doc.GetDPI(), 1, 32767)) << 16;
    out.Text("8BIM");
    out.U16(1005);
    out.U16(0); // empty name, padded
    out.U32(16);
    out.U32(res);
    out.U16(1);
    out.U16(1);
    out.U32(res);
    out.U16(1);
    out.U16(1);
    if (activeRecord >= 0) {
        out.Text("8BIM");
        out.U16(1024);
        out.U16(0);
        out.U32(2);
        out.U16(static_cast<uint32_t>(activeRecord));
    }
    out.PatchU32(lengthAt, static_cast<uint32_t>(out.Position() - lengthAt - 4));
}

bool WriteLayers(CPsdOutput& out, std::vector<CLayerPixels>& layers, bool compress, ProgressCallback progress)
{
    const long sectionAt = out.Position();
    out.U32(0);
    const long infoAt = out.Position();
    out.U32(0);
    // A negative count: the merged image's alpha is its transparency.
    out.U16(static_cast<uint16_t>(-static_cast<int16_t>(layers.size())));
    std::vector<long> lengthFields;
    for (const CLayerPixels& pixels : layers) {
        const CMangaLayer* layer = &pixels.Layer();
        const int32_t top = layer->prop.ofsy, left = layer->prop.ofsx;
        out.U32(static_cast<uint32_t>(top));
        out.U32(static_cast<uint32_t>(left));
        out.U32(static_cast<uint32_t>(top + pixels.Height()));
        out.U32(static_cast<uint32_t>(left + pixels.Width()));
        out.U16(4);
        for (int c = 0; c < 4; ++c) {
            out.U16(c == 0 ? 0xFFFF : static_cast<uint32_t>(c - 1));
            lengthFields.push_back(out.Position());
            out.U32(0);
        }
        out.Text("8BIM");
        out.Text(BlendKey(layer->prop.mode));
        out.U8(layer->prop.alpha);
        out.U8(layer->prop.clipping ? 1 : 0);
        out.U8((layer->prop.protectAlpha ? 1 : 0) | (layer->prop.visible ? 0 : 2));
        out.U8(0);
        // The name as a Pascal string of at most 255 bytes, padded to 4,
        // then whole in Unicode ("luni"), which readers take first: the
        // Pascal bytes are UTF-8, which other programs read in their own
        // code page.
        const std::string name = layer->prop.name.substr(0, 255);
        const uint32_t padded = static_cast<uint32_t>((name.size() + 1 + 3) / 4 * 4);
        const std::u16string unicode = babel::utf8_to_unicode(layer->prop.name);
        const uint32_t unicodeBytes = static_cast<uint32_t>((4 + 2 * unicode.size() + 3) / 4 * 4);
        out.U32(8 + padded + 12 + unicodeBytes);
        out.U32(0);
        out.U32(0);
        out.U8(static_cast<uint32_t>(name.size()));
        out.Bytes(name.data(), name.size());
        for (size_t i = name.size() + 1; i < padded; ++i)
            out.U8(0);
        out.Text("8BIMluni");
        out.U32(unicodeBytes);
        out.U32(static_cast<uint32_t>(unicode.size()));
        for (char16_t unit : unicode)
            out.U16(unit);
        for (size_t i = 4 + 2 * unicode.size(); i < unicodeBytes; ++i)
            out.U8(0);
    }
    size_t field = 0;
    for (size_t i = 0; i < layers.size(); ++i) {
        ReportProgressCount(progress, static_cast<int32_t>(i), static_cast<int32_t>(layers.size()));
        CLayerPixels& pixels = layers[i];
        if (!pixels.Prepare())
            return false;
        const auto rowOf = [&](int32_t y, std::vector<uint32_t>& row) { pixels.Row(y, row); };
        for (int c = 0; c < 4; ++c) {
            const uint32_t bytes = WriteChannel(out, pixels.Width(), pixels.Height(), kPlaneShift[c], rowOf, compress);
            if (bytes == 0)
                return false;
            out.PatchU32(lengthFields[field++], bytes);
        }
        pixels.Release();
    }
    // The layer info is padded to an even length.
    if ((out.Position() - infoAt - 4) % 2 != 0)
        out.U8(0);
    out.PatchU32(infoAt, static_cast<uint32_t>(out.Position() - infoAt - 4));
    // No global layer mask.
    out.U32(0);
    out.PatchU32(sectionAt, static_cast<uint32_t>(out.Position() - sectionAt - 4));
    return true;
}

// The merged planes: red, green and blue over white and alpha, or one
// grey plane. PackBits puts one table for all planes before all rows, so
// the rows are coded to memory first. False when its row buffers are
// refused.
bool WriteMerged(CPsdOutput& out, const CImageTile32& composite, const TPsdSaveOptions& options)
{
    const int32_t width = composite.Width(), height = composite.Height();
    const bool grey = options.combineLayers && options.greyscale;
    const std::vector<int> planes = grey ? std::vector<int> { -1 } : std::vector<int> { 16, 8, 0, 24 };
    std::vector<uint32_t> row;
    std::vector<uint8_t> plane;
    if (!SizeWriterBuffer(row, static_cast<size_t>(width)) || !SizeWriterBuffer(plane, static_cast<size_t>(width)))
        return false;
    CPlaneRows rows(out, options.compress);
    for (int shift : planes)
        for (int32_t y = 0; y < height; ++y) {
            std::fill(row.begin(), row.end(), 0u);
            composite.ReadSpan(row.data(), 0, y, width);
            for (int32_t x = 0; x < width; ++x) {
                const uint32_t white = OverWhite(row[x]);
                plane[x] = shift == 24 ? static_cast<uint8_t>(row[x] >> 24)
                    : shift < 0        ? static_cast<uint8_t>(PixelLuminance(&white))
                                       : static_cast<uint8_t>(white >> shift);
            }
            rows.Add(plane);
        }
    rows.Finish();
    return true;
}

} // namespace

void EncodePackBits(const uint8_t* row, int32_t n, std::vector<uint8_t>& out)
{
    int32_t i = 0;
    while (i < n) {
        int32_t run = 1;
        while (i + run < n && run < 128 && row[i + run] == row[i])
            ++run;
        if (run >= 3) {
            out.push_back(static_cast<uint8_t>(1 - run));
            out.push_back(row[i]);
            i += run;
            continue;
        }
        // A literal up to the next run of three.
        int32_t start = i, length = 0;
        while (i < n && length < 128) {
            if (i + 2 < n && row[i] == row[i + 1] && row[i] == row[i + 2])
                break;
            ++i;
            ++length;
        }
        out.push_back(static_cast<uint8_t>(length - 1));
        out.insert(out.end(), row + start, row + start + length);
    }
}

TPsdLosses FindPsdLosses(const CMangaEngine& doc, const TPsdSaveOptions& options)
{
    TPsdLosses losses;
    if (options.combineLayers)
        return losses;
    for (int32_t i = 0; i < doc.GetLayerCount(); ++i) {
        const CMangaLayer& layer = *doc.GetLayer(i);
        if (layer.prop.masking)
            ++losses.maskingLayers;
        else if (layer.prop.mode == TLayerBlendMode::Inverse)
            ++losses.inverseLayers;
        if (!options.ignoreHalftone && layer.kind == TLayerKind::Bits8 && layer.prop.halftoneType != 0)
            ++losses.screenedLayers;
        if (!layer.IsVector())
            continue;
        for (int32_t k = 0; k < layer.vectors.objects.GetCount(); ++k) {
            const CMangaVector& object = *layer.vectors.objects.Get(k);
            if (object.prop.visible && object.prop.kind == TMangaVectorKind::Scene3D)
                ++losses.scenes;
        }
    }
    return losses;
}

namespace {

bool WritePsd(const std::string& path, const CMangaEngine& doc, const CImageTile32& composite,
    const TPsdSaveOptions& options, ProgressCallback progress)
{
    if (composite.Width() != doc.width || composite.Height() != doc.height || doc.width <= 0 || doc.height <= 0)
        return false;
    // A pixel buffer refused while a vector layer is drawn leaves a hole in
    // that layer's record: the file would not hold the page.
    const int64_t failures = CImageBase::AllocationFailures();
    std::vector<CLayerPixels> layers;
    int32_t activeRecord = -1;
    if (!options.combineLayers)
        for (int32_t i = 0; i < doc.GetLayerCount(); ++i)
            if (CMangaLayer* layer = doc.GetLayer(i)) {
                if (i == doc.GetActiveLayerIndex())
                    activeRecord = static_cast<int32_t>(layers.size());
                layers.emplace_back(*layer, doc, options.ignoreHalftone);
            }
    CSafeOutput file(path);
    if (!file.IsOpen())
        return false;
    CPsdOutput out(file.File());
    out.Text("8BPS");
    out.U16(1);
    out.U32(0);
    out.U16(0);
    const bool grey = options.combineLayers && options.greyscale;
    out.U16(grey ? 1 : 4);
    out.U32(static_cast<uint32_t>(doc.height));
    out.U32(static_cast<uint32_t>(doc.width));
    out.U16(8);
    out.U16(grey ? 1 : 3);
    out.U32(0);
    WriteResources(out, doc, activeRecord);
    bool drawn = true;
    if (layers.empty())
        out.U32(0);
    else
        drawn = WriteLayers(out, layers, options.compress, progress);
    return drawn && WriteMerged(out, composite, options) && out.Good() && CImageBase::AllocationFailures() == failures
        && file.Commit();
}

} // namespace

bool WritePsdDocument(const std::string& path, const CMangaEngine& doc, const CImageTile32& composite,
    const TPsdSaveOptions& options, ProgressCallback progress)
{
    return CatchWriterRefusal([&] { return WritePsd(path, doc, composite, options, progress); });
}

} // namespace kiln
