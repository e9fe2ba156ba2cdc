// WriteDocumentParts and ReadDocumentParts: between the document object and
// the plain records that DocumentParts.cpp codes.
#include "fileio/DocumentParts.h"

#include <algorithm>
#include <atomic>
#include <ctime>
#include <functional>
#include <tinyxml.h>

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "fileio/CDecodeBudget.h"
#include "fileio/DocumentXml.h"
#include "fileio/VectorLayerXml.h"
#include "util/CFileRead.h"
#include "util/FirstRefusal.h"
#include "util/NRECT.h"
#include "util/Progress.h"
#include "util/SmallMath.h"
#include "util/TaskPool.h"

namespace kiln {

namespace {

// Thumbnails fit into this square, the longer side filling it.
constexpr int32_t kThumbnailBox = 256;

// The part of an open's progress that expanding the tiles takes; building
// the layers' caches takes the rest, about as long.
constexpr double kTileShare = 0.5;

TLayerXml DescribeLayer(const CMangaLayer& layer)
{
    const TMangaLayerProp& p = layer.prop;
    TLayerXml x;
    x.kind = static_cast<uint8_t>(layer.kind);
    x.width = layer.GetWidth();
    x.height = layer.GetHeight();
    x.ofsx = p.ofsx;
    x.ofsy = p.ofsy;
    x.name = p.name;
    x.mode = static_cast<uint8_t>(p.mode);
    x.alpha = p.alpha;
    x.visible = p.visible;
    x.protectAlpha = p.protectAlpha;
    x.locked = p.locked;
    x.clipping = p.clipping;
    x.masking = p.masking;
    x.maskingType = p.maskingType;
    x.group = layer.group;
    x.id = layer.id;
    x.draft = p.draft;
    x.antiAlias = p.aa;
    x.vectorCount = layer.vectorCount;
    x.color = p.color;
    x.halftoneType = p.halftoneType;
    x.halftoneLine = p.halftoneLine;
    return x;
}

TLayerImageRef ImageOf(const CMangaLayer& layer)
{
    switch (layer.kind) {
    case TLayerKind::Bits32:
        return { &layer.pixels32, nullptr, nullptr };
    case TLayerKind::Bits8:
        return { nullptr, &layer.pixels8, nullptr };
    case TLayerKind::Bits1:
        return { nullptr, nullptr, &layer.pixels1 };
    case TLayerKind::Vector:
        return { nullptr, nullptr, nullptr, &layer };
    }
    return {};
}

// The attributes of the guarded block, as far as the file let them be read;
// the rest keep the new layer's own values.
void ApplyBlock(const TLayerXml& x, CMangaLayer& layer)
{
    using Field = TLayerXml::Field;
    TMangaLayerProp& p = layer.prop;
    if (x.Has(Field::kOfsY))
        p.ofsy = x.ofsy;
    if (x.Has(Field::kOfsX))
        p.ofsx = x.ofsx;
    // A raster layer off the 128-pixel grid is re-laid on it, as every
    // layer the program itself moves is.
    if (!layer.IsOffsetTileAligned() && !layer.IsVector()) {
        layer.ShiftAndFit(0, 0);
        layer.ResizeThumbnail();
        layer.UpdateAllCaches();
    }
    if (x.Has(Field::kName)) {
        p.name = x.name;
        p.mode = static_cast<TLayerBlendMode>(x.mode);
    }
    if (x.Has(Field::kAlpha)) {
        p.alpha = x.alpha;
        p.visible = x.visible;
        p.protectAlpha = x.protectAlpha;
        p.locked = x.locked;
        p.aa = x.antiAlias;
        p.clipping = x.clipping;
        p.masking = x.masking;
    }
    if (x.Has(Field::kMaskingType))
        p.maskingType = x.maskingType;
    if (x.Has(Field::kGroup))
        layer.group = x.group;
    if (x.Has(Field::kId)) {
        layer.id = x.id;
        p.draft = x.draft;
    }
}

// What the objects of vector layers are read with.
struct TObjectSource {
    TVectorRecordSource records;
    TVectorTextTools text;
};

enum class Added { kYes, kNoRoom, kBadObjects };

// kNoRoom when the document is full and the layer was not added;
// kBadObjects when its objects could not be read. A raster layer is left
// for BuildRasterCaches and FinishLayer; a vector layer is complete.
Added AddLayer(
    CMangaEngine& doc, const TLayerXml& x, TLayerPixels& pixels, const TObjectSource& objects, CMangaLayer*& added)
{
    const auto kind = static_cast<TLayerKind>(x.kind);
    // Above the active layer, which the new one becomes: the file's order.
    CMangaLayer* layer = doc.InsertLayer(doc.GetActiveLayerIndex() + 1, kind);
    if (!layer)
        return Added::kNoRoom;
    added = layer;
    layer->SetSize(x.width, x.height);
    switch (kind) {
    case TLayerKind::Bits32:
        layer->pixels32.Swap(pixels.image32);
        break;
    case TLayerKind::Bits8:
        layer->pixels8.Swap(pixels.image8);
        break;
    case TLayerKind::Bits1:
        layer->pixels1.Swap(pixels.image1);
        break;
    case TLayerKind::Vector:
        if (!ReadVectorObjectsXml(doc, *layer, x.element, &objects.records, LayerVectorRecordPrefix(x.elementIndex),
                objects.text, nullptr))
            return Added::kBadObjects;
        layer->vectorCount = x.vectorCount.value_or(layer->vectors.objects.GetCount());
        break;
    }
    layer->ResizeMipmap();
    layer->ResizeThumbnail();
    if (kind == TLayerKind::Vector)
        layer->UpdateAllCaches();
    return Added::kYes;
}

// Progress through the caches' build after the tiles: on from where the
// tiles' reports stopped (at kTileShare of the layer elements) to the last
// element, as the pool's items finish.
struct TCacheProgress {
    ProgressCallback callback = nullptr;
    int32_t elements = 0;
    int32_t steps = 0; // items of both passes
    std::atomic<int32_t> done { 0 };

