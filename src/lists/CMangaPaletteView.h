#pragma once
#include <cstdint>

#include "image/CImage32.h"
#include "lists/CMangaPalette.h"

namespace kiln {

class CViewScrollBar;

// What a press or release on the palette grid asks of its window: kind 0
// nothing, 1 select the entry selectIndex, 2 take the entry backIndex as
// the background colour.
struct TPaletteViewEvent {
    int kind = 0;
    int selectIndex = -1;
    int backIndex = -1;
};

// The palette window's swatch grid: one 14 x 14 cell per entry of the
// group shown, filled row by row, its 12 x 12 swatch one pixel inside.
// It draws into its own image, which the window shows at (0, top), and
// turns window points into entries. A right-button drag moves an entry to
// the place it is dropped on; a drop on itself asks for the background
// colour. The group and the scroll bar are the window's.
class CMangaPaletteView {
public:
    static constexpr int32_t kCell = 14;

    void Attach(CViewScrollBar* bar, int32_t top, TPaletteGroup* group);
    // Draws the grid into image and counts its columns and rows.
    void Paint();
    // The entry under the window point, or -1.
    int HitTest(int32_t x, int32_t y) const;
    TPaletteViewEvent MouseDown(int32_t x, int32_t y, bool right);
    // Follows the pointer with the hover mark; never an event.
    TPaletteViewEvent MouseMove(int32_t x, int32_t y);
    TPaletteViewEvent MouseUp();
    // The grid area's size; the scroll bar then covers its rows.
    void Resize(int32_t width, int32_t height);
    void SetSelected(int index) { selected = index; }
    void SetHover(int index) { hover = index; }
    void ClearMarks();
    // The first entry whose colour equals colour in all 32 bits becomes
    // selected; without one the selection stays.
    void SelectColor(uint32_t colour);
    void DeleteSelected();
    bool HasSelection() const { return GetSelectedEntry() != nullptr; }
    const CMangaPalette* GetSelectedEntry() const { return Entry(selected); }
    const CMangaPalette* GetHoverEntry() const { return Entry(hover); }
    int32_t GetScrollPos() const;

    CViewScrollBar* scrollBar = nullptr;
    int32_t top = 0;
    TPaletteGroup* group = nullptr;
    CImage32 image;
    bool dragging = false;
    int dragSource = -1;
    int hover = -1;
    int selected = -1;
    int columns = 0;
    int rows = 1;

private:
    const CMangaPalette* Entry(int index) const;
    int Count() const { return group ? static_cast<int>(group->size()) : 0; }
};

} // namespace kiln
