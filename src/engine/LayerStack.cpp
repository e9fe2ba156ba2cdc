// The group rule is walked once (WalkStack); two painters put the pixels
// down: one into a plain image at any level and placement, one into a
// tiled page band at level 0.
#include "engine/LayerStack.h"

#include <algorithm>
#include <cmath>

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaVector.h"
#include "engine/LayerLevel.h"
#include "engine/TVectorRenderParam.h"
#include "image/CBltTable.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "image/COverlayImage.h"
#include "util/PixelTypes.h"
#include "util/SafeTrunc.h"

namespace kiln {

namespace {

constexpr uint32_t kOpaqueWhite = 0xffffffffu;
constexpr uint32_t kOpaqueBlack = 0xff000000u;
constexpr int kEmphasisDivisor = 12;

int32_t Px(double v)
{
    return TruncCoord(v);
}

int32_t Floor(double v)
{
    return TruncCoord(std::floor(v));
}

int32_t Round(double v)
{
    return Floor(v + 0.5);
}

// Which image of the stack a layer draws into.
enum class Plane : uint8_t { Target, Group };

// The ink of an 8-bit or 1-bit layer after the colour switches.
uint32_t LayerColour(const CMangaLayer& layer, const TLayerStackOptions& o)
{
    uint32_t colour = layer.prop.color;
    if (o.monoLayerColors)
        colour = PixelLuminance(&colour) >= 128 ? kOpaqueWhite : kOpaqueBlack;
    if (o.blackLayerColors)
        colour = kOpaqueBlack;
    return colour;
}

// The layer's visible vector objects rendered into a w x h scratch shifted
// by (dx, dy); false when none is visible.
bool RenderVectors(CMangaLayer& layer, CImage32& scratch, int32_t w, int32_t h, int32_t dx, int32_t dy)
{
    TVectorRenderParam param;
    param.offsetX = dx;
    param.offsetY = dy;
    param.antialias = layer.prop.aa;
    param.outputMode = true;
    bool any = false;
    for (int32_t i = 0; i < layer.vectors.objects.GetCount(); ++i) {
        CMangaVector& object = *layer.vectors.objects.Get(i);
        if (!object.prop.visible)
            continue;
        if (!any) {
            scratch.Resize(w, h);
            scratch.Fill(0);
            any = true;
        }
        object.Render(scratch, param);
    }
    return any;
}

// The rule: bottom-up, a base layer flushes the open group and opens its
// own when a visible member follows; clipping members blend into the
// group, masking members erase from it; the group lands on the target
// with the base's op when the next base comes or the stack ends.
template <class Painter> void WalkStack(CMangaEngine& doc, const TLayerStackOptions& o, Painter& painter)
{
    const int32_t active = doc.GetActiveLayerIndex();
    const int32_t count = doc.GetLayerCount();
    const int32_t end = o.endLayer < 0 ? count : std::min(o.endLayer, count);
    TBltInfo32 groupRecord { .sampleShift = o.sampleShift, .destHasAlpha = o.keepAlpha };
    TBltInfo32 groupBase {
        .op = BltOp::NormalAlpha, .opacity = 255, .sampleShift = o.sampleShift, .destHasAlpha = o.keepAlpha
    };
    bool pending = false;
    for (int32_t i = std::max(o.firstLayer, 0); i < end; ++i) {
        CMangaLayer& layer = *doc.GetLayer(i);
        const TMangaLayerProp& p = layer.prop;
        const bool isActive = i == active;
        const bool clipping = p.clipping && !o.emphasis;
        const bool masking = p.masking && !o.emphasis;
        const bool base = !clipping && !masking;
        TBltInfo32 record {
            .op = o.keepAlpha ? layer.GetBlendOpAlpha() : layer.GetBlendOp(),
            .opacity = p.alpha,
            .paintColor = LayerColour(layer, o),
            .sampleShift = o.sampleShift,
        };
        bool visible = p.visible && (!p.draft || o.includeDraft);
        if (o.emphasis) {
            if (!isActive)
                record.opacity = static_cast<uint8_t>(p.alpha / kEmphasisDivisor);
            else if (!layer.IsVector())
                visible = true;
        }
        bool opens = false;
        if (base) {
            if (pending) {
                painter.FlushGroup(groupRecord);
                pending = false;
            }
            opens = !o.emphasis && doc.HasVisibleClipMembers(i);
            if (opens) {
                painter.OpenGroup();
                groupRecord.op = record.op;
                groupRecord.opacity = p.alpha;
                groupBase.paintColor = record.paintColor;
            }
        }
        if (visible && !(layer.IsVector() && o.skipVectorLayers)) {
            if (clipping) {
                // Normal keeps the group's alpha: the layer shows only where
                // its base has some.
                TBltInfo32 info = record;
                info.op = layer.GetBlendOp();
                painter.Draw(layer, isActive, Plane::Group, info);
            }
            if (masking) {
                const TBltInfo32 mask { .op = p.maskingType == 1 ? BltOp::EraseInverse : BltOp::Erase,
                    .opacity = p.alpha };
                painter.Draw(layer, isActive, Plane::Group, mask);
            }
            if (base && !opens) {
                TBltInfo32 info = record;
                info.destHasAlpha = o.keepAlpha;
                painter.Draw(layer, isActive, Plane::Target, info);
            }
            if (base && opens) {
                painter.Draw(layer, isActive, Plane::Group, groupBase);
                pending = true;
            }
        }
        if (!base && pending && i == count - 1) {
            painter.FlushGroup(groupRecord);
            pending = false;
        }
        if (isActive)
            painter.AfterActive(record);
    }
    if (pending)
        painter.FlushGroup(groupRecord);
    if (end == count)
        painter.Finish();
}

// Into a plain image at the options' level and placement.
class ImagePainter {
public:
    ImagePainter(CMangaEngine& doc, CImage32& target, CImage32& group, const TLayerStackOptions& o)
        : m_doc(doc)
        , m_target(target)
        , m_group(group)
        , m_o(o)
        , m_place(o.place)
    {
        m_group.Resize(target.width, target.height);
        m_area = o.rect ? o.rect->target : NRECT(0, 0, target.width, target.height);
    }

