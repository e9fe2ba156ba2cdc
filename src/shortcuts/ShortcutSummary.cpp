/*
 * Finds actions that share a binding by comparing every bound action in ShortcutKeys with those
 * after it, so a pair is reported once. Three actions on one key give three lines.
 */
#include "shortcuts/ShortcutSummary.h"

#include "shortcuts/ShortcutKeyList.h"
#include "shortcuts/TShortcutKeys.h"

namespace kiln {

bool BuildShortcutSummary(std::vector<std::string>& lines, bool englishNames)
{
    const auto name = [englishNames](int8_t action) {
        return englishNames ? ShortcutActionEnglishName(action) : ShortcutActionName(action);
    };
    for (int8_t a = 0; a < kShortcutActionCount; ++a) {
        const size_t i = size_t(a);
        // Without this skip, unbound actions would all match each other on code 0.
        if (ShortcutKeys.vkey[i] == 0)
            continue;
        for (int8_t b = int8_t(a + 1); b < kShortcutActionCount; ++b) {
            const size_t j = size_t(b);
            if (ShortcutKeys.vkey[j] != ShortcutKeys.vkey[i] || ShortcutKeys.shift[j] != ShortcutKeys.shift[i])
                continue;
            lines.push_back(ShortcutKeyText(b) + " / " + name(b) + ", " + name(a));
        }
    }
    return true;
}

} // namespace kiln
