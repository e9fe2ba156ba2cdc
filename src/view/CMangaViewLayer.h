#pragma once
#include <array>
#include <cstdint>
#include <memory>

namespace kiln {

class CImage32;
class CViewScrollBar;
class ViewImageBackend;

// The state behind the layer panel's list: its scroll bar and the height
// of the panel part above the list, the list pictures, the pointer, press,
// drag and hover state, and the icons the panel made from its own images
// (the view refers to them and never frees them). The painting and the
// mouse handling belong to the layer panel.
class CMangaViewLayer {
public:
    static constexpr int32_t kRowHeight = 50;
    // Colour, grey, mono, vector, mask, inverse mask.
    static constexpr int kKindIcons = 6;
    static constexpr int kPinIcons = 2;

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

    CViewScrollBar* scrollBar = nullptr;
    int32_t headerHeight = 0;
    std::unique_ptr<CImage32> picture;
    std::unique_ptr<CImage32> secondPicture;
    int32_t pressed = 0;
    int32_t pointerX = -1;
    int32_t pointerY = -1;
    int32_t pressX = 0;
    int32_t pressY = 0;
    int32_t dragging = 0;
    int32_t dragSource = -1;
    bool doubleClickPending = false;
    int32_t hover = -1;
    std::array<const CImage32*, kKindIcons> kindIcons {};
    std::array<const CImage32*, kPinIcons> pinIcons {};
    const CImage32* draftIcon = nullptr;
    const CImage32* lockIcon = nullptr;
};

} // namespace kiln
