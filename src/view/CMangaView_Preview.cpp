// Filter preview: the visible part of the active layer, at the level the
// zoom shows, copied for a filter dialog to work on while the redraws show
// the copy in place of the layer.
#include "view/CMangaView.h"

#include <algorithm>
#include <cmath>

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/LayerLevel.h"
#include "image/TBltInfo1.h"
#include "image/TBltInfo32.h"
#include "image/TBltInfo8.h"
#include "view/LayerLevels.h"
#include "view/TViewPreviewState.h"

namespace kiln {

namespace {

// Margins for filters that read neighbouring pixels: document pixels added
// right and below the visible area, level pixels around the copy.
constexpr int32_t kRequestMargin = 128;
constexpr int32_t kCopyMargin = 32;

int32_t Trunc(double v)
{
    return static_cast<int32_t>(v);
}

// The visible rectangle r in level pixels of a layer at (ofsx, ofsy).
NRECT ToLevel(const NRECT& r, const CMangaLayer& layer, double s)
{
    return NRECT(Trunc((r.x - layer.prop.ofsx) * s), Trunc((r.y - layer.prop.ofsy) * s),
        Trunc((r.width + kRequestMargin) * s), Trunc((r.height + kRequestMargin) * s));
}

// The level image resized into the preview (which empties it) and the
// block r copied into the same place; empty rows allocate nothing.
template <class Tile, class Info> void CopyLevel(Tile& preview, const Tile& level, const NRECT& r)
{
    preview.Resize(level.Width(), level.Height());
    preview.FreeTiles();
    Info info;
    info.op = BltOp::Or;
    preview.Blt(info, r.x, r.y, level, r.x, r.y, r.width, r.height);
}

} // namespace

NRECT CMangaView::GetVisibleDocRect() const
{
    const DPoint p = m_info->ScreenToDocUnrotated(0, 0);
    int32_t x = Trunc(p.x), y = Trunc(p.y);
    const double inverse = 1.0 / m_info->Zoom();
    int32_t w = Trunc(m_windowBuffer->width * inverse), h = Trunc(m_windowBuffer->height * inverse);
    if (x < 0) {
        w += x;
        x = 0;
    }
    if (y < 0) {
        h += y;
        y = 0;
    }
    return NRECT(x, y, std::min(w, DocWidth()), std::min(h, DocHeight()));
}

NRECT CMangaView::GetPreviewRect()
{
    const CMangaEngine* document = Engine();
    const CMangaLayer* layer = document ? document->GetActiveLayer() : nullptr;
    if (!layer)
        return NRECT();
    double s = 1.0;
    const int level = DisplayLevel(m_info->Zoom(), s);
    const CMangaSelect* selection = document->GetActiveSelection();
    m_preview->previewSelection = selection ? MaskLevel(*selection, level) : nullptr;
    m_preview->previewScale = s;
    return ToLevel(GetVisibleDocRect(), *layer, s);
}

NRECT CMangaView::GetPreviewSelectionRect() const
{
    const CMangaEngine* document = Engine();
    const CMangaLayer* layer = document ? document->GetActiveLayer() : nullptr;
    if (!layer)
        return NRECT();
    double s = 1.0;
    DisplayLevel(m_info->Zoom(), s);
    NRECT r = GetVisibleDocRect();
    const CMangaSelect* selection = document->GetActiveSelection();
    if (selection && selection->mask.HasAnyTile()) {
        const NRECT visible = r;
        r.Intersect(visible, selection->mask.GetTileBounds());
    }
    return ToLevel(r, *layer, s);
}

NRECT CMangaView::GetPreviewFilterRect() const
{
    NRECT r = GetPreviewSelectionRect();
    if (r.IsNull())
        return r;
    int32_t left = r.x - kCopyMargin, top = r.y - kCopyMargin;
    const CMangaEngine* document = Engine();
    const CMangaLayer* layer = document->GetActiveLayer();
    const CMangaSelect* selection = document->GetActiveSelection();
    if (selection && selection->mask.HasAnyTile()) {
        double s = 1.0;
        DisplayLevel(m_info->Zoom(), s);
        const NRECT tiles = ToLevel(selection->mask.GetTileBounds(), *layer, s);
        left = std::max(left, std::min(tiles.x, r.x));
        top = std::max(top, std::min(tiles.y, r.y));
    }
    return NRECT(left, top, r.width + (r.x - left), r.height + (r.y - top));
}

void CMangaView::GetPreviewOrigin(int32_t& x, int32_t& y) const
{
    x = y = 0;
    const CMangaEngine* document = Engine();
    const CMangaLayer* layer = document ? document->GetActiveLayer() : nullptr;
    if (!layer)
        return;
    double s = 1.0;
    DisplayLevel(m_info->Zoom(), s);
    x = Trunc(layer->prop.ofsx * s);
    y = Trunc(layer->prop.ofsy * s);
}

void CMangaView::BeginPreview()
{
    TViewPreviewState& p = *m_preview;
    p.filterPreview = true;
    const CMangaEngine* document = Engine();
    const CMangaLayer* layer = document ? document->GetActiveLayer() : nullptr;
    if (!layer)
        return;
    NRECT r = GetPreviewRect();
    r.Inflate(kCopyMargin, kCopyMargin);
    double s = 1.0;
    const int level = DisplayLevel(m_info->Zoom(), s);
    const TLayerLevel source = LayerLevel(*layer, level, false);
    if (source.bits32)
        CopyLevel<CImageTile32, TBltInfo32>(p.preview32, *source.bits32, r);
    else if (source.bits8)
        CopyLevel<CImageTile8, TBltInfo8>(p.preview8, *source.bits8, r);
    else if (source.bits1)
        CopyLevel<CImageTile1, TBltInfo1>(p.preview1, *source.bits1, r);
}

void CMangaView::EndPreview()
{
    TViewPreviewState& p = *m_preview;
    p.filterPreview = false;
    p.preview32.FreeTiles();
    p.preview8.FreeTiles();
    p.preview1.FreeTiles();
}

} // namespace kiln
