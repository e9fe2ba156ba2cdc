#pragma once

namespace kiln {

class TMainForm;

// Shows the keys of the shortcut table in the four View menu items whose
// commands are shortcut actions too: "caption\tkey", the zoom items with
// their fixed Ctrl keys after it. Run once the table is read, and again
// when the preferences change it.
void UpdateShortcutCaptions(TMainForm& main);

} // namespace kiln
