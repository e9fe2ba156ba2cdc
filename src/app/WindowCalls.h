#pragma once
#include <cstdint>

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
    virtual void LayerRepaint() {}
    virtual void LayerUpdateLayerControls() {}
    virtual void LayerFormResize() {}
    virtual void LayerScrollToActiveLayer() {}
    virtual int32_t LayerHoverIndex() { return -1; }

    // Object panel (TFormObject).
    virtual void ObjectRepaint() {}
    virtual void ObjectFormResize() {}

    // Brush control panel (TFormBrushControl): the size thumb takes the
    // radius of the brush the tool state's stroke is drawn with, then
    // FormResize and ShowValueText(0).
    virtual void BrushControlShowBrushSize() {}

    // Colour panel (TFormColor).
    virtual void ColorRedraw() {}
    virtual void ColorSyncToForeground() {}

    // Navigator (TFormNavi).
    virtual void NaviDrawView() {}
    virtual void NaviFormResize() {}
    virtual void NaviUpdateButtons() {}

    // Snap panel (TFormAlign).
    virtual void AlignApplySnapMode() {}

    // Brush panel (TFormBrush).
    virtual void BrushFormResize() {}
    virtual void BrushRepaint() {}
    virtual void BrushSelectPageForTool() {}

    // Fill-object panel (TFormObjectFiller).
    virtual void FillerRedraw() {}
    virtual void FillerFormResize() {}

    // Tool panel (TFormToolbar) and tool options (TFormControl).
    virtual void ToolbarRedraw() {}
    virtual void ToolbarRefreshTool() {}
    virtual void ControlDrawPreviews() {}

    // Colour-range dialog (TFormSelectRange).
    virtual void SelectRangeBuildPreview() {}
    virtual void SelectRangeDrawPreview() {}

    // Document window (TMDIChild), its view and its input handler.
    virtual void RedrawDocument(TMDIChild&) {}
    virtual void DocumentFormResize(TMDIChild&) {}
    virtual bool IsTransformOpen(const TMDIChild&) { return false; }
    virtual void ApplyTransform(TMDIChild&) {}
    virtual void CancelTransform(TMDIChild&) {}
    // CMangaView::IsTransformModified; asked only while a transform is open.
    virtual bool IsTransformModified(const CMangaView&) { return false; }
    // CMangaView::DrawLayerPreview: the layer alone in the view's pop-up
    // preview, shown over the window.
    virtual void DrawLayerPreview(CMangaView&, TMDIChild& /*window*/, int32_t /*layer*/) {}
    // CMangaEvent::ResetKeyMode: the key history cleared, the key mode and
    // cursor derived again.
    virtual void ResetKeyMode(CMangaEvent&, TMDIChild& /*window*/) {}
};

// The installed set; the default one while none is installed.
WindowCalls& GetWindowCalls();
// Installs calls (null for the default); the caller keeps ownership.
void SetWindowCalls(WindowCalls* calls);

} // namespace kiln
