// The document compositor outside the view: one per-layer rule, written
// once over the target type, serves the plain-image twin (pickers, row and
// pixel caches) and the tiled twin (rasterising, printing, export), and the
// whole-page renderers run the tiled twin band by band.
#include "engine/CMangaEngine.h"

#include "engine/CMangaLayer.h"
#include "engine/CMangaVector.h"
#include "engine/EngineBusy.h"
#include "engine/TVectorRenderParam.h"
#include "image/COverlayImage.h"
#include "image/TBltInfo32.h"
#include "image/TBltInfo8.h"
#include "util/PixelTypes.h"
#include "util/Progress.h"

namespace kiln {

namespace {

constexpr int32_t kRenderBand = 256;
constexpr uint32_t kOpaqueWhite = 0xffffffffu;
constexpr uint32_t kOpaqueBlack = 0xff000000u;

// The drawing steps of the rule for each target type: the plain image and
// the tiled image take the blits of their own column.
int32_t TargetWidth(const CImage32& t)
{
    return t.width;
}
int32_t TargetWidth(const CImageTile32& t)
{
    return t.Width();
}
int32_t TargetHeight(const CImage32& t)
{
    return t.height;
}
int32_t TargetHeight(const CImageTile32& t)
{
    return t.Height();
}

void FillTarget(CImage32& t, uint32_t colour)
{
    t.Fill(colour);
}
// A transparent tiled base needs no tiles (absent tiles read as 0); any
// other fills the tiles already there again rather than making new ones.
void FillTarget(CImageTile32& t, uint32_t colour)
{
    if (colour == 0)
        t.FreeTiles();
    else
        t.Fill(colour);
}

void ResetGroup(CImage32& g, int32_t w, int32_t h)
{
    g.Resize(w, h);
    g.Fill(0);
}
void ResetGroup(CImageTile32& g, int32_t w, int32_t h)
{
    g.Resize(w, h);
}

void DrawTiles(CImage32& t, const TBltInfo32& info, int32_t x, int32_t y, const CImageTile32& s)
{
    s.BlendOnto(info, t, x, y);
}
void DrawTiles(CImage32& t, const TBltInfo32& info, int32_t x, int32_t y, const CImageTile8& s)
{
    s.BltToImage32(info, t, x, y);
}
void DrawTiles(CImage32& t, const TBltInfo32& info, int32_t x, int32_t y, const CImageTile1& s)
{
    s.BltToImage32(info, t, x, y);
}
// Blt, BltTile8All and BltTile1All, visiting only the tiles that hold
// something where the op allows.
template <class Source> void DrawTiles(CImageTile32& t, const TBltInfo32& info, int32_t x, int32_t y, const Source& s)
{
    t.CompositeTiles(info, x, y, s);
}
void DrawImage(CImage32& t, const TBltInfo32& info, int32_t x, int32_t y, const CImage32& s)
{
    t.Blt(&info, x, y, s);
}
void DrawImage(CImageTile32& t, const TBltInfo32& info, int32_t x, int32_t y, const CImage32& s)
{
    t.BltImage(info, x, y, s);
}
void DrawGroup(CImage32& t, const TBltInfo32& info, const CImage32& g)
{
    t.Blt(&info, 0, 0, g);
}
void DrawGroup(CImageTile32& t, const TBltInfo32& info, const CImageTile32& g)
{
    DrawTiles(t, info, 0, 0, g);
}

// The ink of an 8-bit or 1-bit layer after the colour switches.
uint32_t LayerColour(const CMangaLayer& layer, const TCompositeOption& option)
{
    uint32_t colour = layer.prop.color;
    if (option.monoLayerColors)
        colour = PixelLuminance(&colour) >= 128 ? kOpaqueWhite : kOpaqueBlack;
    if (option.blackLayerColors)
        colour = kOpaqueBlack;
    return colour;
}

// One layer's source drawn onto a target of either kind. The vector scratch
// is rendered already shifted by the band's (dx, dy), so it lands at the
// layer offset alone.
class LayerSource {
public:
    LayerSource(CMangaLayer& layer, const TCompositeOption& option, int32_t w, int32_t h, int32_t dx, int32_t dy)
        : m_layer(layer)
        , m_x(dx + layer.prop.ofsx)
        , m_y(dy + layer.prop.ofsy)
    {
        m_depth = layer.kind;
        // A screened 8-bit layer shows its dots, held in its 1-bit preview.
        if (m_depth == TLayerKind::Bits8 && layer.prop.halftoneType != 0 && !option.ignoreHalftone)
            m_depth = TLayerKind::Bits1;
        if (m_depth == TLayerKind::Vector)
            RenderScratch(w, h, dx, dy);
    }

