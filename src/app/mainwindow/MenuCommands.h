#pragma once

#include <string_view>

namespace kiln {

class TMainForm;

// Put in the services by the parts that provide the commands (and by
// tests).
class MenuCommands {
public:
    virtual ~MenuCommands() = default;

    // The command of an item the main window has no handler of its own for.
    virtual void Run(TMainForm&, std::string_view /*item*/) { }

    // Each panel's own position reset, in the order navigator, align, tool
    // options, layer, object, fill object, brush, brush control, colour,
    // palette, tool panel: each floating panel of the main window.
    virtual void ResetPanelPositions(TMainForm& main);
};

// The panels that took their default place at this start and were not moved
// since, placed again in the order above: their places follow one another's
// frames, which a window manager makes known only after they show.
void RelayoutDefaultPanels(TMainForm& main);

} // namespace kiln
