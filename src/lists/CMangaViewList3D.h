#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace kiln {

class CImage32;
class CObject3D;
class CObjects3DList;
class CScene3D;
class CViewScrollBar;
class CViewWindow;
class IPanelText;
class ViewImageBackend;

// The scene editor's object list: one 40-pixel row per object of the
// scene's list, the last object at the top, with a visibility column, the
// kind's icon and size text, the name and the colour. Presses select (a
// camera row also moves the scene camera to its viewpoint), switch
// visibility and drag rows to another place in the list; a double click
// names the object whose properties the editor opens. It is no control of
// its own: the editor hands it pointer events in its client coordinates
// and it draws into its image, which it copies onto the window at its
// origin.
class CMangaViewList3D {
public:
    static constexpr int32_t kRowHeight = 40;
    static constexpr int32_t kEyeWidth = 20;
    static constexpr int kIconSlots = 6;

    // What the size texts and names are written with (the program hands
    // its panels' caption writer); null: drawn without them. Not owned.
    IPanelText* captions = nullptr;

    explicit CMangaViewList3D(ViewImageBackend* images = nullptr);
    ~CMangaViewList3D();
    CMangaViewList3D(const CMangaViewList3D&) = delete;
    CMangaViewList3D& operator=(const CMangaViewList3D&) = delete;

    // The bar's position is the number of pixels the list is scrolled.
    void SetScrollBar(CViewScrollBar* bar, int32_t top);
    // Slots 0 camera, 1 box, 2 plane, 3 roof, 4 stairway, 5 imported model;
    // others are ignored. Returns the slot.
    int SetKindIcon(const CImage32* icon, int slot);

    // The image to w x h, the bar to the rows, then pulled into range.
    void Resize(CViewWindow* window, int32_t w, int32_t h);
    // Draws the rows and copies the image onto the window at the origin.
    void Paint(CViewWindow* window);

    // x, y in the editor's client coordinates; button 0 left, 1 right,
    // 2 middle. The row comes from the last move.
    void MouseDown(CViewWindow* window, int32_t x, int32_t y, int button);
    void MouseMove(int32_t x, int32_t y);
    // The drop uses the last move's position.
    void MouseUp(CViewWindow* window, int32_t x, int32_t y, int button);
    // Sent before the press that comes with the double click: the object
    // whose properties to open, or -1 (the visibility column, where the
    // click counts as one more press).
    int32_t DblClick(CViewWindow* window);

    // The object of the row under the pointer, -1 for none.
    int32_t RowAt() const;
    // Where a row drag would drop, -1 for nowhere.
    int32_t DropRowAt() const;
    // The scroll bar's position (0 without one).
    int32_t ScrollOffset() const;

    // The row's two lines: "Box [100 x 100 x 100 cm]" and the name ("*" in
    // front of the default camera's).
    static std::string SizeText(const CObject3D& object);
    static std::string NameText(const CObject3D& object);
    // The icon slot of the object's kind; -1 for kinds without one.
    static int KindIconSlot(const CObject3D& object);

    CViewScrollBar* scrollBar = nullptr;
    // The listed objects and the scene whose camera a camera row moves;
    // not owned, set by the editor.
    CObjects3DList* objects = nullptr;
    CScene3D* scene = nullptr;
    // The top-left corner of the list in the editor's client area.
    int32_t originY = 0;
    int32_t originX = 0;
    std::unique_ptr<CImage32> image;
    int32_t pointerX = -1;
    int32_t pointerY = -1;
    int32_t pressX = 0;
    int32_t pressY = 0;
    int32_t dragSource = -1;
    bool swallowPress = false;
    int32_t hover = -1;
    std::array<const CImage32*, kIconSlots> icons {};

private:
    int32_t Count() const;
};

} // namespace kiln
