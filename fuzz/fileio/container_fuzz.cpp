// Feeds arbitrary bytes to the .mdp readers: the container split must
// refuse the file or hand back two parts inside it, one after the other,
// and the page read, the thumbnail reader and the page-information reader
// must then fail or succeed without reading outside the parts, hanging or
// allocating beyond what the parts can describe: the tiles a read keeps
// stay within the page's decode budget. A page that is read, vector objects
// and their records included, must take its values without overflow (the
// sanitizers watch) and still number a new layer.
//
// Each input decodes its page once: a page of empty tiles close to the
// budget takes seconds a decode under the sanitizers, and a run's timeout
// is ten. The read runs on four threads or on one by the input's length,
// so both roads are fuzzed; that they end alike is the unit tests' to show.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "fileio/CDecodeBudget.h"
#include "fileio/DocumentContainer.h"
#include "fileio/DocumentParts.h"
#include "fileio/DocumentPreview.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "util/TaskPool.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kiln::TDocumentParts parts;
    if (!kiln::SplitDocumentContainer(data, static_cast<int64_t>(size), parts))
        return 0;
    const auto* xml = reinterpret_cast<const uint8_t*>(parts.xml.data());
    if (xml != data + kiln::kContainerHeaderSize || parts.bin != xml + parts.xml.size()
        || parts.bin + parts.binSize > data + size)
        std::abort();

    static kiln::CTaskPool four(4);
    static kiln::CTaskPool one(1);
    kiln::CMangaSystem system;
    kiln::CMangaEngine engine(nullptr, &system);
    kiln::TDocumentDamage damage;
    // Only the objects of vector layers, read with the page, may refuse a
    // page whose parts decode (a number that does not parse, pixels past
    // the budget).
    if (kiln::ReadDocumentParts(engine, parts, nullptr, nullptr, &damage, size % 2 == 1 ? &four : &one)) {
        if (engine.GetLayerCount() < 1)
            std::abort();
        int64_t tileBytes = 0;
        for (int32_t i = 0; i < engine.GetLayerCount(); ++i) {
            const kiln::CMangaLayer& layer = *engine.GetLayer(i);
            tileBytes += int64_t { layer.pixels32.CountTiles() } * 65536
                + int64_t { layer.pixels8.CountTiles() } * 16384 + int64_t { layer.pixels1.CountTiles() } * 2048;
        }
        if (tileBytes > kiln::CDecodeBudget::ForPage(int64_t(size), engine.width, engine.height).Left())
            std::abort();
        engine.InsertLayer(engine.GetLayerCount(), kiln::TLayerKind::Bits8);
    }

    kiln::CImage32 thumb;
    int32_t width = 0, height = 0;
    kiln::ReadDocumentThumbnail(thumb, parts, width, height);
    kiln::TDocumentPageInfo page;
    kiln::ReadDocumentPageInfo(page, parts.xml);
    return 0;
}
