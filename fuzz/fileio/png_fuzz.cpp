// Feeds arbitrary bytes to the PNG reader as a file: the decoder must
// refuse it or read its header, and the row readers must fail or fill an
// image of the stated size without reading outside their rows, hanging or
// asking for more memory than the file can describe.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "fileio/CPngDecoder.h"
#include "fileio/ReadPng.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"

namespace {

// One file for the whole run, rewritten for each input.
const std::string& ScratchPath()
{
    static const std::string path = [] {
        char name[] = "/tmp/pw-png-fuzz-XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0)
            std::abort();
        close(fd);
        return std::string(name);
    }();
    return path;
}

bool Put(const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(ScratchPath().c_str(), "wb");
    if (!file)
        return false;
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!Put(data, size))
        return 0;
    kiln::CPngDecoder tiled;
    if (!tiled.Open(ScratchPath()))
        return 0;
    if (tiled.bitsPerPixel == 8 && tiled.colorType != 3) {
        kiln::CImageTile8 ink;
        if (kiln::ReadPngGrey8(tiled, &ink, nullptr)
            && (uint32_t(ink.Width()) != tiled.width || uint32_t(ink.Height()) != tiled.height))
            std::abort();
    } else {
        kiln::CImageTile32 colour;
        if (kiln::ReadPngImage32(tiled, &colour, nullptr)
            && (uint32_t(colour.Width()) != tiled.width || uint32_t(colour.Height()) != tiled.height))
            std::abort();
    }
    kiln::CPngDecoder plain;
    kiln::CImage32 image;
    if (plain.Open(ScratchPath()) && kiln::ReadPngImage32(plain, &image, nullptr)
        && (uint32_t(image.width) != plain.width || uint32_t(image.height) != plain.height))
        std::abort();
    return 0;
}
