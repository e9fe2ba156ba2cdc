// Feeds arbitrary text to the reader of vector object files: it must
// refuse the text or append at most 1024 objects, decoding embedded
// pictures in memory only, without a crash, a hang or a huge allocation.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <tinyxml.h>

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "fileio/VectorLayerXml.h"
#include "fileio/VectorObjectFile.h"
#include "util/XmlHelpers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TiXmlDocument doc;
    if (!kiln::ParseXmlText(std::string_view(reinterpret_cast<const char*>(data), size), doc))
        return 0;
    kiln::CMangaSystem system;
    kiln::CMangaEngine page(nullptr, &system);
    page.Reset(640, 480);
    kiln::CMangaLayer* layer = page.InsertLayer(0, kiln::TLayerKind::Vector);
    const bool read = kiln::ReadVectorLayerDocument(page, *layer, doc, {}, nullptr);
    if (!kiln::FindVectorLayerRoot(doc) && read)
        std::abort();
    if (layer->vectors.objects.GetCount() > kiln::CMangaLayer::kMaxVectors)
        std::abort();
    return 0;
}
