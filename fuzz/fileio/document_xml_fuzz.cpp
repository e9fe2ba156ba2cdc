// Feeds arbitrary text to the reader of the document XML part. A text it
// accepts must come back the same through the writer: every usable layer
// with every attribute the reader took from it. The objects of its vector
// layers are read too, against an empty binary part: whatever they claim,
// the read ends without a crash, a hang or a huge allocation, and a layer
// never holds more than 1024 objects.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <tinyxml.h>

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "fileio/CDecodeBudget.h"
#include "fileio/DocumentXml.h"
#include "fileio/VectorLayerXml.h"

namespace {

bool SameLayer(const kiln::TLayerXml& a, const kiln::TLayerXml& b)
{
    // The attributes a failed one kept from being read hold their defaults,
    // which the writer writes, so every field must match; the block of the
    // layer read back is whole.
    return a.kind == b.kind && a.width == b.width && a.height == b.height && a.ofsx == b.ofsx && a.ofsy == b.ofsy
        && a.name == b.name && a.mode == b.mode && a.alpha == b.alpha && a.visible == b.visible
        && a.protectAlpha == b.protectAlpha && a.locked == b.locked && a.clipping == b.clipping
        && a.masking == b.masking && a.maskingType == b.maskingType && a.group == b.group && a.id == b.id
        && a.draft == b.draft && (a.kind != 3 || (a.antiAlias == b.antiAlias && a.vectorCount == b.vectorCount))
        && a.color == b.color && a.halftoneType == b.halftoneType && a.halftoneLine == b.halftoneLine
        && b.firstUnread == kiln::TLayerXml::Field::kAll;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TiXmlDocument doc;
    if (!kiln::ParseDocumentXml(std::string_view(reinterpret_cast<const char*>(data), size), doc))
        return 0;
    kiln::TDocumentXml info;
    if (!kiln::ReadDocumentXml(doc, info, 256) || !info.hasRoot)
        return 0;

    kiln::CMangaSystem system;
    kiln::CMangaEngine page(nullptr, &system);
    page.Reset(info.width, info.height);
    kiln::CDecodeBudget budget(64 << 20);
    const kiln::TVectorRecordSource records { nullptr, 0, &budget };
    for (const kiln::TLayerXml& layer : info.layers) {
        if (layer.kind != 3)
            continue;
        kiln::CMangaLayer* objects = page.InsertLayer(0, kiln::TLayerKind::Vector);
        if (!objects)
            break;
        kiln::ReadVectorObjectsXml(page, *objects, layer.element, &records, "layer0vector", {}, nullptr);
        if (objects->vectors.objects.GetCount() > kiln::CMangaLayer::kMaxVectors)
            std::abort();
    }

    TiXmlDocument written;
    TiXmlElement* layers = kiln::BuildDocumentXml(written, info);
    for (size_t i = 0; i < info.layers.size(); ++i) {
        kiln::TLayerXml& layer = info.layers[i];
        if (layer.kind == 3)
            layer.vectorCount = layer.vectorCount.value_or(0);
        kiln::AppendLayerXml(*layers, layer, static_cast<int32_t>(i));
    }
    TiXmlDocument reread;
    kiln::TDocumentXml back;
    if (!kiln::ParseDocumentXml(kiln::PrintDocumentXml(written), reread) || !kiln::ReadDocumentXml(reread, back, 256))
        std::abort();
    if (back.layers.size() != info.layers.size() || back.width != info.width || back.dpi != info.dpi)
        std::abort();
    for (size_t i = 0; i < info.layers.size(); ++i)
        if (!SameLayer(info.layers[i], back.layers[i]))
            std::abort();
    return 0;
}
