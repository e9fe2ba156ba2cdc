// Feeds arbitrary bytes to the palette group reader: whatever a damaged or
// foreign palette file holds, reading must not crash, hang or allocate
// without bound, and what it read must write back.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "lists/CMangaPalette.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kiln::TPaletteGroup group(1);
    if (kiln::ReadPaletteText(std::string_view(reinterpret_cast<const char*>(data), size), group)
        == kiln::TPaletteRead::Read)
        (void)kiln::PaletteFileText(group);
    return 0;
}
