#include "fileio/DocumentParts.h"

#include <functional>
#include <map>
#include <tinyxml.h>

#include "fileio/CDecodeBudget.h"
#include "fileio/DocumentXml.h"
#include "fileio/TileCoding.h"
#include "fileio/VectorLayerXml.h"
#include "fileio/WriterBuffers.h"
#include "util/CBitStream.h"
#include "util/CFileRead.h"
#include "util/CPackerDecode.h"
#include "util/CPackerEncode.h"
#include "util/Progress.h"
#include "util/TaskPool.h"
#include "util/XmlHelpers.h"

namespace kiln {

namespace {

// Layers are coded into one stream that grows a mebibyte at a time.
constexpr int kLayerStreamStep = 1 << 20;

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

// Where a layer's tile-coded record goes: into the batch when there is one
// (stream then numbers it there), else decoded on the pool at once. The
// payloads of queued records are kept until the batch is finished (stored
// ones lie in the file bytes, which outlive it).
struct TLayerQueue {
    CTileBatch* batch = nullptr;
    int32_t stream = -1;
};

template <class Tile>
bool DecodeInto(Tile& image, const TLayerXml& layer, const uint8_t* data, int32_t length, CDecodeBudget& budget,
    CTaskPool& pool, TLayerQueue& queue)
{
    // A damaged record leaves what was decoded of it: the rest of the page
    // is worth more than a refusal of the whole file.
    if (!layer.tileCoded)
        return DecodeRows(image, data, length, &budget);
    if (queue.batch) {
        queue.stream = queue.batch->Add(image, data, length, &budget);
        if (queue.stream >= 0)
            return true; // settled when the batch is finished
    }
    return DecodeTiles(image, data, length, &budget, &pool);
}

template <class Tile> bool SizeLayer(Tile& image, const TLayerXml& layer, CDecodeBudget& budget)
{
    // The grid of tile slots is memory too: a page of many empty layers of
    // the largest size asks for it and nothing else.
    const int64_t slots = (int64_t { layer.width } + 127) / 128 * ((int64_t { layer.height } + 127) / 128);
    return budget.Take(slots * int64_t(sizeof(void*))) && image.Resize(layer.width, layer.height);
}

using Payload = decltype(TPackerPayload::owned);

// True when the layer's pixels were read whole (vector layers, whose
// objects are read with the document, always are), or were queued whole.
bool DecodeLayer(const TDocumentParts& parts, const TLayerXml& layer, TLayerPixels& pixels, CDecodeBudget& budget,
    CTaskPool& pool, TLayerQueue& queue, std::vector<Payload>& kept)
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
    TPackerPayload payload;
    if (!FindPackerRecordInPlace(parts.bin, parts.binSize, layer.bin.c_str(), header, payload, budget.Left())) {
        // A record larger than the budget exceeds it; any other refusal is
        // damage to this layer alone.
        if (header.uncompressedLength > budget.Left())
            budget.Take(header.uncompressedLength);
        return false;
    }
    if (!budget.Take(header.uncompressedLength))
        return false;
    const uint8_t* raw = payload.bytes;
    if (!raw)
        return true; // an empty record: an empty layer
    bool whole = false;
    if (layer.kind == 0)
        whole = DecodeInto(pixels.image1, layer, raw, header.uncompressedLength, budget, pool, queue);
    else if (layer.kind == 1)
        whole = DecodeInto(pixels.image8, layer, raw, header.uncompressedLength, budget, pool, queue);
    else
        whole = DecodeInto(pixels.image32, layer, raw, header.uncompressedLength, budget, pool, queue);
    if (queue.stream >= 0 && payload.owned)
        kept.push_back(std::move(payload.owned));
    return whole;
}

// One layer as read so far.
struct TLayerRead {
    bool whole = true;
    int32_t stream = -1; // its tiles' stream in the batch, when queued
};

// Reads the layers from first on, appending to pixels and reads, and stops
// after a layer that exceeds the budget. With a batch, the layers' tiles
// are queued on it and progress is left to the batch's run, except while
// nothing is queued. False when progress asked to stop (between layers).
bool ReadLayers(const TDocumentParts& parts, const TDocumentXml& info, size_t first, CDecodeBudget& budget,
    CTaskPool& pool, CTileBatch* batch, std::vector<Payload>& kept, std::vector<std::unique_ptr<TLayerPixels>>& pixels,
    std::vector<TLayerRead>& reads, ProgressCallback progress, double share)
{
    bool queued = false;
    for (size_t i = first; i < info.layers.size(); ++i) {
        const TLayerXml& layer = info.layers[i];
        if (!queued
            && !ReportProgressCount(progress, static_cast<int32_t>(layer.elementIndex * share), info.layerElements))
            return false;
        auto layerPixels = std::make_unique<TLayerPixels>();
        TLayerQueue queue { batch };
        const bool whole = DecodeLayer(parts, layer, *layerPixels, budget, pool, queue, kept);
        queued |= queue.stream >= 0;
        reads.push_back({ whole, queue.stream });
        pixels.push_back(std::move(layerPixels));
        if (budget.Exceeded())
            return true;
    }
    return true;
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
    // The binary part is one buffer that grows as records are added.
    if (!WriterBufferGranted())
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
        // Each layer's record is coded into a buffer of its own.
        if (!WriterBufferGranted())
            return false;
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
    TDocumentDamage* damage, CTaskPool* pool, double progressShare, CFileRead* file)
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
    // On more than one thread the tiles of every layer are expanded in one
    // pass over the pool; the layers are checked, and the budget taken, in
    // order first, as one thread reads them.
    std::vector<TLayerRead> reads;
    std::vector<Payload> kept;
    CTileBatch batch;
    CTileBatch* queue = pool->Threads() > 1 ? &batch : nullptr;
    // A stop asked for opens nothing: the pixels read so far go.
    bool going = ReadLayers(parts, info, 0, budget, *pool, queue, kept, pixels, reads, progress, progressShare);
    if (queue && going) {
        std::vector<size_t> layerOf;
        for (size_t i = 0; i < reads.size(); ++i) {
            if (reads[i].stream >= 0)
                layerOf.push_back(i);
        }
        // A record two layers name is read for both; any other raster
        // record is read once, by its layer's stream.
        std::map<std::string, int32_t> named;
        for (const TLayerXml& layer : info.layers)
            ++named[layer.bin];
        const auto giveBack = [&](int32_t stream, const uint8_t* data, int64_t length) {
            if (named[info.layers[layerOf[size_t(stream)]].bin] == 1)
                file->Discard(data, length);
        };
        batch.Run(
            *pool,
            [&](int32_t stream) {
                // The batch runs on to its end; its tiles are then dropped.
                const int32_t position = info.layers[layerOf[size_t(stream)]].elementIndex;
                going = going
                    && ReportProgressCount(
                        progress, static_cast<int32_t>(position * progressShare), info.layerElements);
            },
            file ? std::function<void(int32_t, const uint8_t*, int64_t)>(giveBack) : nullptr);
        for (size_t i = 0; i < reads.size(); ++i) {
            if (reads[i].stream < 0)
                continue;
            bool tileFailed = false;
            reads[i].whole = batch.Finish(reads[i].stream, &budget, tileFailed);
            if (tileFailed) {
                // One thread stopped that layer at the failed tile and took
                // less of the budget than the later layers were checked
                // against: they are read again from there.
                reads.resize(i + 1);
                pixels.resize(i + 1);
                going = going
                    && ReadLayers(
                        parts, info, i + 1, budget, *pool, nullptr, kept, pixels, reads, progress, progressShare);
                break;
            }
        }
    }
    // A page that asks for more memory than its size can justify is
    // refused whole: what it holds is not worth gigabytes.
    if (budget.Exceeded() || !going) {
        pixels.clear();
        return false;
    }
    size_t dropped = 0;
    for (size_t i = 0; i < reads.size(); ++i) {
        const TLayerXml& layer = info.layers[i];
        for (; dropped < info.dropped.size() && info.dropped[dropped].position < layer.elementIndex; ++dropped)
            found.layers.push_back(info.dropped[dropped]);
        if (!reads[i].whole || layer.firstUnread != TLayerXml::Field::kAll)
            found.layers.push_back({ layer.elementIndex, GetAttributeText(layer.element, "name") });
    }
    found.layers.insert(found.layers.end(), info.dropped.begin() + std::ptrdiff_t(dropped), info.dropped.end());
    if (damage)
        *damage = std::move(found);
    return true;
}

} // namespace kiln
