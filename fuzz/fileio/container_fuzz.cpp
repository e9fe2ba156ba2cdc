// Feeds arbitrary bytes to the .mdp container split: it must refuse the
// file or hand back two parts that lie inside it, one after the other.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fileio/DocumentContainer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kiln::TDocumentParts parts;
    if (!kiln::SplitDocumentContainer(data, static_cast<int64_t>(size), parts))
        return 0;
    const auto* xml = reinterpret_cast<const uint8_t*>(parts.xml.data());
    if (xml != data + kiln::kContainerHeaderSize || parts.bin != xml + parts.xml.size()
        || parts.bin + parts.binSize > data + size)
        std::abort();
    volatile uint8_t sum = 0;
    for (size_t i = 0; i < parts.xml.size(); ++i)
        sum = static_cast<uint8_t>(sum + xml[i]);
    for (int64_t i = 0; i < parts.binSize; ++i)
        sum = static_cast<uint8_t>(sum + parts.bin[i]);
    return 0;
}