    void OpenGroup()
    {
        // A rectangle redraw clears and later flushes its whole rectangle,
        // so a base shows even where no member of its group draws.
        m_group.FillRect(m_area.x, m_area.y, m_area.width, m_area.height, 0);
        if (m_o.rect)
            m_area = m_o.rect->target;
        else
            m_area.Clear();
    }

    void FlushGroup(const TBltInfo32& info)
    {
        if (m_area.width > 0 && m_area.height > 0)
            m_target.BltRect(&info, m_area.x, m_area.y, m_group, m_area.x, m_area.y, m_area.width, m_area.height);
    }

    void Draw(CMangaLayer& layer, bool isActive, Plane plane, const TBltInfo32& info)
    {
        if (plane == Plane::Target) {
            DrawLayer(layer, isActive, m_target, info);
            return;
        }
        if (m_o.rect) {
            DrawLayer(layer, isActive, m_group, info);
            return;
        }
        if (layer.IsVector()) {
            DrawLayer(layer, isActive, m_group, info);
            m_area.Set(0, 0, m_group.width, m_group.height);
            return;
        }
        // The group grows by what each blit into it wrote, so it is cleared
        // and flushed exactly where something was drawn.
        NRECT& dirty = *GetBltDirtyRect();
        dirty.Clear();
        DrawLayer(layer, isActive, m_group, info);
        m_area.Union(dirty);
    }

    void AfterActive(const TBltInfo32& record)
    {
        if (m_o.hooks)
            m_o.hooks->AfterActiveLayer(m_target, record, m_place);
    }

    void Finish()
    {
        if (m_place.level < 0)
            return;
        if (m_o.tintSelection) {
            TLayerLevel mask;
            mask.bits8 = m_place.level == 0 ? &m_o.tintSelection->mask : m_o.tintSelection->mipmap.Level(m_place.level);
            DrawPlaced(mask, m_o.tint, m_target, 0, 0, m_o.truncateOverlays, false);
        }
        if (!m_o.sidePages)
            return;
        const TBltInfo32 page { .op = BltOp::NormalAlpha, .opacity = 255 };
        for (int32_t i = 0; i < m_doc.GetSidePageImageCount(); ++i) {
            const COverlayImage* side = m_doc.GetSidePageImage(i);
            if (!side)
                continue;
            TLayerLevel level;
            level.bits32 = m_place.level == 0 ? &side->Image() : side->Mipmap().Level(m_place.level);
            DrawPlaced(level, page, m_target, side->OffsetX(), side->OffsetY(), m_o.truncateOverlays, false);
        }
    }

private:
    void DrawLayer(CMangaLayer& layer, bool isActive, CImage32& target, const TBltInfo32& info)
    {
        if (layer.IsVector()) {
            DrawVector(layer, target, info);
            return;
        }
        if (isActive && m_o.hooks && m_o.hooks->DrawActiveLayer(target, info, m_place))
            return;
        int32_t px = layer.prop.ofsx, py = layer.prop.ofsy;
        if (m_o.withMoves) {
            px += Round(layer.GetMoveX());
            py += Round(layer.GetMoveY());
        }
        const bool reduced1 = m_o.scaleReduced1Bit && layer.kind == TLayerKind::Bits1 && m_place.level > 0;
        DrawPlaced(LayerLevel(layer, m_place.level, m_o.halftone), info, target, px, py, false, reduced1);
    }

