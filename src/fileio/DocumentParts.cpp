#include "fileio/DocumentParts.h"

#include <cstdlib>
#include <tinyxml.h>

#include "fileio/DocumentXml.h"
#include "fileio/TileCoding.h"
#include "util/CBitStream.h"
#include "util/CPackerDecode.h"
#include "util/CPackerEncode.h"
#include "util/Progress.h"

namespace kiln {

namespace {

// Layers are coded into one stream that grows a mebibyte at a time.
constexpr int kLayerStreamStep = 1 << 20;

struct FreeDeleter {
    void operator()(uint8_t* p) const { std::free(p); }
};

bool EncodeLayer(const TLayerXml& layer, const TLayerImageRef& image, CBitStream& stream)
{
    switch (layer.kind) {
    case 0:
        return image.image1 && EncodeTiles(*image.image1, stream);
    case 1:
        return image.image8 && EncodeTiles(*image.image8, stream);
    case 2:
        return image.image32 && EncodeTiles(*image.image32, stream);
    default:
        return false;
    }
}

template <class Tile> void DecodeInto(Tile& image, const TLayerXml& layer, const uint8_t* data, int32_t length)
{
    // A damaged record leaves what was decoded of it: the rest of the page
    // is worth more than a refusal of the whole file.
    if (layer.tileCoded)
        DecodeTiles(image, data, length);
    else
        DecodeRows(image, data, length);
}

void DecodeLayer(const TDocumentParts& parts, const TLayerXml& layer, TLayerPixels& pixels)
{
    if (layer.kind == 0)
        pixels.image1.Resize(layer.width, layer.height);
    else if (layer.kind == 1)
        pixels.image8.Resize(layer.width, layer.height);
    else if (layer.kind == 2)
        pixels.image32.Resize(layer.width, layer.height);
    else
        return;
    TPackerHeader header;
    uint8_t* raw = nullptr;
    if (!FindPackerRecord(parts.bin, parts.binSize, layer.bin.c_str(), header, &raw))
        return;
    const std::unique_ptr<uint8_t, FreeDeleter> payload(raw);
    if (!raw)
        return;
    if (layer.kind == 0)
        DecodeInto(pixels.image1, layer, raw, header.uncompressedLength);
    else if (layer.kind == 1)
        DecodeInto(pixels.image8, layer, raw, header.uncompressedLength);
    else
        DecodeInto(pixels.image32, layer, raw, header.uncompressedLength);
}

} // namespace

bool EncodeDocumentParts(const TDocumentXml& info, const CImage32& thumbnail, const std::vector<TLayerImageRef>& images,
    TEncodedParts& out, ProgressCallback progress)
{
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
        AppendLayerXml(*layers, layer, i);
        if (layer.kind == 3)
            continue; // the objects of vector layers are not written yet
        CBitStream stream(kLayerStreamStep);
        if (!EncodeLayer(layer, images[i], stream))
            return false;
        if (!AppendPackerRecord(
                out.bin, stream.GetData(), stream.GetLength(), LayerImageRecordName(i).c_str(), kPackerStored))
            return false;
    }
    out.xml = PrintDocumentXml(doc);
    return true;
}

bool DecodeDocumentParts(const TDocumentParts& parts, TiXmlDocument& doc, TDocumentXml& info,
    std::vector<std::unique_ptr<TLayerPixels>>& pixels, int32_t maxLayers, ProgressCallback progress)
{
    pixels.clear();
    // An empty binary part is not a document, even when the XML part is.
    if (!parts.bin || parts.binSize <= 0)
        return false;
    if (!ParseDocumentXml(parts.xml, doc) || !ReadDocumentXml(doc, info, maxLayers))
        return false;
    for (const TLayerXml& layer : info.layers) {
        ReportProgressCount(progress, layer.elementIndex, info.layerElements);
        auto layerPixels = std::make_unique<TLayerPixels>();
        DecodeLayer(parts, layer, *layerPixels);
        pixels.push_back(std::move(layerPixels));
    }
    return true;
}

} // namespace kiln
