// Feeds arbitrary bytes to the work file's reader as the text of a .mdps
// file (no page document is read): whatever a damaged file holds, reading
// must not crash, hang or allocate without bound, and what it took must
// write out as a file that reads back to the same work.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "works/CMangaViewProject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kiln::CMangaViewProject work;
    if (!work.ReadXmlText(std::string_view(reinterpret_cast<const char*>(data), size)))
        return 0;
    (void)work.GetSheetCount();
    for (int32_t i = 0; i < work.GetPageCount(); ++i) {
        (void)work.IsLeftPage(i);
        (void)work.IsSpreadPage(i);
    }
    (void)work.GetPaperWidthPixels();
    (void)work.GetPaperHeightPixels();
    const std::string written = work.XmlText();
    kiln::CMangaViewProject back;
    if (!back.ReadXmlText(written) || back.XmlText() != written)
        __builtin_trap();
    return 0;
}