    template <class Target> void Draw(Target& target, const TBltInfo32& info) const
    {
        switch (m_depth) {
        case TLayerKind::Bits32:
            DrawTiles(target, info, m_x, m_y, m_layer.pixels32);
            break;
        case TLayerKind::Bits8:
            DrawTiles(target, info, m_x, m_y, m_layer.pixels8);
            break;
        case TLayerKind::Bits1:
            DrawTiles(target, info, m_x, m_y, m_layer.pixels1);
            break;
        case TLayerKind::Vector:
            if (m_hasScratch)
                DrawImage(target, info, m_layer.prop.ofsx, m_layer.prop.ofsy, m_scratch);
            break;
        }
    }

private:
    void RenderScratch(int32_t w, int32_t h, int32_t dx, int32_t dy)
    {
        TVectorRenderParam param;
        param.offsetX = dx;
        param.offsetY = dy;
        param.antialias = m_layer.prop.aa;
        param.outputMode = true;
        for (int32_t i = 0; i < m_layer.vectors.objects.GetCount(); ++i) {
            CMangaVector& object = *m_layer.vectors.objects.Get(i);
            if (!object.prop.visible)
                continue;
            if (!m_hasScratch) {
                m_scratch.Resize(w, h);
                m_scratch.Fill(0);
                m_hasScratch = true;
            }
            object.Render(m_scratch, param);
        }
    }

