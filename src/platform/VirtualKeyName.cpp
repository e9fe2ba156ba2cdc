/*
 * Turns a key code into display text. Digits, letters, keypad digits and function keys are
 * computed from the code itself; other codes are looked up in kNames. The computed runs are tested
 * first, so a table entry with a code inside one of them would never be reached.
 */
#include "platform/VirtualKeyName.h"

#include <string_view>
#include <utility>

namespace kiln {

namespace {

// Codes with a single name; the runs (digits, letters, keypad digits,
// function keys) are built below.
constexpr std::pair<uint16_t, std::string_view> kNames[] = {
    { 3, "Break" },
    { 8, "BackSpace" },
    { 9, "Tab" },
    { 13, "Enter" },
    { 16, "Shift" },
    { 17, "Ctrl" },
    { 18, "Alt" },
    { 19, "Pause" },
    { 27, "Esc" },
    { 28, "变换" },
    { 29, "无变换" },
    { 32, "Space" },
    { 33, "PageUp" },
    { 34, "PageDown" },
    { 35, "End" },
    { 36, "Gine" },
    { 37, "Left" },
    { 38, "Up" },
    { 39, "Right" },
    { 40, "Down" },
    { 42, "Print" },
    { 43, "Execute" },
    { 44, "Snapshot" },
    { 45, "Insert" },
    { 46, "Delete" },
    { 47, "Help" },
    { 91, "Windows(Left)" },
    { 92, "Windows(Right)" },
    { 93, "Application" },
    { 95, "Sleep" },
    { 106, "*" },
    { 107, "+" },
    { 108, "," },
    { 109, "-" },
    { 110, "." },
    { 111, "/" },
    { 144, "NumLock" },
    { 145, "ScrollLock" },
    { 160, "Shift(L)" },
    { 161, "Shift(R)" },
    { 162, "Ctrl(L)" },
    { 163, "Ctrl(R)" },
    { 164, "Alt(L)" },
    { 165, "Alt(R)" },
    { 166, "Browser Back" },
    { 167, "Browser Forward" },
    { 168, "Browser Refresh" },
    { 169, "Browser Stop" },
    { 170, "Browser Search" },
    { 171, "Browser Favorite" },
    { 172, "Browser Home" },
    { 173, "Volume Mute" },
    { 174, "Volume Down" },
    { 175, "Volume Up" },
    { 176, "Media Next" },
    { 177, "Media Prev" },
    { 178, "Media Stop" },
    { 179, "Media Play/Stop" },
    { 180, "Launch Mail" },
    { 181, "Launch Select" },
    { 182, "App1" },
    { 183, "App2" },
};

} // namespace

std::string VirtualKeyName(uint16_t code)
{
    // These codes equal the ASCII characters of their keys, so the code itself is the name: 65
    // gives "A".
    if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z'))
        return std::string(1, char(code));
    // Appended rather than built with operator+: GCC 12 at -O3 sees a
    // false overlap in the literal-plus-temporary form.
    if (code >= 96 && code <= 105)
        return std::string("Num").append(std::to_string(code - 96));
    // 112 - 111 gives "F1" and 135 - 111 gives "F24"; the next code with a name is 144, from the
    // table.
    if (code >= 112 && code <= 135)
        return std::string("F").append(std::to_string(code - 111));
    // Each code appears once in the table, so the order of its entries does not affect the result.
    for (const auto& [key, name] : kNames) {
        if (key == code)
            return std::string(name);
    }
    // Reached by codes in neither a run nor the table, such as 0 or 41.
    return {};
}

} // namespace kiln
