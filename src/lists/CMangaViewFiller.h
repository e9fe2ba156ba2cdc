#pragma once
#include <cstdint>
#include <memory>

#include "engine/RefreshFlags.h"
#include "lists/ListDrop.h"

namespace kiln {

class IPanelText;

class CFiller;
class CImage32;
class CMangaUndo;
class CMangaView;
class CViewScrollBar;
class CViewWindow;
class ViewImageBackend;

// The fill-layer list of the object filler panel: one 40-pixel row per fill
// layer of the active vector object's filler, the topmost layer first, with
// its visibility box, its icon and two caption lines. A left press selects
// a row (a press on its box also shows or hides the fill layer), and a drag
// onto another row moves the layer there as one undoable step. The panel
// owns the view and passes the filler it shows on every call (null when the
// active object has none); the scroll bar is the panel's.
class CMangaViewFiller {
public:
    // What the captions are written with; null: drawn without captions.
    // Not owned.
    IPanelText* captions = nullptr;

    static constexpr int32_t kRowHeight = 40;
    // Presses left of this x hit the visibility box.
    static constexpr int32_t kBoxWidth = 20;

    // The picture comes from images (ViewImages.h; null: a plain image).
    explicit CMangaViewFiller(CViewScrollBar* scrollBar, ViewImageBackend* images = nullptr);
    ~CMangaViewFiller();
    CMangaViewFiller(const CMangaViewFiller&) = delete;
    CMangaViewFiller& operator=(const CMangaViewFiller&) = delete;

    // Resizes the picture, sets up the bar for the filler's rows and
    // repaints.
    void SetSize(CViewWindow* window, const CFiller* filler, int32_t width, int32_t height);
    void Paint(CViewWindow* window, const CFiller* filler);
    // The fill index under the pointer, or -1.
    int32_t RowAt(const CFiller* filler) const;

    RefreshFlags MouseDown(
        CViewWindow* window, CMangaView* view, CFiller* filler, int32_t x, int32_t y, bool left, CMangaUndo* undo);
    RefreshFlags MouseMove(CViewWindow* window, const CFiller* filler, int32_t x, int32_t y);
    // A drag onto another row hands the move to drop.
    RefreshFlags MouseUp(CViewWindow* window, CMangaView* view, CFiller* filler, const TListDrop& drop);
    // The fill index double-clicked (for its settings), or -1 on the box or
    // off the rows; the press that follows does nothing.
    int32_t DoubleClick(CViewWindow* window, const CFiller* filler);

    int32_t DragSource() const { return m_dragSource; }
    const CImage32& Picture() const { return *m_picture; }

private:
    int32_t ScrollPosition() const;
    // The fill layer, visibility and icons of one row into the row image.
    void DrawRow(CImage32& row, const CFiller& filler, int32_t index, bool current, bool target) const;

    int32_t m_pointerX = 0;
    int32_t m_pointerY = 0;
    int32_t m_pressX = 0;
    int32_t m_pressY = 0;
    int32_t m_dragSource = -1;
    bool m_doubleClickPending = false;
    CViewScrollBar* m_scrollBar;
    std::unique_ptr<CImage32> m_picture;
};

} // namespace kiln