    // A level image with its document top-left at (x, y).
    void DrawPlaced(const TLayerLevel& level, const TBltInfo32& info, CImage32& target, int32_t x, int32_t y,
        bool truncate, bool scaled)
    {
        if (level.Empty())
            return;
        if (m_o.rect) {
            DrawRectOf(level, target, info, m_o.rect->x - x, m_o.rect->y - y, truncate);
            return;
        }
        double ax = m_place.originX + m_place.scale * x, ay = m_place.originY + m_place.scale * y;
        if (m_place.residual == 1 && !scaled) {
            if (truncate)
                DrawLevel(level, info, target, Px(ax), Px(ay));
            else
                DrawLevel(level, info, target, Floor(ax), Floor(ay));
            return;
        }
        if (m_o.floorScaledOrigin) {
            ax = Floor(ax);
            ay = Floor(ay);
        }
        const int32_t lw = LevelWidth(level), lh = LevelHeight(level);
        const double r = m_place.residual;
        DrawLevelScaled(level, info, target, ax, ay, r * lw, r * lh, 0, 0, lw, lh);
    }

    // The part of a level under the redraw rectangle; (sx, sy) is the
    // rectangle's top-left in the level's document pixels.
    void DrawRectOf(
        const TLayerLevel& level, CImage32& target, const TBltInfo32& info, double sx, double sy, bool truncate)
    {
        const double s = m_place.factor;
        const TLayerStackRect& r = *m_o.rect;
        if (m_place.residual != 1) {
            DrawLevelScaled(level, info, target, r.mx, r.my, r.zw, r.zh, sx * s, sy * s, r.w * s, r.h * s);
            return;
        }
        // A layer moved off the level's grid has its corner between canvas
        // pixels; the rectangle takes the level's pixels from the canvas
        // pixel a whole frame puts that corner on, or it shows them a
        // pixel apart from the frame around it. The target's pixel (0, 0)
        // is canvas pixel (cacheX, cacheY).
        const double cornerX = r.mx + r.cacheX - sx * s, cornerY = r.my + r.cacheY - sy * s;
        const int32_t cx = (truncate ? Px(cornerX) : Floor(cornerX)) - r.cacheX;
        const int32_t cy = (truncate ? Px(cornerY) : Floor(cornerY)) - r.cacheY;
        DrawLevelRect(level, info, target, r.target.x, r.target.y, r.target.x - cx, r.target.y - cy, r.target.width,
            r.target.height);
    }

    void DrawVector(CMangaLayer& layer, CImage32& target, const TBltInfo32& info)
    {
        switch (m_o.vectors) {
        case TVectorSource::Render:
            // Rendered already shifted by the origin, so it lands at the
            // layer offset alone.
            if (RenderVectors(layer, m_scratch, target.width, target.height, Px(m_place.originX), Px(m_place.originY)))
                target.Blt(&info, layer.prop.ofsx, layer.prop.ofsy, m_scratch);
            break;
        case TVectorSource::ViewCache:
            if (m_o.rect) {
                const NRECT& r = m_o.rect->target;
                target.BltRect(&info, r.x, r.y, layer.viewCache, r.x + m_o.rect->cacheX, r.y + m_o.rect->cacheY,
                    r.width, r.height);
            } else
                target.Blt(&info, Floor(m_o.vectorX), Floor(m_o.vectorY), layer.viewCache);
            break;
        case TVectorSource::VectorCache: {
            const int32_t x = Floor(m_place.originX + m_place.scale * layer.prop.ofsx);
            const int32_t y = Floor(m_place.originY + m_place.scale * layer.prop.ofsy);
            target.BltRect(&info, x, y, layer.vectorCache, 0, 0, layer.vectorCache.width, layer.vectorCache.height);
            break;
        }
        }
    }

