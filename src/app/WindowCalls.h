#pragma once
#include <cstdint>
#include <string>

#include "engine/RefreshFlags.h"

namespace kiln {

class CMangaView;
class TMDIChild;

// Questions and commands of panels, dialogs and the document window that
// are not in the program yet; their updates go through PanelNotifier
// instead. Each is named after the window operation it stands for; when
// that window lands, its call takes the place of the one here (PENDING.md
// lists them). The windows call the set of their services; the default set
// does nothing and answers as a program without those windows is: the
// layer panel points at no layer, no transform is open.
class WindowCalls {
public:
    virtual ~WindowCalls() = default;

    // Layer panel (TFormLayer): the row under the pointer (-1 for none),
    // the page preview of a work, and whether the pointer is over its list.
    virtual int32_t LayerHoverIndex() { return -1; }
    virtual bool LayerIsPagePreviewShown() { return false; }
    virtual bool LayerIsCursorInList() { return false; }
    virtual void LayerSetHoverIndex(int32_t /*index*/) { }
    // Whether the layer panel holds the pointer over its list.
    virtual bool LayerHovered() { return false; }

    // TFormBrush::ImportBrushScript: a ".bs" file opened imports the script.
    virtual void BrushImportBrushScript(const std::string& /*path*/) { }

    // Object panel (TFormObject): the property dialog of an object.
    virtual void ObjectShowObjectProperty(int32_t /*index*/) { }

    // The shortcut action of the tool options panel: its brush-redraw
    // slider steps.
    virtual void ControlStepBrushRedraw() { }
    // The key action of the main window's 50 ms timer: the selected objects
    // deleted (TFormObject::ObjectDeleteItemClick).
    virtual void ObjectDeleteSelected() { }

    // Document window (TMDIChild): its context menus and transform panel,
    // the save road and the document locks.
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
    virtual void UnlockDocument(TMDIChild&, const std::string& path);

    // The view (CMangaView).
    // CMangaView::IsTransformModified; asked only while a transform is open.
    virtual bool IsTransformModified(const CMangaView& view);
    // CMangaView::DrawLayerPreview: the layer alone in the view's pop-up
    // preview, shown over the window.
    virtual void DrawLayerPreview(CMangaView&, TMDIChild& /*window*/, int32_t /*layer*/) { }
};

} // namespace kiln
