#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace kiln {

// One key the preferences dialog can bind: its code, the text bindings show
// and the text of its item in the dialog's key list.
struct TShortcutKey {
    int32_t code;
    const char* text;
    const char* item;
};

constexpr int kShortcutKeyCount = 67;

// The bindable keys by key index; entry 0 is no key.
extern const std::array<TShortcutKey, kShortcutKeyCount> kShortcutKeyList;

// The binding of action as menus and hints show it: the key's text after
// "Shift+" when the binding wants Shift; empty without a key.
std::string ShortcutKeyText(int8_t action);
// The key index of the binding of action (0 for no key or a key outside the
// list) and the Shift flag to show (false without a key).
int32_t ShortcutKeyComboIndex(int8_t action, bool* shift);
// Binds action to the key of keyIndex; index 0 unbinds it.
void SetShortcutByComboIndex(int32_t action, int32_t keyIndex, bool shift);

} // namespace kiln
