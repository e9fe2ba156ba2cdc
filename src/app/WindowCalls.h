#pragma once
#include <cstdint>
#include <string>

#include "engine/RefreshFlags.h"

namespace kiln {

class CMangaEvent;
class CMangaView;
class TMDIChild;

// Operations of panels, dialogs and the document window that the main
// window calls before their windows are in the program. Each is named after
// the window operation it stands for; when that window lands, its call
// takes the place of the one here (PENDING.md lists them). The main window
// calls the installed set; the default set does nothing and answers as a
// program without those windows is: the layer panel points at no layer, no
// transform is open.
class WindowCalls {
public:
    virtual ~WindowCalls() = default;

    // Layer panel (TFormLayer). The hover index is the row under the
    // pointer, -1 for none.
    virtual void LayerRepaint() { }
    virtual void LayerUpdateLayerControls() { }
    virtual void LayerFormResize() { }
    virtual void LayerScrollToActiveLayer() { }
    virtual int32_t LayerHoverIndex() { return -1; }

    // Object panel (TFormObject).
    virtual void ObjectRepaint() { }
    virtual void ObjectFormResize() { }

    // Brush control panel (TFormBrushControl): the size thumb takes the
    // radius of the brush the tool state's stroke is drawn with, then
    // FormResize and ShowValueText(0).
    virtual void BrushControlShowBrushSize() { }

    // Colour panel (TFormColor).
    virtual void ColorRedraw() { }
    virtual void ColorSyncToForeground() { }

    // Navigator (TFormNavi).
    virtual void NaviDrawView() { }
    virtual void NaviFormResize() { }
    virtual void NaviUpdateButtons() { }

    // Snap panel (TFormAlign).
    virtual void AlignApplySnapMode() { }

    // Brush panel (TFormBrush).
    virtual void BrushFormResize() { }
    virtual void BrushRepaint() { }
    virtual void BrushSelectPageForTool() { }

    // TFormBrush::ImportBrushScript: a ".bs" file opened imports the script.
    virtual void BrushImportBrushScript(const std::string& /*path*/) { }

    // Fill-object panel (TFormObjectFiller).
    virtual void FillerRedraw() { }
    virtual void FillerFormResize() { }

    // Tool panel (TFormToolbar) and tool options (TFormControl).
    virtual void ToolbarRedraw() { }
    virtual void ToolbarRefreshTool() { }
    virtual void ControlDrawPreviews() { }

    // Colour-range dialog (TFormSelectRange).
    virtual void SelectRangeBuildPreview() { }
    virtual void SelectRangeDrawPreview() { }

    // Navigator (TFormNavi), further: the frame time of a view drag in
    // milliseconds, and clearing its status read-out.
    virtual void NaviShowFrameTime(uint32_t /*ms*/) { }
    virtual void NaviClearStatus() { }

    // Layer panel (TFormLayer), further: the page preview of a work, and
    // whether the pointer is over its list.
    virtual bool LayerIsPagePreviewShown() { return false; }
    virtual void LayerHidePagePreview() { }
    virtual bool LayerIsCursorInList() { return false; }
    virtual void LayerSetHoverIndex(int32_t /*index*/) { }
    // Whether the layer (object) panel holds the pointer over its list.
    virtual bool LayerHovered() { return false; }
    virtual bool ObjectHovered() { return false; }

    // Object panel (TFormObject), further: a new text object at a canvas
    // point, the property dialog of an object.
    virtual void ObjectAddTextObject(int32_t /*x*/, int32_t /*y*/) { }
    virtual void ObjectShowObjectProperty(int32_t /*index*/) { }

    // Main window: the shortcut actions of the keys held.
    virtual void ProcessShortcutActions() { }
    // The key actions of the main window's 50 ms timer: the selection
    // filled with the foreground colour (EditFillSelectedFore), the brush
    // panel's pattern pasted (TFormBrush::PastePattern), the selection
    // cleared (EditClearSelected) and the selected objects deleted
    // (TFormObject::ObjectDeleteItemClick).
    virtual RefreshFlags EditFillSelectedFore(TMDIChild&) { return 0; }
    virtual void BrushPastePattern() { }
    virtual RefreshFlags EditClearSelected(TMDIChild&) { return 0; }
    virtual void ObjectDeleteSelected() { }
    // The layer panel's memory read-out (TFormLayer::UpdateMemoryStatus)
    // and the object panel's status text.
    virtual void LayerUpdateMemoryStatus() { }
    virtual void ObjectSetStatusText(const std::string& /*text*/) { }

    // Document window (TMDIChild): its context menus and transform panel,
    // the save road, the document locks and the open work.
    // Decides on and shows a context menu at the screen point.
    virtual void DocumentContextMenu(TMDIChild&, int32_t /*screenX*/, int32_t /*screenY*/) { }
    virtual bool IsTransformOpen(const TMDIChild&) { return false; }
    virtual void ApplyTransform(TMDIChild&) { }
    virtual void CancelTransform(TMDIChild&) { }
    // SaveDocumentAsInOwnFolder and SaveDocumentInPlace: true when saved;
    // they show their own messages. By default the main window's save road
    // (SaveDocument.h) and its document locks.
    virtual bool SaveDocumentAsInOwnFolder(TMDIChild&);
    virtual bool SaveDocumentInPlace(TMDIChild&, const std::string& path, bool addToRecent);
    virtual void UnlockDocument(const std::string& path);
    // Whether the open work (shown in the layer panel's tabs) has a page
    // with this path.
    virtual bool IsOpenWorkPage(const std::string& /*path*/) { return false; }
    // TFormLayer::RefreshSavedPage: the open work's page saved at this path
    // reloads its thumbnail.
    virtual void LayerRefreshSavedPage(const std::string& /*path*/) { }

    // The view (CMangaView).
    // CMangaView::IsTransformModified; asked only while a transform is open.
    virtual bool IsTransformModified(const CMangaView& view);
    // CMangaView::DrawLayerPreview: the layer alone in the view's pop-up
    // preview, shown over the window.
    virtual void DrawLayerPreview(CMangaView&, TMDIChild& /*window*/, int32_t /*layer*/) { }

    // The input handler (CMangaEvent): the release and double-click
    // dispatch, each answering a refresh mask. Until the handler's own
    // release dispatch is in, the release runs its stroke step: a brush
    // stroke ends and is committed with its undo record.
    virtual RefreshFlags InputMouseUp(CMangaEvent& input, TMDIChild&, uint8_t button, int32_t x, int32_t y);
    virtual RefreshFlags InputDoubleClick(CMangaEvent&, TMDIChild&) { return 0; }
};

// The installed set; the default one while none is installed.
WindowCalls& GetWindowCalls();
// Installs calls (null for the default); the caller keeps ownership.
void SetWindowCalls(WindowCalls* calls);

} // namespace kiln
