#pragma once

#include <string_view>

namespace kiln {

class TMainForm;

// The menu items whose command belongs to a part of the program that is not
// in it yet. The menu keeps a pending item disabled whatever its state
// handler says; once the owner lands, its item leaves kPendingMenuItems and
// its handler calls the owner directly.
struct TPendingMenuItem {
    const char* item;
    // What the item waits for.
    const char* waitsFor;
};
extern const TPendingMenuItem* const kPendingMenuItems;
extern const int kPendingMenuItemCount;
bool IsPendingMenuItem(std::string_view item);

// Put in the services by the parts that provide the commands (and by
// tests); the default set runs the document window's undo, redo and zoom and provides
// none of the pending items.
class MenuCommands {
public:
    virtual ~MenuCommands() = default;

    // Whether the item's command is in the program: a pending item counts
    // as provided only when the installed set says so.
    virtual bool Provides(std::string_view item) const { return !IsPendingMenuItem(item); }
    // The command of a pending item (cut, copy, filters, panels...).
    virtual void Run(TMainForm&, std::string_view /*item*/) { }

    // Each panel's own position reset, in the order navigator, align, tool
    // options, layer, object, fill object, brush, brush control, colour,
    // palette, tool panel: each floating panel of the main window.
    virtual void ResetPanelPositions(TMainForm& main);
};

} // namespace kiln
