#pragma once
#include "engine/RefreshFlags.h"
#include "engine/TChange.h"
#include "lists/ListDrop.h"

namespace kiln {

class TEditContext;
class TMainForm;
class TMDIChild;

// What a panel does with the change of an object or fill command on
// window's page: the view laid out again, the page redrawn and the change
// said; nothing for a refused command (the empty change).
void ShowObjectEdit(TMainForm& main, TMDIChild& window, const TChange& change);

// What a panel's list press changed, by the bits the list returns, said
// of layer (the one the list shows or was pressed on; -1 none): the page
// redrawn, the navigator's picture, the layer's picture over the whole
// canvas, its row (when its picture is not said), its objects or the
// current object's fills.
TChange ListPressChange(RefreshFlags listFlags, int32_t layer);

// A list's drag released over another row, run through the panel's
// command on the active page: the list asks Drop(), the command moves and
// records the row, and Finish says the command's change with the page
// redrawn, in place of the list's own flags (which it sets only when the
// row moved).
class PanelListDrop {
public:
    using Command = TChange (*)(TEditContext& context, int32_t target, int32_t source);
    PanelListDrop(TMainForm& main, Command command);
    TListDrop Drop();
    void Finish();

private:
    TMainForm& m_main;
    TMDIChild* m_window;
    Command m_command;
    TChange m_moved;
};

} // namespace kiln