    CMangaLayer& m_layer;
    int32_t m_x, m_y;
    TLayerKind m_depth;
    CImage32 m_scratch;
    bool m_hasScratch = false;
};

template <class Target>
void CompositeLayers(CMangaEngine& doc, Target& target, const TCompositeOption& option, int32_t band, int32_t dx)
{
    const int32_t w = TargetWidth(target), h = TargetHeight(target);
    const int32_t dy = -h * band;
    FillTarget(target, option.background);

    Target group;
    bool pending = false;
    bool started = false;
    TBltInfo32 groupInfo;
    groupInfo.destHasAlpha = 1;
    TBltInfo32 groupBase;
    groupBase.op = BltOp::NormalAlpha;
    groupBase.opacity = 255;
    groupBase.destHasAlpha = 1;

    const int32_t count = doc.GetLayerCount();
    for (int32_t i = 0; i < count; ++i) {
        CMangaLayer& layer = *doc.GetLayer(i);
        const TMangaLayerProp& prop = layer.prop;
        const bool base = layer.IsBase();
        if (base) {
            if (pending) {
                DrawGroup(target, groupInfo, group);
                pending = false;
            }
            started = doc.HasVisibleClipMembers(i);
            if (started) {
                ResetGroup(group, w, h);
                groupInfo.op = layer.GetBlendOpAlpha();
                groupInfo.opacity = prop.alpha;
                groupBase.paintColor = LayerColour(layer, option);
            }
        }
        const bool shown = prop.visible && (!prop.draft || option.includeDraft);
        if (shown) {
            TBltInfo32 info;
            info.op = layer.GetBlendOpAlpha();
            info.opacity = prop.alpha;
            info.paintColor = LayerColour(layer, option);
            const LayerSource source(layer, option, w, h, dx, dy);
            if (prop.clipping) {
                // Normal keeps the group's alpha: the layer shows only where
                // its base has some.
                info.op = layer.GetBlendOp();
                source.Draw(group, info);
            } else if (prop.masking) {
                TBltInfo32 mask;
                mask.op = prop.maskingType == 1 ? BltOp::EraseInverse : BltOp::Erase;
                mask.opacity = prop.alpha;
                source.Draw(group, mask);
            } else if (!started) {
                info.destHasAlpha = 1;
                source.Draw(target, info);
            } else {
                source.Draw(group, groupBase);
                pending = true;
            }
        }
        if (!base && pending && i == count - 1) {
            DrawGroup(target, groupInfo, group);
            pending = false;
        }
    }

    TBltInfo32 sideInfo;
    sideInfo.op = BltOp::NormalAlpha;
    for (int32_t i = 0; i < doc.GetSidePageImageCount(); ++i) {
        const COverlayImage& page = *doc.GetSidePageImage(i);
        DrawTiles(target, sideInfo, page.OffsetX() + dx, page.OffsetY() + dy, page.Image());
    }
}

// The band loop of both whole-page renderers: each band meeting the rows is
// composited, emptied of clear tiles and handed to store(band, top).
template <class Store>
bool RenderBands(CMangaEngine& doc, int32_t width, int32_t height, const TCompositeOption& option, int32_t first,
    int32_t count, ProgressCallback progress, Store store)
{
    if (IsEngineBusy())
        return false;
    SetEngineBusy(true);
    CImageTile32 band;
    band.Resize(width, kRenderBand);
    const int32_t bands = height / kRenderBand;
    for (int32_t i = 0; i <= bands; ++i) {
        ReportProgressCount(progress, i, bands);
        const int64_t top = int64_t { i } * kRenderBand;
        if (top + kRenderBand < first || top >= int64_t { first } + count)
            continue;
        doc.CompositeBandTiles(band, option, i, 0);
        band.FreeEmptyTilesInRect(0, 0, width, kRenderBand);
        store(band, static_cast<int32_t>(top));
    }
    SetEngineBusy(false);
    return true;
}

} // namespace

void CMangaEngine::CompositeBand(CImage32& target, const TCompositeOption& option, int32_t band, int32_t dx)
{
    CompositeLayers(*this, target, option, band, dx);
}

void CMangaEngine::CompositeBandTiles(CImageTile32& target, const TCompositeOption& option, int32_t band, int32_t dx)
{
    CompositeLayers(*this, target, option, band, dx);
}

bool CMangaEngine::RenderCombinedTiles32(
    CImageTile32& target, const TCompositeOption& option, int32_t first, int32_t count, ProgressCallback progress)
{
    // Or onto the empty target is a copy that makes no tile where the band
    // has none.
    TBltInfo32 merge;
    merge.op = BltOp::Or;
    return RenderBands(*this, target.Width(), target.Height(), option, first, count, progress,
        [&](const CImageTile32& band, int32_t top) {
            target.CompositeTiles(merge, 0, top, band);
            target.FreeEmptyTilesInRect(0, top, target.Width(), kRenderBand);
        });
}

bool CMangaEngine::RenderCombinedTiles8(
    CImageTile8& target, const TCompositeOption& option, int32_t first, int32_t count, ProgressCallback progress)
{
    TBltInfo8 ink;
    ink.op = BltOp::ToInk;
    return RenderBands(*this, target.Width(), target.Height(), option, first, count, progress,
        [&](const CImageTile32& band, int32_t top) {
            target.BltTile32All(ink, 0, top, band);
            target.FreeEmptyTilesInRect(0, top, target.Width(), kRenderBand);
        });
}

bool CMangaEngine::RenderBand(CImageTile32& target, int32_t band, const TCompositeOption& option)
{
    target.Resize(width, kRenderBand);
    CompositeBandTiles(target, option, band, 0);
    return int64_t { band } * kRenderBand <= height;
}

} // namespace kiln
