// Feeds arbitrary bytes to the shortcut.xml reader: whatever a damaged file
// holds, loading must not crash, hang or allocate without bound, and what it
// binds must write back.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "shortcuts/ShortcutFile.h"
#include "shortcuts/TShortcutKeys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kiln::ResetShortcutKeys();
    kiln::LoadShortcutXmlText(std::string_view(reinterpret_cast<const char*>(data), size));
    (void)kiln::ShortcutXmlText();
    return 0;
}
