#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "image/CImage32.h"

namespace kiln {

class IPanelText;

class CBrushInfo;
class IBrushScriptHost;
class CViewScrollBar;
class CViewWindow;

// What a press or release on the brush list did: event 1 when the selection
// changed to index, 0 when nothing happened.
struct TBrushListEvent {
    int32_t event = 0;
    int32_t index = -1;
};

// The brush list of the brush window: the brushes of one group drawn as
// tiles (a size disc per 40 x 50 cell) or as 20-pixel rows with size and
// name, below the window's brush panel. It keeps the selected and hovered
// brush, hit-tests window points, moves a brush by a right-button drag and
// draws the selected brush's sample stroke for the preview box. The group
// belongs to the window; the view only points at it, and selected and
// hovered always stay -1 or inside it. Paint the tiles before hit-testing
// them: the hit test uses the columns and rows of the last paint.
class CMangaBrushListView {
public:
    // What the captions are written with; null: drawn without captions.
    // Not owned.
    IPanelText* captions = nullptr;

    static constexpr int32_t kTileWidth = 40;
    static constexpr int32_t kTileHeight = 50;
    static constexpr int32_t kRowHeight = 20;

    // A list whose program brushes preview without their scripts.
    CMangaBrushListView();
    // The previews of program brushes run their scripts through scripts,
    // which outlives the list.
    explicit CMangaBrushListView(IBrushScriptHost& scripts);

    // The window's bar (its position is the scroll offset), the y of the
    // list in the window and the group shown. Does not repaint.
    void Attach(CViewScrollBar* scrollBar, int32_t top, std::vector<CBrushInfo>* brushes);
    // 0 tiles, 1 list; other values are ignored.
    void SetViewMode(int32_t mode);
    int32_t GetViewMode() const { return viewMode; }
    // Both pictures to their new sizes, then the bar.
    TBrushListEvent Resize(int32_t listWidth, int32_t listHeight, int32_t previewWidth, int32_t previewHeight);
    void UpdateScrollBar();
    // Draws the mode's picture, washed pale with dim, onto the window at
    // (0, top).
    void Paint(CViewWindow* window, bool dim);
    void PaintTiles(CViewWindow* window, bool dim);
    void PaintList(CViewWindow* window, bool dim);
    // The brush under a window point, or -1.
    int32_t HitTest(int32_t x, int32_t y) const;

    // A left press on another brush selects it (event 1); a right press on
    // a brush arms a drag of it.
    TBrushListEvent MouseDown(int32_t x, int32_t y, bool right);
    TBrushListEvent MouseMove(int32_t x, int32_t y);
    // Ends a drag: the dragged brush moves to the hovered place (event 1
    // with its new index).
    TBrushListEvent MouseUp();
    // Clears the hover and selects index when it lies inside the group
    // (else nothing), without an event.
    void Select(int32_t index);
    void SetHover(int32_t index);
    // The selected brush's sample stroke, framed; white without a selection.
    // A program brush whose script ran out of the preview's budget is
    // stopped there, and the preview says so with kScriptStoppedText.
    void UpdatePreview();
    static constexpr const char* kScriptStoppedText = "脚本超出运行限额，已停止";
    void ResetPreviewSeed();
    int32_t GetScrollPos() const;

    // The colour of a brush type's marker.
    static uint32_t BrushTypeColor(uint8_t type);
    // The size read-out of a working radius: whole pixels above 99, else
    // tenths ("8.5", "15").
    static std::string SizeText(double radius);

    CViewScrollBar* scrollBar = nullptr;
    int32_t top = 0;
    int32_t viewMode = 0;
    bool previewOn = true;
    // Whether the last preview's script was stopped by its budget.
    bool previewScriptStopped = false;
    int32_t previewSeed;
    std::vector<CBrushInfo>* brushes = nullptr;
    CImage32 listImage;
    CImage32 previewImage;
    bool dragging = false;
    int32_t dragSource = -1;
    int32_t hovered = -1;
    int32_t selected = -1;
    int32_t columns = 0;
    int32_t rows = 0;

private:
    int32_t Count() const;
    void PaintTile(const CBrushInfo& brush, int32_t x, int32_t y);
    // Calls place(index, x, y) for each brush in tile order and sets
    // columns and rows.
    template <typename Place> void ForEachTile(Place place);
    void Finish(CViewWindow* window, bool dim);

    IBrushScriptHost& m_scripts;
};

} // namespace kiln
