#pragma once
#include "view/CViewHooks.h"

namespace kiln {

// The view's own overlays and previews as the frames call them: the grid,
// rulers, transform box and brush circle, and the filter, move and
// transform previews of the active layer drawn from the view's preview
// state. A document context hands its view one through CMangaView::hooks; it
// holds no state of its own.
class CViewOverlayHooks : public CViewHooks {
public:
    void DrawGrid(CMangaView& view, CImage32& target, const NRECT& area, bool viewDrag) override;
    void DrawSnapGuides(CMangaView& view, CImage32& target, const NRECT& area, bool viewDrag) override;
    void DrawCurveRuler(CMangaView& view, CImage32& target, const NRECT& area, bool viewDrag) override;
    void DrawRulers(CMangaView& view) override;
    // The document's snapping mode; 0 without a snapping state.
    int SnapMode(CMangaView& view) override;
    // The engine settings' selection-pen flag.
    bool SelectionPenMode(CMangaView& view) override;
    void DrawHandles(CMangaView& view, CImage32& target) override;
    void DrawBrushCircle(CMangaView& view, CImage32& target, int32_t x, int32_t y, double radius) override;
    bool FilterPreviewOn(CMangaView& view) override;
    bool MovePreviewOn(CMangaView& view) override;
    bool TransformPreviewOn(CMangaView& view) override;
    double TransformOffsetX(CMangaView& view) override;
    double TransformOffsetY(CMangaView& view) override;
    double MoveOffsetX(CMangaView& view) override;
    double MoveOffsetY(CMangaView& view) override;
    bool DrawFilterPreview(
        CMangaView& view, CImage32& target, const TBltInfo32& info, const TViewLayerPlace& place) override;
    void DrawLayerPreviews(
        CMangaView& view, CImage32& target, const TBltInfo32& info, const TViewLayerPlace& place) override;
};

} // namespace kiln
