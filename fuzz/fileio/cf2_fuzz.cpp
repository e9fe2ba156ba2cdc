// Feeds arbitrary bytes to the reader of the older comic program's second
// format, as a page and as the open dialog's thumbnail: each must fill its
// output or refuse, never read outside the bytes, hang, or allocate more
// than the file can describe.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/CMangaEngine.h"
#include "engine/CMangaSystem.h"
#include "fileio/CByteSource.h"
#include "fileio/CFX2Decoder.h"
#include "image/CImage32.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kiln::CMangaSystem system;
    kiln::CMangaEngine doc(nullptr, &system);
    kiln::CByteSource source;
    source.OpenSpan(data, size);
    uint8_t status = 0;
    if (kiln::CCFX2Decoder("").Decode(source, doc, nullptr, status, size % 2 == 0, nullptr)) {
        if (doc.GetLayerCount() < 1 || doc.GetLayerCount() > kiln::CMangaEngine::kMaxLayers)
            std::abort();
    }
    kiln::CImage32 thumbnail;
    int32_t width = 0, height = 0;
    source.OpenSpan(data, size);
    if (kiln::CCFX2Decoder::ReadThumbnail(source, thumbnail, width, height)
        && (thumbnail.width < 1 || thumbnail.height < 1))
        std::abort();
    return 0;
}
