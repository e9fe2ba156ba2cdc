// Feeds arbitrary bytes to the .mdp readers: the container split must
// refuse the file or hand back two parts inside it, one after the other,
// and the part reader, the thumbnail reader and the page-information reader
// must then fail or succeed without reading outside the parts, hanging or
// allocating beyond what the parts can describe: the tiles a read keeps
// stay within the page's decode budget. A page the part reader accepts is
// then read into a document, vector objects and their records included,
// which must take its values without overflow (the sanitizers watch) and,
// when it succeeds, still number a new layer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <tinyxml.h>
#include <vector>

#include "engine/CMangaEngine.h"
#include "engine/CMangaSystem.h"
#include "fileio/CDecodeBudget.h"
#include "fileio/DocumentContainer.h"
#include "fileio/DocumentParts.h"
#include "fileio/DocumentPreview.h"
#include "image/CImage32.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kiln::TDocumentParts parts;
    if (!kiln::SplitDocumentContainer(data, static_cast<int64_t>(size), parts))
        return 0;
    const auto* xml = reinterpret_cast<const uint8_t*>(parts.xml.data());
    if (xml != data + kiln::kContainerHeaderSize || parts.bin != xml + parts.xml.size()
        || parts.bin + parts.binSize > data + size)
        std::abort();

    TiXmlDocument doc;
    kiln::TDocumentXml info;
    std::vector<std::unique_ptr<kiln::TLayerPixels>> pixels;
    kiln::TDocumentDamage damage;
    const bool read = kiln::DecodeDocumentParts(parts, doc, info, pixels, 256, nullptr, &damage);
    if (read) {
        if (pixels.size() != info.layers.size())
            std::abort();
        int64_t tileBytes = 0;
        for (const auto& p : pixels)
            tileBytes += int64_t { p->image32.CountTiles() } * 65536 + int64_t { p->image8.CountTiles() } * 16384
                + int64_t { p->image1.CountTiles() } * 2048;
        if (tileBytes > kiln::CDecodeBudget::ForPage(int64_t(size), info.width, info.height).Left())
            std::abort();
        kiln::CMangaSystem system;
        kiln::CMangaEngine engine(nullptr, &system);
        // Only the objects of vector layers, read with the document, may
        // still refuse the page (a number that does not parse, pixels past
        // the budget).
        if (kiln::ReadDocumentParts(engine, parts, nullptr, nullptr)) {
            if (engine.GetLayerCount() < 1)
                std::abort();
            engine.InsertLayer(engine.GetLayerCount(), kiln::TLayerKind::Bits8);
        }
    }

    kiln::CImage32 thumb;
    int32_t width = 0, height = 0;
    kiln::ReadDocumentThumbnail(thumb, parts, width, height);
    kiln::TDocumentPageInfo page;
    kiln::ReadDocumentPageInfo(page, parts.xml);
    return 0;
}
