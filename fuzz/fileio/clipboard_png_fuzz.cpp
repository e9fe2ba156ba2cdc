// Feeds arbitrary bytes to the clipboard's PNG reader, as another program's
// copy would hand them over: it must refuse them or give an image of the
// picture's size, without reading outside them, jumping back into a frame
// that has gone (libpng reports damage by a long jump) or asking for more
// memory than the import budget allows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fileio/ClipboardImage.h"
#include "image/CImage32.h"
#include "image/ImportBudget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Pictures a few bytes can code are small; a lower budget keeps a run
    // of flat pictures quick without changing what is checked.
    const kiln::CImportBudgetScope budget(int64_t { 256 } << 20, true);
    kiln::CImage32 image;
    int32_t depth = 0;
    if (kiln::ReadClipboardPng(data, size, &image, depth)
        && (depth != 32 || image.width < 1 || image.height < 1
            || kiln::ImportPictureBytes(image.width, image.height, 32) > (int64_t { 256 } << 20)))
        std::abort();
    kiln::ReadClipboardPng(data, size, nullptr, depth);
    return 0;
}
