#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/RefreshFlags.h"
#include "image/class_array.h"
#include "lists/ListDrop.h"

namespace kiln {

class IPanelText;

class CDither;
class CImage32;
class CMangaLayer;
class CMangaUndo;
class CMangaVector;
class CMangaView;
class CViewScrollBar;
class CViewWindow;
class ViewImageBackend;

using CMangaVectorList = class_array2<CMangaVector, 1024>;

// The object panel's client area: for a vector layer one 40-pixel row per
// object, the topmost object first, where presses select objects, switch
// their visibility and drag them to another place in the stack; for a
// raster layer the layer's histograms and screen (PaintLayerInfo); without
// a page plain grey. Like the layer list it keeps no copy of the page:
// every paint and hit test looks the active layer up again, so an undo or
// a layer switch needs only a repaint. A page without layers counts as no
// page. The kind icons are the panel's own; a missing one is not drawn.
class CMangaViewObject {
public:
    // What the captions are written with; null: drawn without captions.
    // Not owned.
    IPanelText* captions = nullptr;

    static constexpr int32_t kRowHeight = 40;
    static constexpr int32_t kEyeWidth = 20;
    static constexpr int kIconSlots = 11;
    // The raster information boxes.
    static constexpr int32_t kBoxHeight = 70;

    explicit CMangaViewObject(ViewImageBackend* images = nullptr);
    ~CMangaViewObject();
    CMangaViewObject(const CMangaViewObject&) = delete;
    CMangaViewObject& operator=(const CMangaViewObject&) = delete;

    void SetScrollBar(CViewScrollBar* bar) { scrollBar = bar; }
    int32_t GetScrollPosition() const;
    // Slots: 0 text, 1 rectangle, 2 polygon, 3 ellipse, 4 image, 5 pen
    // stroke, 6 polygonal frame, 7 polyline, 8 comic guide, 9 3D scene,
    // 10 rectangular frame; others are ignored.
    void SetIcon(const CImage32* icon, int slot);

    // The image to w x h, the bar to the layer's rows and to the scroll
    // position the active layer keeps, then a paint.
    void Resize(CViewWindow* window, CMangaView* view, int32_t width, int32_t height);
    // Paints and copies the image onto the window; mode -1 no page, 0 a
    // raster layer, 1 a vector layer.
    void Paint(CViewWindow* window, CMangaView* view, int32_t& mode);

    // The row comes from the last move, the eye column from the press's x.
    // A visibility switch is not recorded, yet the page then differs from
    // its file: the press marks that in undo (which may be null).
    RefreshFlags MouseDown(CViewWindow* window, CMangaView* view, CMangaUndo* undo, int32_t x, int32_t y);
    RefreshFlags MouseMove(CViewWindow* window, CMangaView* view, int32_t x, int32_t y);
    // The drop uses the last move's position; drop moves the object.
    RefreshFlags MouseUp(CViewWindow* window, CMangaView* view, const TListDrop& drop);
    // The object whose properties a double click asks for, or -1 (the eye
    // column, where the click counts as one more press).
    int32_t DblClick(CViewWindow* window, CMangaView* view, CMangaUndo* undo);

    int32_t ObjectAt(const CMangaVectorList* list) const;
    int32_t DropTarget(const CMangaVectorList* list) const;
    void PaintVectorList(const CMangaVectorList& list);
    void PaintLayerInfo(const CMangaLayer& layer, const CDither& dither);

    // The row's two lines: "多边形 [5 顶点]" and the name with " (AA)".
    static std::string KindLabel(const CMangaVector& object);
    static std::string NameLabel(const CMangaVector& object);
    // The titles of the 1-bit box ("二值化设置 (60L)" for a screen) and of
    // the 8-bit screen box ("半调网屏 / 无").
    static std::string BinarisationTitle(const CDither& dither);
    static std::string HalftoneTitle(const CMangaLayer& layer);
    // The icon slot of a kind; -1 for kinds without one.
    static int IconSlot(const CMangaVector& object);

    bool pressed = false;
    int32_t mouseX = -1;
    int32_t mouseY = -1;
    int32_t pressX = 0;
    int32_t pressY = 0;
    int32_t dragIndex = -1;
    bool swallowPress = false;
    int32_t hoverIndex = -1;
    int32_t hoverBox32 = -1;
    int32_t hoverBox8 = -1;
    int32_t hoverBox1 = -1;
    CViewScrollBar* scrollBar = nullptr;
    std::unique_ptr<CImage32> image;
    std::array<const CImage32*, kIconSlots> icons {};

private:
    void DrawRow(CImage32& row, const CMangaVectorList& list, int32_t i, int32_t pointerObject, int32_t column,
        bool dragArmed) const;
    void Blit(CViewWindow* window) const;
};

// A grey ramp over (x, y, w, h) of image, white at (x, y) to black at
// (x + w, h) (the end's y is h itself, so (0, 0, w, h) runs along the
// diagonal), screened by the layer's halftone cells when it has a halftone.
void DrawHalftoneRamp(CImage32& image, int32_t x, int32_t y, int32_t w, int32_t h, const CMangaLayer& layer);

} // namespace kiln