    CMangaEngine& m_doc;
    CImage32& m_target;
    CImage32& m_group;
    const TLayerStackOptions& m_o;
    const TLayerPlace m_place;
    NRECT m_area;
    CImage32 m_scratch;
};

// Into a tiled page band at level 0; (originX, originY) shifts the layers.
// The target's absent tiles stand for `background`: a tile the first layer
// meets is set to it a block of rows at a time as the layer is blended, so
// a page tile is written once rather than filled and read back, and the
// tiles no layer met are filled at the end.
class TilePainter {
public:
    TilePainter(CImageTile32& target, const TLayerStackOptions& o, uint32_t background)
        : m_target(target)
        , m_o(o)
        , m_dx(Px(o.place.originX))
        , m_dy(Px(o.place.originY))
        , m_background(background)
    {
    }

    void OpenGroup() { m_group.Resize(m_target.Width(), m_target.Height()); }

    void FlushGroup(const TBltInfo32& info) { m_target.CompositeTiles(info, 0, 0, m_group, m_background); }

    void Draw(CMangaLayer& layer, bool, Plane plane, const TBltInfo32& info)
    {
        const bool onTarget = plane == Plane::Target;
        CImageTile32& target = onTarget ? m_target : m_group;
        // The group's absent tiles are clear, as they read.
        const uint32_t absent = onTarget ? m_background : 0;
        const int32_t x = m_dx + layer.prop.ofsx, y = m_dy + layer.prop.ofsy;
        const TLayerLevel level = LayerLevel(layer, 0, m_o.halftone);
        if (level.bits32)
            target.CompositeTiles(info, x, y, *level.bits32, absent);
        else if (level.bits8)
            target.CompositeTiles(info, x, y, *level.bits8, absent);
        else if (level.bits1)
            target.CompositeTiles(info, x, y, *level.bits1, absent);
        else if (layer.IsVector() && RenderVectors(layer, m_scratch, m_target.Width(), m_target.Height(), m_dx, m_dy)) {
            // The row blit reads absent tiles as clear.
            if (absent != 0)
                target.FillAbsentTiles(absent);
            target.BltImage(info, layer.prop.ofsx, layer.prop.ofsy, m_scratch);
        }
    }

    void AfterActive(const TBltInfo32&) { }

    void Finish() { }

    // The side pages, then the background where nothing was drawn.
    void SidePagesAndBackground(CMangaEngine& doc)
    {
        if (m_o.sidePages) {
            TBltInfo32 page;
            page.op = BltOp::NormalAlpha;
            for (int32_t i = 0; i < doc.GetSidePageImageCount(); ++i) {
                const COverlayImage& side = *doc.GetSidePageImage(i);
                m_target.CompositeTiles(page, side.OffsetX() + m_dx, side.OffsetY() + m_dy, side.Image(), m_background);
            }
        }
        if (m_background != 0)
            m_target.FillAbsentTiles(m_background);
    }

private:
    CImageTile32& m_target;
    const TLayerStackOptions& m_o;
    int32_t m_dx, m_dy;
    uint32_t m_background;
    CImageTile32 m_group;
    CImage32 m_scratch;
};

} // namespace

int32_t StackPartBelow(const CMangaEngine& doc, int32_t index)
{
    index = std::min(index, doc.GetLayerCount() - 1);
    while (index > 0) {
        const TMangaLayerProp& p = doc.GetLayer(index)->prop;
        if (!p.clipping && !p.masking)
            break;
        --index;
    }
    return std::max(index, 0);
}

void CompositeLayerStack(CMangaEngine& doc, CImage32& target, const TLayerStackOptions& options)
{
    CImage32 own;
    ImagePainter painter(doc, target, options.groupBuffer ? *options.groupBuffer : own, options);
    WalkStack(doc, options, painter);
}

void CompositeLayerStack(
    CMangaEngine& doc, CImageTile32& target, const TLayerStackOptions& options, uint32_t background)
{
    TilePainter painter(target, options, background);
    WalkStack(doc, options, painter);
    painter.SidePagesAndBackground(doc);
}

} // namespace kiln
