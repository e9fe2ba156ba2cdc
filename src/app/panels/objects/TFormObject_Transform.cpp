// The object panel's transform and selection menus and its pop-up of
// screen rulings: move, mirror and scale the selected objects of the
// active vector layer, select all or the inverse, set the line count of the
// halftone screen.
#include "app/panels/objects/TFormObject.h"
#include "app/shell/CommandRoad.h"

#include "app/document/TMDIChild.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "commands/EditLayerFlip.h"
#include "commands/EditMove.h"
#include "commands/objects/VectorObjectEdits.h"
#include "dialogs/TFormMove.h"
#include "dialogs/TFormZoom.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaVector.h"
#include "platform/Cursor.h"

#include <QAction>
#include <QMenu>

namespace kiln {

namespace {

// The halftone screen can be set with no document open; its resolution then comes from here.
constexpr int32_t kDpiWithoutDocument = 600;

} // namespace

void TFormObject::ObjectMoveItemClick()
{
    TMDIChild* window = ActiveDocumentWindow(m_main);
    auto* dialog = qobject_cast<TFormMove*>(m_main.FindForm("FormMove"));
    if (!window || !window->engine || !dialog)
        return;
    CMangaEngine& document = *window->engine;
    double dx = 0.0, dy = 0.0;
    if (!dialog->Execute(document.GetDPI(), dx, dy))
        return;
    // The distances reach the command by way of the active layer and not as arguments, so they
    // have to be stored before the edit below is called.
    if (CMangaLayer* layer = document.GetActiveLayer())
        layer->SetMove(dx, dy);
    // The window is laid out even when nothing moved.
    Announce(m_main, LaidOut(EditMoveAndResetOffsets(window->input, false)), window);
}

void TFormObject::ObjectCenterItemClick()
{
    TMDIChild* window = ActiveDocumentWindow(m_main);
    if (!window || !window->engine)
        return;
    Announce(m_main, LaidOut(EditCenterVectors(window->input)), window);
}

// Shared by both mirror commands, which differ only in the layer function passed on and in the
// caption. An empty change returns early, without a layout or an announcement.
void TFormObject::FlipObjects(TChange (*flip)(TEditContext&), const char* caption)
{
    TMDIChild* window = ActiveDocumentWindow(m_main);
    if (!window || !window->engine)
        return;
    TChange change = FlipVectorObjects(window->input, flip, caption);
    if (change.Empty())
        return;
    change.relayout = true;
    Announce(m_main, change, window);
}

void TFormObject::ObjectMirrorItemClick()
{
    FlipObjects(EditLayerMirror, "Vector Mirror");
}

void TFormObject::ObjectUpsideItemClick()
{
    FlipObjects(EditLayerUpsideDown, "Vector UpsideDown");
}

void TFormObject::ZoomObjects(bool fixedPosition)
{
    TMDIChild* window = ActiveDocumentWindow(m_main);
    auto* dialog = qobject_cast<TFormZoom*>(m_main.FindForm("FormZoom"));
    // The dialog stands last in the condition, so it opens only when there is a document to scale.
    // The fixedPosition choice goes to the dialog and again to the command, which keeps the two in
    // agreement.
    if (!window || !window->engine || !dialog || !dialog->Execute(fixedPosition))
        return;
    // Either factor may be missing even after OK, and both are needed before they are
    // dereferenced.
    const std::optional<double> sx = dialog->FactorX();
    const std::optional<double> sy = dialog->FactorY();
    if (!sx || !sy)
        return;
    TChange change = ScaleVectorObjects(window->input, *sx, *sy, fixedPosition);
    if (change.Empty())
        return;
    change.relayout = true;
    Announce(m_main, change, window);
}

// Runs each time the selection submenu is about to open. Both items are switched off first, so
// they stay off when there is no vector list to work on.
void TFormObject::SelectItemClick()
{
    Offer("SelectAllItem", false);
    Offer("SelectInverseItem", false);
    const auto* list = GetVectorList();
    if (!list)
        return;
    // With 2 of 5 objects selected both items are offered; with 5 of 5 they are not. An empty list
    // compares 0 with 0 and leaves them off too.
    const bool some = list->CountSelected() != list->objects.GetCount();
    Offer("SelectAllItem", some);
    Offer("SelectInverseItem", some);
}

void TFormObject::SelectAllItemClick()
{
    ChangeSelection([](class_array2<CMangaVector, 1024>& list) {
        for (int32_t i = 0; i < list.flags.GetCount(); ++i)
            list.flags.SetAt(i, true);
    });
}

void TFormObject::SelectInverseItemClick()
{
    ChangeSelection([](class_array2<CMangaVector, 1024>& list) {
        // Each flag is read and written at its own index, so one pass is enough: on, off, off
        // becomes off, on, on.
        for (int32_t i = 0; i < list.flags.GetCount(); ++i)
            list.flags.SetAt(i, !list.IsSelected(i));
        // The inversion can deselect the current object, so the list brings its current entry up
        // to date once all flags are final.
        list.UpdateCurrent();
    });
}

// The callback works directly on the list, not through an edit command with a caption as the move
// and scale commands do. The document window and this panel are both refreshed afterwards, since
// each shows the selection.
void TFormObject::ChangeSelection(const std::function<void(class_array2<CMangaVector, 1024>&)>& change)
{
    TMDIChild* window = ActiveDocumentWindow(m_main);
    auto* list = GetVectorList();
    if (!window || !list)
        return;
    change(*list);
    window->FormResize();
    FormResize();
}

void TFormObject::SetHalftoneLines(int32_t lines)
{
    const TMDIChild* window = ActiveDocumentWindow(m_main);
    const int32_t dpi = window && window->engine ? window->engine->GetDPI() : kDpiWithoutDocument;
    {
        const WaitCursorScope wait;
        // The dither settings belong to the system object and not to a document, so the new screen
        // is not tied to the page that supplied the resolution.
        CDither& dither = m_main.system->dither;
        dither.SetScreen(lines, dpi);
        dither.SetStyle(0);
        Repaint();
    }
}

void TFormObject::ConnectTransformItems()
{
    SetItemCommand("ObjectMoveItem", [this] { ObjectMoveItemClick(); });
    SetItemCommand("ObjectCenterItem", [this] { ObjectCenterItemClick(); });
    SetItemCommand("ObjectMirrorItem", [this] { ObjectMirrorItemClick(); });
    SetItemCommand("ObjectUpsideItem", [this] { ObjectUpsideItemClick(); });
    SetItemCommand("ObjectZoomItem", [this] { ZoomObjects(false); });
    SetItemCommand("ObjectZoomFixedItem", [this] { ZoomObjects(true); });
    SetItemCommand("SelectAllItem", [this] { SelectAllItemClick(); });
    SetItemCommand("SelectInverseItem", [this] { SelectInverseItemClick(); });
    connect(SelectItem, &QMenu::aboutToShow, this, &TFormObject::SelectItemClick);
    for (size_t i = 0; i < rulingItems.size(); ++i) {
        // The items run downwards in steps of ten: index 0 gives 80 lines, index 1 gives 70 and
        // index 7 gives 10. The order of rulingItems therefore has to match the menu, and a ninth
        // item would come out as 0. The number is captured by value because the handler runs long
        // after the loop.
        const int32_t lines = 80 - 10 * static_cast<int32_t>(i);
        connect(rulingItems[i], &QAction::triggered, this, CommandRoad([this, lines] { SetHalftoneLines(lines); }));
    }
}

} // namespace kiln