    bool Report() const
    {
        if (elements > 0 && steps > 0) {
            const int32_t from = static_cast<int32_t>((elements - 1) * kTileShare);
            const int64_t reached = int64_t { elements - 1 - from } * done.load() / steps;
            ReportProgressCount(callback, from + static_cast<int32_t>(reached), elements);
        }
        // An open is not cancelled half way: the answer is not asked for.
        return true;
    }
};

// The caches a raster layer's pixels give, built side by side on the pool:
// the bands of each layer's upper levels, then the rest of each layer's
// levels and its thumbnail. The histograms are left to their first reader,
// and so is each layer's largest level (level 1, as much memory as the other
// levels three times over): a page opened at 100 % does not need it.
void BuildRasterCaches(const std::vector<CMangaLayer*>& layers, CTaskPool& pool, TCacheProgress& progress)
{
    struct Item {
        CMangaLayer* layer;
        int32_t band;
    };
    std::vector<Item> items;
    for (CMangaLayer* layer : layers) {
        layer->DeferHistogram();
        const int32_t bands = layer->StartAllCaches(false);
        for (int32_t b = 0; b < bands; ++b)
            items.push_back({ layer, b });
    }
    progress.steps = static_cast<int32_t>(items.size() + layers.size());
    const std::function<bool()> report = [&progress] { return progress.Report(); };
    pool.Run(
        static_cast<int32_t>(items.size()),
        [&items, &progress](int32_t i, int32_t) {
            const Item& item = items[size_t(i)];
            item.layer->BuildCacheBand(item.band);
            ++progress.done;
        },
        report);
    pool.Run(
        static_cast<int32_t>(layers.size()),
        [&layers, &progress](int32_t i, int32_t) {
            layers[size_t(i)]->FinishAllCaches();
            ++progress.done;
        },
        report);
    progress.Report();
}

void FinishLayer(const TLayerXml& x, CMangaLayer& layer)
{
    const TLayerKind kind = layer.kind;
    if (kind == TLayerKind::Bits8 || kind == TLayerKind::Bits1)
        layer.prop.color = x.color;
    if (kind == TLayerKind::Bits8) {
        if (x.halftoneType == 0 || x.halftoneType == 1)
            layer.SetHalftone(x.halftoneType, x.halftoneLine, true);
        layer.RebuildHalftonePreview();
    }
    ApplyBlock(x, layer);
}

} // namespace

bool WriteDocumentParts(CMangaEngine& doc, TEncodedParts& out, ProgressCallback progress,
    DocumentThumbnailRenderer thumbnailRenderer, CTaskPool* pool)
{
    const auto now = static_cast<int32_t>(std::time(nullptr));
    if (doc.createTime == 0)
        doc.createTime = now;
    ++doc.revision;

    TDocumentXml info;
    info.width = doc.width;
    info.height = doc.height;
    info.dpi = doc.GetDPI();
    info.layerCount = doc.layerIdCounter;
    info.createTime = doc.createTime;
    info.updateTime = now;
    info.revision = doc.revision;
    info.active = doc.GetActiveLayerIndex();

    NRECT box;
    FitRectKeepAspect(kThumbnailBox, kThumbnailBox, doc.width, doc.height, box);
    info.thumbWidth = box.width;
    info.thumbHeight = box.height;
    CImage32 thumbnail;
    if (box.width > 0 && box.height > 0) {
        if (!thumbnail.Resize(box.width, box.height))
            return false;
        std::fill_n(thumbnail.Data(), size_t(thumbnail.width) * size_t(thumbnail.height), 0u);
        if (thumbnailRenderer)
            thumbnailRenderer(doc, thumbnail);
    }

    std::vector<TLayerImageRef> images;
    for (int32_t i = 0; i < doc.GetLayerCount(); ++i) {
        const CMangaLayer& layer = *doc.GetLayer(i);
        info.layers.push_back(DescribeLayer(layer));
        images.push_back(ImageOf(layer));
    }
    return EncodeDocumentParts(info, thumbnail, images, out, progress, pool);
}

bool ReadDocumentParts(CMangaEngine& doc, const TDocumentParts& parts, const TVectorTextTools* text,
    ProgressCallback progress, TDocumentDamage* damage, CTaskPool* pool, CFileRead* file)
{
    const int32_t defaultActive = doc.GetLayerCount() - 1;
    TiXmlDocument xml;
    TDocumentXml info;
    std::vector<std::unique_ptr<TLayerPixels>> pixels;
    TDocumentDamage found;
    std::unique_ptr<CTaskPool> ownPool;
    if (!pool)
        pool = (ownPool = std::make_unique<CTaskPool>()).get();
    if (!DecodeDocumentParts(
            parts, xml, info, pixels, CMangaEngine::kMaxLayers, progress, &found, pool, kTileShare, file))
        return false;
    // From here the page is built from what was read: a stop would leave
    // a page half made, so Stop is no longer offered. A click on it made
    // while the last layers decoded still ends the read.
    if (progress && !EndStoppablePart())
        return false;
    if (info.hasRoot) {
        doc.Reset(info.width, info.height);
        doc.SetDPI(info.dpi);
        if (info.createTime)
            doc.createTime = *info.createTime;
        if (info.revision)
            doc.revision = *info.revision;
        // The objects' pixels have a budget of their own, of the same
        // size as the layers'.
        const int64_t fileBytes = kContainerHeaderSize + int64_t(parts.xml.size()) + parts.binSize;
        CDecodeBudget budget = CDecodeBudget::ForPage(fileBytes, info.width, info.height);
        const TObjectSource objects { { parts.bin, parts.binSize, &budget }, text ? *text : TVectorTextTools {} };
        std::vector<CMangaLayer*> layers(info.layers.size(), nullptr);
        std::vector<CMangaLayer*> raster;
        for (size_t i = 0; i < info.layers.size(); ++i) {
            // Stop is no longer asked, but a pixel buffer the heap refused
            // still ends the read.
            if (BufferRefusedInScope())
                return false;
            const Added added = AddLayer(doc, info.layers[i], *pixels[i], objects, layers[i]);
            if (added == Added::kBadObjects)
                return false;
            if (added == Added::kNoRoom)
                found.layers.push_back({ info.layers[i].elementIndex, info.layers[i].name });
            else if (!layers[i]->IsVector())
                raster.push_back(layers[i]);
        }
        if (file)
            file->Free();
        TCacheProgress cacheProgress;
        cacheProgress.callback = progress;
        cacheProgress.elements = info.layerElements;
        BuildRasterCaches(raster, *pool, cacheProgress);
        if (BufferRefusedInScope())
            return false;
        for (size_t i = 0; i < info.layers.size(); ++i) {
            if (layers[i])
                FinishLayer(info.layers[i], *layers[i]);
        }
        doc.layerIdCounter = info.layerCount.value_or(doc.GetLayerCount());
    }
    if (doc.GetLayerCount() == 0)
        doc.InsertLayer(0, TLayerKind::Bits32);
    doc.SetActiveLayer(info.active.value_or(defaultActive));
    if (damage) {
        std::stable_sort(found.layers.begin(), found.layers.end(),
            [](const TDocumentDamage::Layer& a, const TDocumentDamage::Layer& b) { return a.position < b.position; });
        *damage = std::move(found);
    }
    return true;
}

} // namespace kiln
