/*
 * Connects the layer menus to their handlers and runs the commands that add, copy, rasterize,
 * delete and combine layers. Each of these handlers takes the active document window, does nothing
 * without one, passes the window's input to a command function and gives the resulting TChange to
 * Announce. All but adding show a wait cursor, and copying and combining also watch for a refused
 * buffer.
 */
#include "app/panels/layers/TFormLayer.h"

#include "app/document/TMDIChild.h"
#include "app/files/OpenDocument.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/shell/CommandRoad.h"
#include "commands/layers/LayerStack.h"
#include "platform/Cursor.h"
#include "util/FirstRefusal.h"

#include <QAction>
#include <QMenu>

namespace kiln {

// The actions and menus must exist before this runs. It is meant to run once: a second call would
// connect every item again, and one click would then run its command twice.
void TFormLayer::ConnectLayerCommands()
{
    // The table holds methods without arguments, so whatever an item stands for is fixed in its
    // own handler: LayerAdd8Item, for one, reaches AddLayerOf with Bits8.
    const std::pair<QAction*, void (TFormLayer::*)()> commands[] = {
        { LayerAdd1Item, &TFormLayer::LayerAdd1ItemClick },
        { LayerAdd8Item, &TFormLayer::LayerAdd8ItemClick },
        { LayerAdd32Item, &TFormLayer::LayerAdd32ItemClick },
        { LayerAddVectorItem, &TFormLayer::LayerAddVectorItemClick },
        { LayerCopyItem, &TFormLayer::LayerCopyItemClick },
        { LayerRasterItem, &TFormLayer::LayerRasterItemClick },
        { LayerDeleteItem, &TFormLayer::LayerDeleteItemClick },
        { EditCombineItem, &TFormLayer::EditCombineItemClick },
        { Convert1bppItem, &TFormLayer::Convert1bppItemClick },
        { Convert8bppItem, &TFormLayer::Convert8bppItemClick },
        { Convert32bppItem, &TFormLayer::Convert32bppItemClick },
        { ConvertHalftoneItem, &TFormLayer::ConvertHalftoneItemClick },
        { ConvertAlphaItem, &TFormLayer::ConvertAlphaItemClick },
        { ConvertBrightItem, &TFormLayer::ConvertBrightItemClick },
        { EditRotateMirrorItem, &TFormLayer::EditRotateMirrorItemClick },
        { EditRotateUpsideItem, &TFormLayer::EditRotateUpsideItemClick },
        { EditRotateRightItem, &TFormLayer::EditRotateRightItemClick },
        { EditRotateLeftItem, &TFormLayer::EditRotateLeftItemClick },
        { EditRotate180Item, &TFormLayer::EditRotate180ItemClick },
        { EditRotateRadItem, &TFormLayer::EditRotateRadItemClick },
        { EditZoomItem, &TFormLayer::EditZoomItemClick },
        { EditExtendItem, &TFormLayer::EditExtendItemClick },
        { EditShrinkItem, &TFormLayer::EditShrinkItemClick },
        { LayerClippingItem, &TFormLayer::LayerClippingItemClick },
        { LayerMaskItem, &TFormLayer::LayerMaskItemClick },
        { LayerMaskNormalItem, &TFormLayer::LayerMaskNormalItemClick },
        { LayerMaskInverseItem, &TFormLayer::LayerMaskInverseItemClick },
        { EditFore2LayerItem, &TFormLayer::EditFore2LayerItemClick },
        { EditLayer2ForeItem, &TFormLayer::EditLayer2ForeItemClick },
        { PopupFore2Layer, &TFormLayer::PopupFore2LayerClick },
        { PopupLayer2Fore, &TFormLayer::PopupLayer2ForeClick },
    };
    for (const auto& [item, command] : commands)
        connect(item, &QAction::triggered, this, CommandRoad(this, command));
    // aboutToShow comes before the menu is drawn, so the items already have the right state when
    // the user sees them.
    connect(EditItem, &QMenu::aboutToShow, this, &TFormLayer::EditItemClick);
    connect(ConvertItem, &QMenu::aboutToShow, this, &TFormLayer::ConvertItemClick);
    connect(PopupMenu, &QMenu::aboutToShow, this, &TFormLayer::PopupMenuPopup);
}

void TFormLayer::AddLayerOf(TLayerKind kind)
{
    if (TMDIChild* window = ActiveDocumentWindow(m_main))
        Announce(m_main, LayerAdd(window->input, kind), window);
}

void TFormLayer::LayerAdd1ItemClick()
{
    AddLayerOf(TLayerKind::Bits1);
}

void TFormLayer::LayerAdd8ItemClick()
{
    AddLayerOf(TLayerKind::Bits8);
}

void TFormLayer::LayerAdd32ItemClick()
{
    AddLayerOf(TLayerKind::Bits32);
}

void TFormLayer::LayerAddVectorItemClick()
{
    AddLayerOf(TLayerKind::Vector);
}

void TFormLayer::LayerCopyItemClick()
{
    TMDIChild* window = ActiveDocumentWindow(m_main);
    if (!window)
        return;
    // A copy memory could not hold is not made; the user hears why.
    const CFirstRefusalScope refusal;
    // Declared outside the block so that it outlives the wait cursor, which is gone again before
    // the warning box opens.
    TChange change;
    {
        const WaitCursorScope wait;
        change = LayerCopy(window->input);
    }
    // Asked while the refusal scope above is still alive. The change is announced in either case.
    if (BufferRefusedInScope())
        WarnOutOfMemory(&m_main);
    Announce(m_main, change, window);
}

void TFormLayer::LayerRasterItemClick()
{
    TMDIChild* window = ActiveDocumentWindow(m_main);
    if (!window)
        return;
    TChange change;
    {
        // The block ends the wait cursor as soon as the command returns, before the change is
        // announced.
        const WaitCursorScope wait;
        change = LayerRasterize(window->input);
    }
    Announce(m_main, change, window);
}

void TFormLayer::LayerDeleteItemClick()
{
    TMDIChild* window = ActiveDocumentWindow(m_main);
    if (!window)
        return;
    // No inner block here, so the wait cursor also covers the announcement and goes when the
    // method returns.
    const WaitCursorScope wait;
    Announce(m_main, LayerDelete(window->input), window);
}

void TFormLayer::EditCombineItemClick()
{
    TMDIChild* window = ActiveDocumentWindow(m_main);
    if (!window)
        return;
    // Opened before the command starts, since BufferRefusedInScope below asks about refusals
    // within this scope.
    const CFirstRefusalScope refusal;
    TChange change;
    {
        const WaitCursorScope wait;
        change = LayerCombine(window->input);
    }
    if (BufferRefusedInScope())
        WarnOutOfMemory(&m_main);
    Announce(m_main, change, window);
}

} // namespace kiln
