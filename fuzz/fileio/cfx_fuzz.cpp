// Feeds arbitrary bytes to the reader of the older comic program's first
// format: it must fill the page or refuse it, never read outside the bytes,
// hang, or allocate more than the file can describe (the run's malloc limit
// is far below what a stated 32760 x 32760 picture would take).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/CMangaEngine.h"
#include "engine/CMangaSystem.h"
#include "fileio/CByteSource.h"
#include "fileio/CellforgeDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kiln::CMangaSystem system;
    kiln::CMangaEngine doc(nullptr, &system);
    kiln::CByteSource source;
    source.OpenSpan(data, size);
    kiln::CCellforgeDecoder decoder("");
    uint8_t status = 0;
    if (decoder.Decode(source, doc, nullptr, status, nullptr)) {
        if (doc.GetLayerCount() < 1 || doc.GetLayerCount() > kiln::CMangaEngine::kMaxLayers || status > 1)
            std::abort();
    }
    return 0;
}
