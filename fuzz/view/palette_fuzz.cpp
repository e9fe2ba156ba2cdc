// Feeds arbitrary bytes to the palette file reader as a file of the settings
// folder: whatever a damaged or hostile palette holds, reading must end in
// one of its three answers without a crash, a hang or unbounded memory, and
// a read group holds no more colours than the file has elements.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "view/CMangaPalette.h"

namespace {

const std::string& ScratchPath()
{
    static const std::string path = [] {
        char name[] = "/tmp/pw-palette-fuzz-XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0)
            std::abort();
        close(fd);
        return std::string(name);
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(ScratchPath().c_str(), "wb");
    if (!file)
        return 0;
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    if (std::fclose(file) != 0 || !written)
        return 0;
    kiln::TPaletteGroup group = { { 0xFF102030u, "kept" } };
    const kiln::TPaletteRead read = kiln::ReadPaletteFile(ScratchPath(), group);
    if (read != kiln::TPaletteRead::Read && (group.size() != 1 || group[0].name != "kept"))
        std::abort();
    if (group.size() > size / 8 + 1)
        std::abort();
    return 0;
}
