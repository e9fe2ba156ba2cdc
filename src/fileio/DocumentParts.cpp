#include "fileio/DocumentParts.h"

#include <cstdlib>
#include <tinyxml.h>

#include "fileio/CDecodeBudget.h"
#include "fileio/DocumentXml.h"
#include "fileio/TileCoding.h"
#include "fileio/VectorLayerXml.h"
#include "util/CBitStream.h"
#include "util/CPackerDecode.h"
#include "util/CPackerEncode.h"
#include "util/Progress.h"
#include "util/TaskPool.h"
#include "util/XmlHelpers.h"

namespace kiln {

namespace {

// Layers are coded into one stream that grows a mebibyte at a time.
constexpr int kLayerStreamStep = 1 << 20;

struct FreeDeleter {
    void operator()(uint8_t* p) const { std::free(p); }
};

bool EncodeLayer(const TLayerXml& layer, const TLayerImageRef& image, CBitStream& stream, CTaskPool& pool)
{
    switch (layer.kind) {
    case 0:
        return image.image1 && EncodeTiles(*image.image1, stream, &pool);
    case 1:
        return image.image8 && EncodeTiles(*image.image8, stream, &pool);
    case 2:
        return image.image32 && EncodeTiles(*image.image32, stream, &pool);
    default:
        return false;
    }
}

template <class Tile>
bool DecodeInto(
    Tile& image, const TLayerXml& layer, const uint8_t* data, int32_t length, CDecodeBudget& budget, CTaskPool& pool)
{
    // A damaged record leaves what was decoded of it: the rest of the page
    // is worth more than a refusal of the whole file.
    if (layer.tileCoded)
        return DecodeTiles(image, data, length, &budget, &pool);
    return DecodeRows(image, data, length, &budget);
}

template <class Tile> bool SizeLayer(Tile& image, const TLayerXml& layer, CDecodeBudget& budget)
{
    // The grid of tile slots is memory too: a page of many empty layers of
    // the largest size asks for it and nothing else.
    const int64_t slots = (int64_t { layer.width } + 127) / 128 * ((int64_t { layer.height } + 127) / 128);
    return budget.Take(slots * int64_t(sizeof(void*))) && image.Resize(layer.width, layer.height);
}

// True when the layer's pixels were read whole (vector layers, whose
// objects are read with the document, always are).
bool DecodeLayer(
    const TDocumentParts& parts, const TLayerXml& layer, TLayerPixels& pixels, CDecodeBudget& budget, CTaskPool& pool)
{
    bool sized = true;
    if (layer.kind == 0)
        sized = SizeLayer(pixels.image1, layer, budget);
    else if (layer.kind == 1)
        sized = SizeLayer(pixels.image8, layer, budget);
    else if (layer.kind == 2)
        sized = SizeLayer(pixels.image32, layer, budget);
    else
        return true;
    if (!sized)
        return false;
    TPackerHeader header {};
    uint8_t* raw = nullptr;
    if (!FindPackerRecord(parts.bin, parts.binSize, layer.bin.c_str(), header, &raw, budget.Left())) {
        // A record larger than the budget exceeds it; any other refusal is
        // damage to this layer alone.
        if (header.uncompressedLength > budget.Left())
            budget.Take(header.uncompressedLength);
        return false;
    }
    const std::unique_ptr<uint8_t, FreeDeleter> payload(raw);
    if (!budget.Take(header.uncompressedLength))
        return false;
    if (!raw)
        return true; // an empty record: an empty layer
    if (layer.kind == 0)
        return DecodeInto(pixels.image1, layer, raw, header.uncompressedLength, budget, pool);
    if (layer.kind == 1)
        return DecodeInto(pixels.image8, layer, raw, header.uncompressedLength, budget, pool);
    return DecodeInto(pixels.image32, layer, raw, header.uncompressedLength, budget, pool);
}

} // namespace

bool EncodeDocumentParts(const TDocumentXml& info, const CImage32& thumbnail, const std::vector<TLayerImageRef>& images,
    TEncodedParts& out, ProgressCallback progress, CTaskPool* pool)
{
    std::unique_ptr<CTaskPool> ownPool;
    if (!pool)
        pool = (ownPool = std::make_unique<CTaskPool>()).get();
    out.xml.clear();
    out.bin.clear();
    if (images.size() < info.layers.size() || info.thumbWidth < 0 || info.thumbHeight < 0)
        return false;
    const int64_t thumbBytes = int64_t { info.thumbWidth } * info.thumbHeight * 4;
    if (thumbBytes > 0 && (thumbnail.width != info.thumbWidth || thumbnail.height != info.thumbHeight))
        return false;
    if (!AppendPackerRecord(
            out.bin, thumbnail.Data(), static_cast<int32_t>(thumbBytes), info.thumbBin.c_str(), kPackerDeflated))
        return false;

    TiXmlDocument doc;
    TiXmlElement* layers = BuildDocumentXml(doc, info);
    const int32_t count = static_cast<int32_t>(info.layers.size());
    for (int32_t i = 0; i < count; ++i) {
        ReportProgressCount(progress, i, count);
        const TLayerXml& layer = info.layers[i];
        TiXmlElement* element = AppendLayerXml(*layers, layer, i);
        if (layer.kind == 3) {
            if (images[i].vectors
                && !WriteVectorObjectsXml(*images[i].vectors, *element, &out.bin, LayerVectorRecordPrefix(i)))
                return false;
            continue;
        }
        CBitStream stream(kLayerStreamStep);
        if (!EncodeLayer(layer, images[i], stream, *pool))
            return false;
        if (!AppendPackerRecord(
                out.bin, stream.GetData(), stream.GetLength(), LayerImageRecordName(i).c_str(), kPackerStored))
            return false;
    }
    out.xml = PrintDocumentXml(doc);
    return true;
}

bool DecodeDocumentParts(const TDocumentParts& parts, TiXmlDocument& doc, TDocumentXml& info,
    std::vector<std::unique_ptr<TLayerPixels>>& pixels, int32_t maxLayers, ProgressCallback progress,
    TDocumentDamage* damage, CTaskPool* pool)
{
    pixels.clear();
    std::unique_ptr<CTaskPool> ownPool;
    if (!pool)
        pool = (ownPool = std::make_unique<CTaskPool>()).get();
    TDocumentDamage found;
    // An empty binary part is not a document, even when the XML part is.
    if (!parts.bin || parts.binSize <= 0)
        return false;
    if (!ParseDocumentXml(parts.xml, doc) || !ReadDocumentXml(doc, info, maxLayers))
        return false;
    found.foreignRoot = !info.hasRoot;
    const int64_t fileBytes = kContainerHeaderSize + int64_t(parts.xml.size()) + parts.binSize;
    CDecodeBudget budget = CDecodeBudget::ForPage(fileBytes, info.width, info.height);
    size_t dropped = 0;
    for (const TLayerXml& layer : info.layers) {
        ReportProgressCount(progress, layer.elementIndex, info.layerElements);
        for (; dropped < info.dropped.size() && info.dropped[dropped].position < layer.elementIndex; ++dropped)
            found.layers.push_back(info.dropped[dropped]);
        auto layerPixels = std::make_unique<TLayerPixels>();
        const bool whole = DecodeLayer(parts, layer, *layerPixels, budget, *pool);
        // A page that asks for more memory than its size can justify is
        // refused whole: what it holds is not worth gigabytes.
        if (budget.Exceeded()) {
            pixels.clear();
            return false;
        }
        if (!whole || layer.firstUnread != TLayerXml::Field::kAll)
            found.layers.push_back({ layer.elementIndex, GetAttributeText(layer.element, "name") });
        pixels.push_back(std::move(layerPixels));
    }
    found.layers.insert(found.layers.end(), info.dropped.begin() + std::ptrdiff_t(dropped), info.dropped.end());
    if (damage)
        *damage = std::move(found);
    return true;
}

} // namespace kiln
