// Feeds arbitrary bytes to the PSD reader as a whole file: it must refuse it
// or build a page of the stated size, never read outside the bytes, hang or
// allocate more than the file can describe (the run's malloc limit is far
// below what a stated 32760 x 32760 layer would take).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/CMangaEngine.h"
#include "engine/CMangaSystem.h"
#include "fileio/CByteSource.h"
#include "fileio/PsdReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kiln::CMangaSystem system;
    kiln::CMangaEngine doc(nullptr, &system);
    kiln::CByteSource source;
    source.OpenSpan(data, size);
    if (kiln::ReadPsdDocument(source, doc, true, size % 2 == 1, nullptr)) {
        if (doc.GetLayerCount() < 1 || source.Position() > source.Size())
            std::abort();
    }
    return 0;
}
