// Feeds arbitrary bytes to the reader of the recent canvas styles
// (style.xml): whatever a damaged file holds, loading must not crash, hang
// or allocate without bound, and the list must take a new style and write
// back.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dialogs/CMangaStyles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kiln::CMangaStyles styles;
    styles.LoadText(std::string_view(reinterpret_cast<const char*>(data), size));
    styles.AddStyle(kiln::TMangaStyle {});
    (void)styles.SaveText();
    return 0;
}
