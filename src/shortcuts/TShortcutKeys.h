#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "input/IShortcutKeys.h"

namespace kiln {

// One keyboard action: the identifier shortcut.xml names it by, the key it
// is bound to at first (0 none) with its Shift flag, and the names people
// see (UTF-8) in the user's language and in English.
struct TShortcutAction {
    const char* id;
    int32_t defaultKey;
    bool defaultShift;
    const char* name;
    const char* englishName;
};

constexpr int kShortcutActionCount = 53;

// The actions in their numbering; 0 to 29 select the tool buttons of the
// same numbers.
extern const std::array<TShortcutAction, kShortcutActionCount> kShortcutActions;

// The bindings of the keyboard actions: a key code (0 unbound) and whether
// the binding wants Shift held, indexed by action number. A binding never
// involves Ctrl, Alt or Space.
class TShortcutKeys : public IShortcutKeys {
public:
    // Holds the default bindings.
    TShortcutKeys();

    void Clear();
    void SetDefaults();
    void CopyTo(TShortcutKeys& other) const;
    void CopyFrom(const TShortcutKeys& other);

    // True while the keys of the action are held: Shift as the binding
    // wants it, no Ctrl, Alt or Space, and the key (its low 16 bits).
    bool IsShortcutPressed(int action) const override;

    std::array<int32_t, kShortcutActionCount> vkey {};
    std::array<bool, kShortcutActionCount> shift {};
};

// The program's bindings, with the defaults from the start.
extern TShortcutKeys ShortcutKeys;

void ClearShortcutKeys();
void ResetShortcutKeys();
void CopyShortcutsTo(TShortcutKeys& keys);
void CopyShortcutsFrom(const TShortcutKeys& keys);
// The identifier of action (held to 0..52) with its binding in ShortcutKeys.
std::string ShortcutActionId(int8_t action, int32_t* key, bool* shift);
// The names of action; empty outside 0..52.
std::string ShortcutActionName(int8_t action);
std::string ShortcutActionEnglishName(int8_t action);
// ShortcutKeys.IsShortcutPressed for an action from 0 to 52.
bool IsShortcutPressed(int8_t action);

} // namespace kiln
