/*
 * Keeps the fixed list of bindable keys and translates between three forms of a binding: the key
 * code stored in ShortcutKeys, the index of a key in the list, and the text shown to people.
 * Reading goes from an action's code through KeyIndexOf to an index or text; setting goes from an
 * index back to a code. Index 0 stands for no key in both directions.
 */
#include "shortcuts/ShortcutKeyList.h"

#include "shortcuts/TShortcutKeys.h"

namespace kiln {

// The position of an entry is its key index, so reordering shifts what ShortcutKeyComboIndex and
// SetShortcutByComboIndex mean: 65 (A) is index 1, 39 (Right) index 27, 48 (the digit 0) index 66.
const std::array<TShortcutKey, kShortcutKeyCount> kShortcutKeyList = { {
    { 0, "", "未设置 (None)" },
    { 65, "A", "A" },
    { 66, "B", "B" },
    { 67, "C", "C" },
    { 68, "D", "D" },
    { 69, "E", "E" },
    { 70, "F", "F" },
    { 71, "G", "G" },
    { 72, "H", "H" },
    { 73, "I", "I" },
    { 74, "J", "J" },
    { 75, "K", "K" },
    { 76, "L", "L" },
    { 77, "M", "M" },
    { 78, "N", "N" },
    { 79, "O", "O" },
    { 80, "P", "P" },
    { 81, "Q", "Q" },
    { 82, "R", "R" },
    { 83, "S", "S" },
    { 84, "T", "T" },
    { 85, "U", "U" },
    { 86, "V", "V" },
    { 87, "W", "W" },
    { 88, "X", "X" },
    { 89, "Y", "Y" },
    { 90, "Z", "Z" },
    { 39, "Right", "向右键" },
    { 37, "Left", "向左键" },
    { 38, "Up", "向上键" },
    { 40, "Down", "向下键" },
    { 96, "Num0", "Num0" },
    { 97, "Num1", "Num1" },
    { 98, "Num2", "Num2" },
    { 99, "Num3", "Num3" },
    { 100, "Num4", "Num4" },
    { 101, "Num5", "Num5" },
    { 102, "Num6", "Num6" },
    { 103, "Num7", "Num7" },
    { 104, "Num8", "Num8" },
    { 105, "Num9", "Num9" },
    { 219, "[", "[" },
    { 221, "]", "]" },
    { 116, "F5", "F5" },
    { 117, "F6", "F6" },
    { 118, "F7", "F7" },
    { 119, "F8", "F8" },
    { 120, "F9", "F9" },
    { 121, "F10", "F10" },
    { 122, "F11", "F11" },
    { 123, "F12", "F12" },
    { 36, "Home", "Home" },
    { 35, "End", "End" },
    { 13, "Enter", "Enter" },
    { 8, "Back", "Back" },
    { 33, "PageUp", "PageUp" },
    { 34, "PageDown", "PageDown" },
    { 49, "1", "1" },
    { 50, "2", "2" },
    { 51, "3", "3" },
    { 52, "4", "4" },
    { 53, "5", "5" },
    { 54, "6", "6" },
    { 55, "7", "7" },
    { 56, "8", "8" },
    { 57, "9", "9" },
    { 48, "0", "0" },
} };

namespace {

// The key index of code among 1..66; 0 when the list does not hold it.
int32_t KeyIndexOf(int32_t code)
{
    // Starts past entry 0, so that an answer of 0 can only mean "not found".
    for (int32_t i = 1; i < kShortcutKeyCount; ++i)
        if (kShortcutKeyList[size_t(i)].code == code)
            return i;
    return 0;
}

// Action numbers outside the table have no binding to show or set.
bool ValidAction(int32_t action)
{
    return action >= 0 && action < kShortcutActionCount;
}

} // namespace

// By default action 37 holds code 39 with Shift: KeyIndexOf gives 27, whose text is "Right", and
// the result is "Shift+Right".
std::string ShortcutKeyText(int8_t action)
{
    if (!ValidAction(action))
        return {};
    const int32_t code = ShortcutKeys.vkey[size_t(action)];
    if (code == 0)
        return {};
    const int32_t index = KeyIndexOf(code);
    std::string text = index ? kShortcutKeyList[size_t(index)].text : "";
    return ShortcutKeys.shift[size_t(action)] ? "Shift+" + text : text;
}

int32_t ShortcutKeyComboIndex(int8_t action, bool* shift)
{
    *shift = false;
    // The range test has to come first, since the second operand already indexes the table.
    if (!ValidAction(action) || ShortcutKeys.vkey[size_t(action)] == 0)
        return 0;
    *shift = ShortcutKeys.shift[size_t(action)];
    return KeyIndexOf(ShortcutKeys.vkey[size_t(action)]);
}

void SetShortcutByComboIndex(int32_t action, int32_t keyIndex, bool shift)
{
    if (!ValidAction(action))
        return;
    const bool listed = keyIndex > 0 && keyIndex < kShortcutKeyCount;
    // An index outside 1..66 stores code 0, which unbinds the action.
    ShortcutKeys.vkey[size_t(action)] = listed ? kShortcutKeyList[size_t(keyIndex)].code : 0;
    ShortcutKeys.shift[size_t(action)] = keyIndex != 0 && shift;
}

} // namespace kiln
