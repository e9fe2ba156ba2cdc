#include "util/MessageCatalogue.h"

#include <array>

namespace kiln {

namespace {
std::array<std::string, 3> g_messageArgs;
}

std::string GetCatalogueText(int id)
{
    if (id < 0 || id >= kMessageCount)
        return {};
    return kMessageTexts[id];
}

std::string GetMessageText(int id)
{
    std::string text = GetCatalogueText(id);
    // Only the first placeholder is filled; a second one stays as written.
    const std::string::size_type at = text.find("%0");
    if (at != std::string::npos)
        text.replace(at, 2, g_messageArgs[0]);
    return text;
}

void SetMessageArg(int index, const std::string& text)
{
    if (index >= 0 && index < static_cast<int>(g_messageArgs.size()))
        g_messageArgs[static_cast<size_t>(index)] = text;
}

} // namespace kiln
