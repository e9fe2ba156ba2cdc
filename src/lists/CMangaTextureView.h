#pragma once
#include <cstdint>
#include <vector>

#include "image/CImage32.h"
#include "lists/ListGrid.h"

namespace kiln {

class IPanelText;

class CTextureInfo;
class CViewScrollBar;
class CViewWindow;

// What a press on the pattern list did: event 1 when the selection changed
// to index, 2 when the selected pattern was pressed again (the window then
// pastes it), 0 when nothing happened.
struct TPatternListEvent {
    int32_t event = 0;
    int32_t index = 0;
};

// The pattern list of the brush window: the patterns of the shown group as
// 50 x 50 thumbnails (normal), 25-pixel rows with both icons and the file
// name (list) or 25 x 25 loop icons (catalogue), drawn at an origin in the
// window. It keeps the selected and hovered pattern and draws the selected
// one repeated for the preview box. The patterns belong to the window; the
// view only points at them. Paint a grid mode before hit-testing it: the
// hit test uses the columns and rows of the last paint.
class CMangaTextureView {
public:
    // What the captions are written with; null: drawn without captions.
    // Not owned.
    IPanelText* captions = nullptr;

    static constexpr int32_t kThumbCell = 50;
    static constexpr int32_t kIconCell = 25;
    static constexpr int32_t kRowHeight = 25;

    CMangaTextureView();

    void Attach(CViewScrollBar* scrollBar, int32_t originX, int32_t originY, std::vector<CTextureInfo>* entries);
    // 0 normal, 1 list, 2 catalogue; other values are ignored.
    void SetViewMode(int32_t mode);
    int32_t GetViewMode() const { return viewMode; }
    // Both pictures to their new sizes, the preview redrawn, then the bar.
    TPatternListEvent Resize(int32_t listWidth, int32_t listHeight, int32_t previewWidth, int32_t previewHeight);
    // Draws the mode's picture onto the window at the origin.
    void Paint(CViewWindow* window);
    void PaintNormal(CViewWindow* window);
    void PaintList(CViewWindow* window);
    void PaintCatalogue(CViewWindow* window);
    void UpdateScrollBar();
    // Selects index inside the entries, else nothing; clears the hover.
    void Select(int32_t index);
    // -1 clears the hover, an entry's index sets it; others are ignored.
    void SetHover(int32_t index);
    // The entry under a window point, or -1.
    int32_t HitTest(int32_t x, int32_t y) const;
    TPatternListEvent MouseDown(int32_t x, int32_t y, bool right);
    TPatternListEvent MouseMove(int32_t x, int32_t y);
    // A release never reorders the patterns.
    TPatternListEvent DropEntry() { return {}; }
    // The selected pattern's loop picture repeated over the preview, framed;
    // the checkerboard without one.
    void DrawPreview();
    int32_t GetScrollPos() const;

    CViewScrollBar* scrollBar = nullptr;
    int32_t viewMode = 0;
    int32_t originX = 0;
    int32_t originY = 0;
    std::vector<CTextureInfo>* entries = nullptr;
    CImage32 listImage;
    CImage32 previewImage;
    int32_t cursorX = 0;
    int32_t cursorY = 0;
    int32_t hovered = -1;
    int32_t selected = -1;
    int32_t columns = 0;
    int32_t rows = 0;

private:
    int32_t Count() const;
    // The grid modes: cells of side, each drawn by cell(entry, x, y), then
    // the hover and selection frames.
    template <class Cell> void PaintGrid(CViewWindow* window, int32_t side, Cell cell);
    void Finish(CViewWindow* window);
};

} // namespace kiln
