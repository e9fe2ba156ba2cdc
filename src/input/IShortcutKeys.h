#pragma once

namespace kiln {

// The shortcut table as the input handler asks it: whether the keys of a
// shortcut action are held now. The shortcut store implements it; without
// one no action's keys count as held.
class IShortcutKeys {
public:
    virtual ~IShortcutKeys() = default;
    virtual bool IsShortcutPressed(int action) const = 0;
};

} // namespace kiln
