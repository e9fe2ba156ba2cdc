// The classic display's frames and the cheap refresh paths that draw over
// the last frame: a document rectangle after a stroke or an undo, the
// layer preview, the brush cursor and size circle, the rulers.
#include "view/CMangaView.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/LayerLevel.h"
#include "engine/TSnapMode.h"
#include "image/CImageTile.h"
#include "image/MipmapLevel.h"
#include "image/TBltInfo32.h"
#include "util/SafeTrunc.h"
#include "util/SmallMath.h"
#include "view/CViewHooks.h"
#include "view/CViewWindow.h"
#include "view/StrokeRefreshCache.h"
#include "view/ViewFrameCommon.h"
#include "view/ViewStackHooks.h"

namespace kiln {

namespace {

using namespace viewframe;

constexpr int kPreviewLevels = 7;

// Which part of the stack a pass draws, into which image: the layers from
// first to end (-1: the top) into target with group as the group's scratch
// image (null: one of the compositor's own).
struct ClassicPart {
    CImage32* target = nullptr;
    CImage32* group = nullptr;
    int32_t first = 0;
    int32_t end = -1;
};

// The classic layer pass, for a whole frame (rect null) or a document
// rectangle, into the view's canvas buffer or part's target; ox, oy is the
// canvas origin.
void ClassicLayers(CMangaView& view, CMangaEngine& engine, double ox, double oy, const TLayerStackRect* rect,
    bool withOverlays, bool viewDrag, const ClassicPart& part = {})
{
    CViewHooks* hooks = view.hooks;
    const CMangaSystem& settings = view.Settings();
    const double zoom = view.Info().Zoom();
    const bool filterOn = !rect && hooks && hooks->FilterPreviewOn(view);
    const bool transformOn = hooks && hooks->TransformPreviewOn(view);
    const bool previewsOn = !rect && hooks && (hooks->MovePreviewOn(view) || transformOn);
    ViewStackHooks previews(view, filterOn, previewsOn);
    TLayerStackOptions stack;
    double factor = 1, residual = 1;
    const int level = SelectMipLevel(zoom, factor, residual);
    stack.place = { .level = level,
        .factor = factor,
        .residual = residual,
        .scale = zoom,
        .originX = std::min(ox, 0.0),
        .originY = std::min(oy, 0.0) };
    stack.rect = rect;
    stack.withMoves = !rect;
    stack.emphasis = !rect && settings.ActiveEmphasis && (viewDrag || !withOverlays);
    stack.skipVectorLayers = !rect && !withOverlays;
    stack.halftone = !filterOn && !transformOn;
    stack.truncateOverlays = true;
    stack.sampleShift = 1;
    stack.vectors = TVectorSource::ViewCache;
    stack.hooks = &previews;
    stack.groupBuffer = part.target ? part.group : &view.ClipBuffer();
    stack.firstLayer = part.first;
    stack.endLayer = part.end;
    if (!transformOn)
        SetTint(stack, engine.GetActiveSelection(), settings);
    CompositeLayerStack(engine, part.target ? *part.target : view.CanvasBuffer(), stack);
}

// The checker phase: the canvas-buffer point of the document origin, in an
// image whose pixel (0, 0) is canvas point (shiftX, shiftY).
void FillCanvasBackground(CMangaView& view, double ox, double oy, const NRECT& area, CImage32* image = nullptr,
    int32_t shiftX = 0, int32_t shiftY = 0)
{
    CImage32& canvas = image ? *image : view.CanvasBuffer();
    if (view.Settings().CheckerBG) {
        const DPoint phase = view.Info().DocToBufferAt(ox, oy, 0, 0);
        canvas.FillCheckerRect(area.x, area.y, area.width, area.height, kCheckerLight, kCheckerDark, kCheckerPeriod,
            Px(std::floor(phase.x)) - shiftX, Px(std::floor(phase.y)) - shiftY);
    } else
        canvas.FillRect(area.x, area.y, area.width, area.height, 0xffffffff);
}

// The classic display's pass over document rectangle x, y, w, h: where it
// lands in the canvas buffer, whose origin is at ox, oy in the window.
TLayerStackRect ClassicStackRect(
    const CMangaViewInfo& v, int32_t ox, int32_t oy, int32_t x, int32_t y, int32_t w, int32_t h)
{
    const double zoom = v.Zoom();
    TLayerStackRect r;
    r.x = x;
    r.y = y;
    r.w = w;
    r.h = h;
    const DPoint m = v.DocToBufferAt(ox, oy, x, y);
    r.mx = m.x;
    r.my = m.y;
    r.zw = w * zoom;
    r.zh = h * zoom;
    r.target.Set(Px(std::floor(m.x)), Px(std::floor(m.y)), Px(r.zw), Px(r.zh));
    return r;
}

// The same pass drawn into an image whose pixel (dx, dy) is the canvas
// buffer's (0, 0); the vector caches stay in canvas pixels.
TLayerStackRect ShiftedStackRect(TLayerStackRect r, int32_t dx, int32_t dy)
{
    r.mx += dx;
    r.my += dy;
    r.target.x += dx;
    r.target.y += dy;
    r.cacheX -= dx;
    r.cacheY -= dy;
    return r;
}

// The size of level k of a raster layer's own chain, from the level as
// held: a level still owed is not built just to be measured (level 1 of a
// big page is a quarter of the layer's memory). False past the chain.
bool HeldLevelSize(const CMangaLayer& layer, int k, int32_t& w, int32_t& h)
{
    auto size = [&](const auto* level) {
        if (!level)
            return false;
        w = level->Width();
        h = level->Height();
        return true;
    };
    switch (layer.kind) {
    case TLayerKind::Bits32:
        return size(k == 0 ? &layer.pixels32 : layer.mipmap32.HeldLevel(k));
    case TLayerKind::Bits8:
        return size(k == 0 ? &layer.pixels8 : layer.mipmap8.HeldLevel(k));
    case TLayerKind::Bits1:
        return k == 0 ? size(&layer.pixels1) : size(layer.mipmap1.HeldLevel(k));
    case TLayerKind::Vector:
        break;
    }
    return false;
}

bool IsPowerOfTwo(double v)
{
    int exponent = 0;
    return v > 0 && std::frexp(v, &exponent) == 0.5;
}

} // namespace

bool CMangaView::NeedsSmoothRotation(double angle)
{
    const double d = angle / (2 * std::numbers::pi) * 360;
    if (angle == 0)
        return false;
    for (double right : { 90.0, 180.0, 270.0, 360.0 })
        if (std::fabs(d - right) < 0.1)
            return false;
    return true;
}

CImage32& CMangaView::PresentedImage()
{
    if (!IsDirectDisplay() && m_info->IsTransformed())
        return *m_rotationBuffer;
    return *m_windowBuffer;
}

void CMangaView::BlitToWindow(CViewWindow* window)
{
    const CImage32& image = PresentedImage();
    if (window)
        window->Blit(image, presentX, presentY, 0, 0, image.width, image.height);
}

void CMangaView::SaveCursorBackground()
{
    if (Settings().cursorBuffer)
        m_cursorBuffer->Copy(PresentedImage());
}

void CMangaView::Redraw(CViewWindow* window, bool withOverlays, bool viewDrag, bool force)
{
    if (!m_document)
        return;
    CMangaEngine* engine = Engine();
    if (engine && engine->busy) {
        BlitToWindow(window);
        return;
    }
    m_strokeCache->Clear();
    if (IsDirectDisplay()) {
        RenderDirectFull(window, viewDrag, force, false);
        return;
    }
    const CMangaViewInfo& v = *m_info;
    int32_t shift = 0;
    bool bigMove = false;
    CImage32* target = m_windowBuffer.get();
    const bool margin = UsesMarginBuffer();
    if (viewDrag && margin) {
        const int32_t dx = Px(m_marginOriginX - v.OffsetX()), dy = Px(m_marginOriginY - v.OffsetY());
        bigMove = std::abs(dx) >= kDragStep || std::abs(dy) >= kDragStep || force;
        if (!bigMove) {
            PresentFromMargin(window);
            return;
        }
        UpdateLayout(true, viewDrag, -1);
        shift = kMarginSide;
        target = m_marginBuffer.get();
        SetMarginOrigin(Px(v.OffsetX()), Px(v.OffsetY()));
    }
    if (!margin)
        UpdateLayout(true, viewDrag, -1);
    target->Fill(kGrey);
    const int32_t ox = Px(v.OffsetX()) + shift, oy = Px(v.OffsetY()) + shift;
    if (m_layoutValid) {
        CImage32& canvas = *m_canvasBuffer;
        const NRECT all(0, 0, canvas.width, canvas.height);
        FillCanvasBackground(*this, ox, oy, all);
        if (engine)
            ClassicLayers(*this, *engine, ox, oy, nullptr, withOverlays, viewDrag);
        if (hooks) {
            hooks->DrawGrid(*this, canvas, all, viewDrag);
            hooks->DrawSnapGuides(*this, canvas, all, viewDrag);
        }
        target->CopyAt(std::max(ox, 0), std::max(oy, 0), canvas);
        if (hooks) {
            hooks->DrawCurveRuler(*this, *target, NRECT(0, 0, target->width, target->height), viewDrag);
            if (withOverlays)
                hooks->DrawHandles(*this, *m_windowBuffer);
        }
    }
    if (bigMove)
        PresentFromMargin(window);
    else
        PresentFrame(window, withOverlays);
}

void CMangaView::PresentWindowBuffer(CViewWindow* window, bool smooth)
{
    CImage32* image = m_windowBuffer.get();
    if (m_info->IsTransformed()) {
        const DPoint mirror(m_info->MirrorX(), m_info->MirrorY());
        m_rotationBuffer->DrawRotated(*m_windowBuffer, m_info->Rotation(), 1.0, smooth, &mirror,
            Px(m_windowBuffer->width * 0.5), Px(m_windowBuffer->height * 0.5));
        image = m_rotationBuffer.get();
    }
    if (RefreshRulers())
        CopyRulersOnto(*image);
    if (window)
        window->Blit(*image, presentX, presentY, 0, 0, image->width, image->height);
}

void CMangaView::PresentFrame(CViewWindow* window, bool withOverlays)
{
    if (IsDirectDisplay()) {
        RenderDirectFull(window, true, false, true);
        return;
    }
    PresentWindowBuffer(window, Settings().RotAA && withOverlays && NeedsSmoothRotation(m_info->Rotation()));
    if (brushCursorOn)
        SaveCursorBackground();
}

void CMangaView::PresentFromMargin(CViewWindow* window)
{
    if (UsesMarginBuffer())
        m_windowBuffer->CopyAt(Px(m_info->OffsetX() - m_marginOriginX) - kMarginSide,
            Px(m_info->OffsetY() - m_marginOriginY) - kMarginSide, *m_marginBuffer);
    PresentWindowBuffer(window, false);
}

int32_t CMangaView::RefreshStep() const
{
    double factor = 1, residual = 1;
    const int level = SelectMipLevel(m_info->Zoom(), factor, residual);
    if (level < 0)
        return 0;
    if (residual == 1)
        return 1 << level;
    return level == 0 && residual > 1 && IsPowerOfTwo(residual) ? 1 : 0;
}

int32_t CMangaView::StrokeCacheBlocks() const
{
    return m_strokeCache->BlockCount();
}

void CMangaView::DropStrokeCache()
{
    m_strokeCache->Clear();
}

void CMangaView::RedrawStrokeRect(CViewWindow* window, int32_t x, int32_t y, int32_t w, int32_t h)
{
    m_strokeRefresh = strokeCache;
    RedrawRect(window, x, y, w, h);
    m_strokeRefresh = false;
}

void CMangaView::WarmStrokeCache(int32_t x, int32_t y, int32_t w, int32_t h, double budgetMs)
{
    CMangaEngine* engine = Engine();
    if (!strokeCache || !engine || engine->busy || w <= 0 || h <= 0 || !m_strokeCache->Keyed())
        return;
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double, std::milli>(budgetMs);
    const std::function<bool()> more = [until] { return std::chrono::steady_clock::now() < until; };
    m_strokeRefresh = true;
    m_strokeWarm = &more;
    if (IsDirectDisplay())
        RenderDirect(nullptr, x, y, w, h, false, false, false);
    else if (m_layoutValid) {
        // Whole pixels of the level, as the refresh itself asks.
        const int32_t step = std::max(RefreshStep(), 1);
        const int32_t x0 = FloorToMultiple(x, step), y0 = FloorToMultiple(y, step);
        const int32_t x1 = FloorToMultiple(x + w + step - 1, step), y1 = FloorToMultiple(y + h + step - 1, step);
        const int32_t ox = Px(m_info->OffsetX()), oy = Px(m_info->OffsetY());
        int32_t split = 0;
        ClassicStrokeBelow(*engine, ClassicStackRect(*m_info, ox, oy, x0, y0, x1 - x0, y1 - y0), ox, oy, split);
    }
    m_strokeWarm = nullptr;
    m_strokeRefresh = false;
}

bool CMangaView::ClassicStrokeBelow(
    CMangaEngine& engine, const TLayerStackRect& r, int32_t ox, int32_t oy, int32_t& split, bool first, bool intoWindow)
{
    const double zoom = m_info->Zoom();
    const int32_t step = RefreshStep();
    if (step <= 0 || r.x % step != 0 || r.y % step != 0 || r.w % step != 0 || r.h % step != 0)
        return false;
    CViewHooks* h = hooks;
    if (h && (h->FilterPreviewOn(*this) || h->TransformPreviewOn(*this)))
        return false;
    constexpr int32_t side = CStrokeRefreshCache::kBlockSide;
    // Document pixels across a block: whole pixels of the level.
    const double docSide = side / zoom;
    if (docSide != std::floor(docSide) || static_cast<int32_t>(docSide) % step != 0)
        return false;
    split = StackPartBelow(engine, engine.GetActiveLayerIndex());
    if (split <= 0)
        return false;
    // A layer off the level's grid lands where the rectangle's rounding
    // puts it, which differs from one rectangle to the next.
    for (int32_t i = 0; i < split; ++i) {
        const TMangaLayerProp& p = engine.GetLayer(i)->prop;
        if (p.ofsx % step != 0 || p.ofsy % step != 0)
            return false;
    }
    TStrokeCacheKey& key = m_strokeCache->NextKey();
    key.direct = false;
    key.zoom = zoom;
    key.originX = ox;
    key.originY = oy;
    key.canvasWidth = m_canvasBuffer->width;
    key.canvasHeight = m_canvasBuffer->height;
    SetStrokeCacheLayers(key, engine, split, m_vectorOriginX, m_vectorOriginY, Settings().CheckerBG);
    m_strokeCache->Use(key);
    // Canvas pixels of the document origin; the block grid starts there.
    const int32_t gx = std::min(ox, 0), gy = std::min(oy, 0);
    const int32_t blockDoc = static_cast<int32_t>(docSide);
    // Canvas pixels of one pixel of the level: the blocks are made in
    // parts on that grid.
    const double unitSide = step * zoom;
    if (unitSide != std::floor(unitSide) || unitSide < 1 || side % static_cast<int32_t>(unitSide) != 0)
        return false;
    const int32_t unit = static_cast<int32_t>(unitSide);
    const int32_t cut = split;
    auto make = [&](CImage32& image, int32_t bx, int32_t by, const NRECT& part) {
        const int32_t cx = bx * side + gx, cy = by * side + gy;
        TLayerStackRect block;
        block.x = bx * blockDoc + part.x / unit * step;
        block.y = by * blockDoc + part.y / unit * step;
        block.w = part.width / unit * step;
        block.h = part.height / unit * step;
        block.mx = part.x;
        block.my = part.y;
        block.zw = part.width;
        block.zh = part.height;
        block.target = part;
        block.cacheX = cx;
        block.cacheY = cy;
        FillCanvasBackground(*this, ox, oy, block.target, &image, cx, cy);
        ClassicLayers(*this, engine, ox, oy, &block, true, false,
            { .target = &image, .group = &m_strokeGroup, .first = 0, .end = cut });
        return true;
    };
    // Where the canvas buffer's pixels land in the image written: the
    // window buffer's point of the canvas origin, or the canvas itself.
    CImage32& dest = intoWindow ? *m_windowBuffer : *m_canvasBuffer;
    const int32_t dx = intoWindow ? std::max(ox, 0) : 0, dy = intoWindow ? std::max(oy, 0) : 0;
    // Straight into that image, as a refresh without the cache does.
    // Grid pixels are canvas pixels from the document origin.
    auto compose = [&](const NRECT& part) {
        const TLayerStackRect rect
            = ShiftedStackRect(ClassicStackRect(*m_info, ox, oy, part.x / unit * step, part.y / unit * step,
                                   part.width / unit * step, part.height / unit * step),
                dx, dy);
        FillCanvasBackground(*this, ox, oy, rect.target, &dest, -dx, -dy);
        ClassicLayers(*this, engine, ox, oy, &rect, true, false,
            { .target = &dest, .group = intoWindow ? &m_windowGroup : m_clipBuffer.get(), .first = 0, .end = cut });
        return true;
    };
    // Blocks off the canvas buffer would never be shown.
    NRECT shown;
    shown.Intersect(r.target, NRECT(0, 0, m_canvasBuffer->width, m_canvasBuffer->height));
    const NRECT area(shown.x - gx, shown.y - gy, shown.width, shown.height);
    if (m_strokeWarm) {
        m_strokeCache->Warm(area, make, *m_strokeWarm);
        return false;
    }
    return m_strokeCache->CopyOrCompose(dest, shown.x + dx, shown.y + dy, area, unit, first, make, compose)
        == CStrokeRefreshCache::Refresh::Done;
}

bool CMangaView::ClassicStrokeBands(
    CMangaEngine& engine, int32_t ox, int32_t oy, int32_t x, int32_t y, int32_t w, int32_t h)
{
    const CMangaViewInfo& v = *m_info;
    // A rectangle off the level's grid would be turned down at its last
    // band, after the others were drawn for nothing.
    const int32_t step = RefreshStep();
    if (step <= 0 || y % step != 0 || h % step != 0)
        return false;
    // About this many canvas rows a band: a band of a 4K-wide refresh
    // then stays in the core's own cache between the copy and the blend.
    constexpr double kBandCanvasRows = 32;
    const int32_t rows = std::max(step, FloorToMultiple(static_cast<int32_t>(kBandCanvasRows / v.Zoom()), step));
    const NRECT canvas(0, 0, m_canvasBuffer->width, m_canvasBuffer->height);
    // The canvas buffer's place in the window buffer, and the window
    // buffer in canvas pixels.
    const int32_t dx = std::max(ox, 0), dy = std::max(oy, 0);
    const NRECT window(-dx, -dy, m_windowBuffer->width, m_windowBuffer->height);
    const bool straight = StraightIntoWindow();
    bool first = true;
    for (int32_t top = y; top < y + h; top += rows) {
        const TLayerStackRect band = ClassicStackRect(v, ox, oy, x, top, w, std::min(rows, y + h - top));
        // A band off the canvas buffer is never shown: a stroke going on
        // beyond the window costs its dabs, not a pass of the stack per
        // band.
        NRECT shown;
        shown.Intersect(band.target, canvas);
        if (shown.width <= 0 || shown.height <= 0)
            continue;
        // Straight into the window buffer where all the band writes there
        // lies on the canvas: the window's own edges then clip it as the
        // canvas buffer's would. Otherwise through the canvas buffer.
        NRECT reach;
        reach.Intersect(band.target, window);
        const bool into = straight && reach.x >= 0 && reach.y >= 0 && reach.x + reach.width <= canvas.width
            && reach.y + reach.height <= canvas.height;
        int32_t split = 0;
        // The first band drawn may leave the whole rectangle to one pass
        // of the stack, when the cache has nothing for it.
        if (!ClassicStrokeBelow(engine, band, ox, oy, split, first, into))
            return false;
        first = false;
        if (!into) {
            ClassicLayers(*this, engine, ox, oy, &band, true, false,
                { .target = m_canvasBuffer.get(), .group = m_clipBuffer.get(), .first = split });
            if (straight)
                ShowCanvasRect(shown, dx, dy);
            continue;
        }
        const TLayerStackRect moved = ShiftedStackRect(band, dx, dy);
        ClassicLayers(*this, engine, ox, oy, &moved, true, false,
            { .target = m_windowBuffer.get(), .group = &m_windowGroup, .first = split });
        if (hooks) {
            m_canvasImageX = -dx;
            m_canvasImageY = -dy;
            hooks->DrawGrid(
                *this, *m_windowBuffer, NRECT(shown.x + dx, shown.y + dy, shown.width, shown.height), false);
            m_canvasImageX = m_canvasImageY = 0;
        }
    }
    m_bandsShown = straight;
    return true;
}

bool CMangaView::StraightIntoWindow()
{
    // The pixel grid's twin lines and the snap guides' marks reach past the
    // area they are drawn for, which only the canvas buffer may take.
    if (m_info->IsTransformed() || m_info->Zoom() >= kPixelGridZoom)
        return false;
    return !hooks || (hooks->SnapMode(*this) == kSnapNone && !snapCenterMark);
}

void CMangaView::ShowCanvasRect(const NRECT& shown, int32_t dx, int32_t dy)
{
    if (hooks)
        hooks->DrawGrid(*this, *m_canvasBuffer, shown, false);
    m_windowBuffer->CopyRectAt(
        shown.x + dx, shown.y + dy, *m_canvasBuffer, shown.x, shown.y, shown.width, shown.height);
}

void CMangaView::RedrawRect(CViewWindow* window, int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (!m_strokeRefresh)
        m_strokeCache->Clear();
    if (IsDirectDisplay()) {
        RenderDirect(window, x, y, w, h, false, false, false);
        return;
    }
    if (!m_layoutValid || w <= 0 || h <= 0)
        return;
    const CMangaViewInfo& v = *m_info;
    const double zoom = v.Zoom();
    const int32_t ox = Px(v.OffsetX()), oy = Px(v.OffsetY());
    const TLayerStackRect r = ClassicStackRect(v, ox, oy, x, y, w, h);
    const int32_t wx = Px(std::floor(ox + x * zoom)), wy = Px(std::floor(oy + y * zoom));
    const NRECT shown(wx, wy, r.target.width, r.target.height);
    if (hooks && hooks->SnapMode(*this) == kSnapCurve)
        m_windowBuffer->FillRect(shown.x, shown.y, shown.width, shown.height, kGrey);
    // Bands of a stroke refresh may have gone to the window buffer each
    // with its grid already.
    m_bandsShown = false;
    if (CMangaEngine* engine = Engine()) {
        if (!m_strokeRefresh || !ClassicStrokeBands(*engine, ox, oy, x, y, w, h)) {
            m_bandsShown = false;
            FillCanvasBackground(*this, ox, oy, r.target);
            ClassicLayers(*this, *engine, ox, oy, &r, true, false);
        }
    } else
        FillCanvasBackground(*this, ox, oy, r.target);
    if (!m_bandsShown) {
        if (hooks) {
            hooks->DrawGrid(*this, *m_canvasBuffer, r.target, false);
            hooks->DrawSnapGuides(*this, *m_canvasBuffer, r.target, false);
        }
        m_windowBuffer->CopyRectAt(wx, wy, *m_canvasBuffer, r.target.x, r.target.y, r.target.width, r.target.height);
    }
    if (hooks)
        hooks->DrawCurveRuler(*this, *m_windowBuffer, shown, false);
    CImage32* image = m_windowBuffer.get();
    NRECT present = shown;
    if (v.IsTransformed()) {
        const DPoint c = DocToScreen(x + w / 2, y + h / 2);
        const int32_t half = Px(std::sqrt(r.zw * r.zw + r.zh * r.zh) * 0.5);
        present.Set(Px(c.x - half), Px(c.y - half), 2 * half, 2 * half);
        const DPoint mirror(v.MirrorX(), v.MirrorY());
        m_rotationBuffer->DrawRotatedRect(*m_windowBuffer, v.Rotation(), 1.0,
            Settings().RotAA && NeedsSmoothRotation(v.Rotation()), &mirror, present.x, present.y, present.width,
            present.height, Px(m_windowBuffer->width * 0.5), Px(m_windowBuffer->height * 0.5));
        image = m_rotationBuffer.get();
    }
    if (Settings().RulerShow)
        CopyRulersOnto(*image);
    if (window)
        window->Blit(
            *image, presentX + present.x, presentY + present.y, present.x, present.y, present.width, present.height);
}

void CMangaView::DrawLayerPreview(CViewWindow* window, int32_t index)
{
    CImage32& cursor = *m_cursorBuffer;
    cursor.Copy(PresentedImage());
    CMangaEngine* engine = Engine();
    CMangaLayer* layer = engine ? engine->GetLayer(index) : nullptr;
    if (!layer)
        return;
    const TBltInfo32 ink { .op = BltOp::Normal, .opacity = 255, .paintColor = 0xff000000 };
    const bool isActive = index == engine->GetActiveLayerIndex();
    // The layer's image over a white panel, framed; the active layer gets
    // two red inner outlines.
    auto panel = [&](int32_t lw, int32_t lh, auto&& draw) {
        const int32_t x = cursor.width / 2 - lw / 2, y = cursor.height / 2 - lh / 2;
        cursor.BlendFillRect(x, y, lw, lh, 0xffffffff, 240);
        draw(x, y);
        cursor.DrawRectOutline(x, y, lw, lh, 0xff000000, 192);
        if (isActive) {
            cursor.DrawRectOutline(x + 1, y + 1, lw - 2, lh - 2, 0xffff0000, 96);
            cursor.DrawRectOutline(x + 2, y + 2, lw - 4, lh - 4, 0xffff0000, 96);
        }
    };
    if (layer->IsVector()) {
        NRECT fit;
        FitRectKeepAspect(Px(cursor.width * 0.7), Px(cursor.height * 0.7), DocWidth(), DocHeight(), fit);
        CImage32 image;
        if (fit.width > 0 && fit.height > 0 && image.Resize(fit.width, fit.height)) {
            image.Fill(0);
            layer->RenderVectors(image);
            panel(image.width, image.height, [&](int32_t x, int32_t y) { cursor.Blt(&ink, x, y, image); });
        }
    } else {
        for (int k = 0; k < kPreviewLevels; ++k) {
            int32_t lw = 0, lh = 0;
            if (!HeldLevelSize(*layer, k, lw, lh))
                break;
            if (lw < cursor.width && lh < cursor.height) {
                const TLayerLevel level = LayerLevel(*layer, k, false);
                panel(lw, lh, [&](int32_t x, int32_t y) { DrawLevel(level, ink, cursor, x, y); });
                break;
            }
        }
    }
    if (window)
        window->Blit(cursor, presentX, presentY, 0, 0, cursor.width, cursor.height);
}

void CMangaView::DrawBrushCursor(CViewWindow* window, bool partial, bool secondCopy, double dx, double dy)
{
    const int32_t x = m_pointerX - brushCircle.width / 2, y = m_pointerY - brushCircle.height / 2;
    const int32_t x2 = Px(dx * m_info->Zoom() + x), y2 = Px(dy * m_info->Zoom() + y);
    if (secondCopy)
        partial = false;
    const NRECT placed(x, y, brushCircle.width, brushCircle.height);
    NRECT changed = placed;
    changed.Union(brushCursorRect);
    if (!brushCursorOn || !Settings().cursorBuffer)
        return;
    CImage32& cursor = *m_cursorBuffer;
    if (partial)
        cursor.CopyRectAt(changed.x, changed.y, PresentedImage(), changed.x, changed.y, changed.width, changed.height);
    else
        SaveCursorBackground();
    TBltInfo32 key { .op = BltOp::ColorKey, .opacity = 255, .keyColor = kBrushKey };
    cursor.Blt(&key, x, y, brushCircle);
    if (secondCopy) {
        key.opacity = 128;
        cursor.Blt(&key, x2, y2, brushCircle);
    }
    brushCursorRect = placed;
    if (!window)
        return;
    if (partial)
        window->Blit(
            cursor, presentX + changed.x, presentY + changed.y, changed.x, changed.y, changed.width, changed.height);
    else
        window->Blit(cursor, presentX, presentY, 0, 0, cursor.width, cursor.height);
}

void CMangaView::ShowBrushSizePreview(CViewWindow* window, double size)
{
    if (!Settings().cursorBuffer)
        return;
    SaveCursorBackground();
    CImage32& cursor = *m_cursorBuffer;
    const double radius = size * 0.5 * m_info->Zoom();
    if (radius >= 2 && hooks)
        hooks->DrawBrushCircle(*this, cursor, cursor.width / 2, cursor.height / 2, radius);
    if (window)
        window->Blit(cursor, presentX, presentY, 0, 0, cursor.width, cursor.height);
}

bool CMangaView::RefreshRulers()
{
    if (!Settings().RulerShow)
        return false;
    if (hooks)
        hooks->DrawRulers(*this);
    m_rulerY->BlendFillRect(0, 0, 19, 19, 0xffffffff, 255);
    m_rulerY->DrawRectOutline(0, 0, 18, 18, 0xff000000, 127);
    return true;
}

void CMangaView::CopyRulersOnto(CImage32& image) const
{
    image.CopyAt(0, 0, *m_rulerX);
    image.CopyAt(0, 0, *m_rulerY);
}

void CMangaView::PresentRulers(CViewWindow* window)
{
    if (!RefreshRulers() || !window)
        return;
    window->Blit(*m_rulerX, presentX + kRulerSide, presentY, kRulerSide, 0, m_rulerX->width - kRulerSide, kRulerSide);
    window->Blit(*m_rulerY, presentX, presentY + kRulerSide, 0, kRulerSide, kRulerSide, m_rulerY->height - kRulerSide);
}

} // namespace kiln
