/*
 * Turns the outcome of panel commands and list presses into a TChange and passes it to Announce,
 * which is told the page's window. Commands that edit directly go through ShowObjectEdit, and row
 * drags go through PanelListDrop, whose Drop must run before Finish has anything to say.
 */
#include "app/shell/PanelEditShow.h"

#include "app/document/TMDIChild.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "view/CMangaViewBCB.h"

namespace kiln {

void ShowObjectEdit(TMainForm& main, TMDIChild& window, const TChange& change)
{
    if (change.Empty())
        return;
    window.view.UpdateLayout(true, false, -1);
    TChange shown = change;
    shown.redraw = true;
    Announce(main, shown, &window);
}

TChange ListPressChange(RefreshFlags listFlags, int32_t layer)
{
    const auto has = [listFlags](RefreshFlags bits) { return (listFlags & bits) != 0; };
    TChange change;
    change.redraw = has(RefreshDocument);
    change.view = has(RefreshNavigator) && !has(RefreshNavigatorLayout);
    // Without a layer only the redraw and view parts can be said.
    if (layer < 0)
        return change;
    // Pixels win over properties: with both bits set, only the pixels are said.
    if (has(RefreshNavigatorLayout))
        change.AddPixels(layer, {});
    else if (has(RefreshLayerPanel))
        change.properties = TLayerRange::Of(layer);
    if (has(RefreshObjectPanel | RefreshObjectPanelLayout | RefreshFillerPanel | RefreshFillerPanelLayout))
        change.objects = TLayerRange::Of(layer);
    return change;
}

PanelListDrop::PanelListDrop(TMainForm& main, Command command)
    : m_main(main)
    , m_window(ActiveDocumentWindow(main))
    , m_command(command)
{
}

TListDrop PanelListDrop::Drop()
{
    // The callable holds this, so the PanelListDrop must outlive it.
    return [this](int32_t target, int32_t source) {
        if (m_window)
            m_moved = m_command(m_window->input, target, source);
        return !m_moved.Empty();
    };
}

void PanelListDrop::Finish()
{
    if (m_moved.Empty())
        return;
    TChange shown = m_moved;
    shown.redraw = true;
    Announce(m_main, shown, m_window);
}

} // namespace kiln
