#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/RefreshFlags.h"
#include "lists/ListDrop.h"

namespace kiln {

class IPanelText;

class CImage32;
class CMangaEngine;
class CMangaLayer;
class CMangaUndo;
class CMangaView;
class CViewScrollBar;
class CViewWindow;
class ViewImageBackend;

// What a press in the layer list asks the panel to do, because it needs an
// undo record with the panel's caption: toggle clipping (0), masking (1) or
// the link with the active layer (2) of the layer at index; -1 none.
struct TLayerListAction {
    int32_t index = -1;
    int32_t action = -1;
};

// The layer panel's list: one 50-pixel row per layer of the document behind
// the view it is given, the topmost layer first, drawn into an off-screen
// list image and copied below the panel's header. It keeps no copy of the
// document: every paint and hit test reads the layers afresh, so a call
// without a view (no document window) shows and hits nothing. Presses show
// and hide layers, make a layer active and start drags that reorder the
// layers as one undo step; clipping, masking and linking are reported back
// as a TLayerListAction. The icons are the panel's own (never freed here);
// a missing icon is not drawn.
class CMangaViewLayer {
public:
    // What the captions are written with; null: drawn without captions.
    // Not owned.
    IPanelText* captions = nullptr;

    static constexpr int32_t kRowHeight = 50;
    // Colour, grey, mono, vector, mask, inverse mask.
    static constexpr int kKindIcons = 6;
    static constexpr int kPinIcons = 2;
    // The eye cell's width, and where its link cell starts in the row.
    static constexpr int32_t kEyeWidth = 20;
    static constexpr int32_t kLinkTop = 38;

    // The pictures come from images (ViewImages.h; null: plain images).
    explicit CMangaViewLayer(ViewImageBackend* images = nullptr);
    ~CMangaViewLayer();
    CMangaViewLayer(const CMangaViewLayer&) = delete;
    CMangaViewLayer& operator=(const CMangaViewLayer&) = delete;

    // Also called whenever the panel switches tabs or lays itself out.
    void SetScrollBar(CViewScrollBar* scrollBar, int32_t headerHeight);
    // Indexes outside 0..5 (0..1 for the pins) are ignored.
    void SetKindIcon(const CImage32* image, int index);
    void SetPinIcon(const CImage32* image, int index);
    void SetDraftIcon(const CImage32* image) { draftIcon = image; }
    void SetLockIcon(const CImage32* image) { lockIcon = image; }

    // The list image to w x h and the bar to the view's layers; the scroll
    // offset is kept as far as the new range allows.
    void Resize(CViewWindow* window, CMangaView* view, int32_t width, int32_t height);
    // Every row into the list image, then the image onto the window at
    // (0, header height).
    void Paint(CViewWindow* window, CMangaView* view);

    // Presses and moves take list coordinates (the panel's header taken
    // off); the row is the one under the last move. Showing or hiding one
    // layer is not recorded, yet the page then differs from its file: the
    // press marks that in undo (which may be null).
    RefreshFlags MouseDown(CViewWindow* window, CMangaView* view, int32_t x, int32_t y, int32_t button,
        TLayerListAction& action, CMangaUndo* undo);
    RefreshFlags MouseMove(CMangaView* view, int32_t x, int32_t y);
    // A drag onto another row hands the move to drop.
    RefreshFlags MouseUp(CViewWindow* window, CMangaView* view, const TListDrop& drop);
    // The layer whose properties a double click asks for, or -1 (the eye
    // cells, where the click counts as one more press).
    int32_t DblClick(CViewWindow* window, CMangaView* view, CMangaUndo* undo);

    // The layer under the stored pointer, or -1; rowY receives the y inside
    // its row.
    int32_t LayerAtPointer(const CMangaView* view, int32_t* rowY = nullptr) const;
    // -1 no layer under the pointer, 0 on or left of its eye cell, 1 right.
    int32_t IsPastEyeCell(const CMangaView* view) const;
    int32_t GetDropIndex(const CMangaView* view) const;
    int32_t GetScrollPos() const;

    static bool IsLinkModifier();
    static bool IsMaskModifier();
    static bool IsClipModifier();
    static bool IsPlainClick();

    // The two lines of a row: the kind with its screen, blend mode and
    // opacity ("32bpp [正常] 100% "), and the name with the object count or
    // the tile memory.
    static std::string KindLine(const CMangaLayer& layer);
    static std::string NameLine(const CMangaLayer& layer);

    CViewScrollBar* scrollBar = nullptr;
    int32_t headerHeight = 0;
    std::unique_ptr<CImage32> picture;
    // The dragged row as it looked when the drag passed a drop place.
    std::unique_ptr<CImage32> secondPicture;
    bool pressed = false;
    int32_t pointerX = -1;
    int32_t pointerY = -1;
    int32_t pressX = 0;
    int32_t pressY = 0;
    int32_t dragSource = -1;
    bool doubleClickPending = false;
    int32_t hover = -1;
    std::array<const CImage32*, kKindIcons> kindIcons {};
    std::array<const CImage32*, kPinIcons> pinIcons {};
    const CImage32* draftIcon = nullptr;
    const CImage32* lockIcon = nullptr;

private:
    // The row of layer i into row (W x 50); whether the row is the drag's
    // source with a drop place, whose copy the drag then shows.
    void DrawRow(CImage32& row, const CMangaEngine& document, int32_t i, int32_t group, int32_t eyeHover,
        int32_t pointerLayer, int32_t pointerRowY) const;
    void DrawRowMarks(CImage32& row, const CMangaLayer& layer) const;
};

} // namespace kiln
