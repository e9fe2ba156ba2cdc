// The direct display: the document composited at a power-of-two render
// scale into the direct composite image, then turned, mirrored and scaled
// into the window buffer in one pass; during a view drag through a cache
// of 256 x 256 composited tiles.
#include "view/CMangaView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/LayerStack.h"
#include "image/CImageTile.h"
#include "image/ImageClip.h"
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

// Rectangles of this many mip pixels or more are composited as frames.
constexpr double kWholeFramePixels = 4194304.0;

} // namespace

const CMangaSystem& CMangaView::Settings() const
{
    // Static because a reference is returned: the defaults must outlive the call when there is no
    // system object.
    static const CMangaSystem defaults;
    const CMangaSystem* system = System();
    return system ? *system : defaults;
}

// Tile cache.

void CMangaView::SetTileCacheSize(int count)
{
    m_tileClock = 0;
    count = std::max(count, 0);
    // An unchanged count keeps the slots and drops only their images; a count of zero leaves no
    // slots, and GetCachedTile then returns null.
    if (count == TileCacheSize()) {
        ClearTileCache();
        return;
    }
    m_tiles.clear();
    m_tiles.resize(count);
}

// Frees the images but keeps the entries. An entry without an image counts as free in
// GetCachedTile, so its old position needs no reset.
void CMangaView::ClearTileCache()
{
    m_tileClock = 0;
    for (TileEntry& e : m_tiles) {
        e.image.reset();
        e.lastUse = 0;
    }
}

// Returns the tile whose top left corner is the document point (tileX, tileY), rendering it on a
// miss. The lookup compares the position alone, so the cache has to be cleared before the level,
// the factor or the document's contents change. The pointer belongs to the cache and holds until
// its slot is reused or cleared.
CImage32* CMangaView::GetCachedTile(
    int32_t tileX, int32_t tileY, const NRECT& /*rect*/, int level, double factor, bool& hit)
{
    hit = false;
    if (m_tiles.empty())
        return nullptr;
    TileEntry* slot = nullptr;
    for (TileEntry& e : m_tiles)
        if (e.image && e.x == tileX && e.y == tileY) {
            hit = true;
            e.lastUse = ++m_tileClock;
            return e.image.get();
        }
    for (TileEntry& e : m_tiles)
        if (!e.image) {
            slot = &e;
            break;
        }
    // With no free slot the entry with the smallest clock value, the one unused for longest, gives
    // up its image.
    if (!slot) {
        slot = &m_tiles.front();
        for (TileEntry& e : m_tiles)
            if (e.lastUse < slot->lastUse)
                slot = &e;
        slot->image.reset();
    }
    // Rendered aside and moved in only when complete, so a failed allocation leaves an empty slot
    // rather than an entry that would match with a blank picture.
    auto image = std::make_unique<CImage32>();
    if (!image->Resize(kCacheTileSide, kCacheTileSide))
        return nullptr;
    RenderLayersAtLevel(*image, tileX, tileY, true, level, factor, true, true);
    slot->image = std::move(image);
    slot->x = tileX;
    slot->y = tileY;
    slot->lastUse = ++m_tileClock;
    return slot->image.get();
}

// Composites layers firstLayer up to endLayer at one mip level, with the document point (originX,
// originY) at the destination's top left. The background is painted only when the range starts at
// the bottom; with a higher firstLayer the destination must already hold what lies below.
void CMangaView::RenderLayersAtLevel(CImage32& destination, int32_t originX, int32_t originY, bool drawPreviews,
    int level, double factor, bool skipVectorLayers, bool allowEmphasis, int32_t firstLayer, int32_t endLayer)
{
    const CMangaSystem& settings = Settings();
    const double w = factor;
    if (firstLayer <= 0) {
        // The checker is shifted by the scaled origin, which ties its phase to the document:
        // separately rendered tiles and refreshes then join without a visible seam.
        if (settings.CheckerBG)
            destination.FillCheckerOffset(
                kCheckerLight, kCheckerDark, kCheckerPeriod, Px(-originX * w), Px(-originY * w));
        else
            destination.Fill(0xffffffff);
    }
    CMangaEngine* engine = Engine();
    if (!engine)
        return;
    const bool filterOn = hooks && hooks->FilterPreviewOn(*this);
    const bool transformOn = hooks && hooks->TransformPreviewOn(*this);
    const bool previewsOn = drawPreviews && hooks && (hooks->MovePreviewOn(*this) || transformOn);
    ViewStackHooks previews(*this, filterOn, previewsOn);
    TLayerStackOptions stack;
    // A document point p lands on p * w - origin * w: with w = 0.5 and an origin of 200, document
    // x 300 falls on pixel 50.
    stack.place = {
        .level = level, .factor = w, .residual = 1.0, .scale = w, .originX = -originX * w, .originY = -originY * w
    };
    stack.withMoves = true;
    stack.emphasis = allowEmphasis && settings.ActiveEmphasis;
    stack.skipVectorLayers = skipVectorLayers;
    stack.halftone = !filterOn && !transformOn;
    stack.sampleShift = 1;
    stack.vectors = TVectorSource::ViewCache;
    // The cached vector picture has an origin of its own, so it is placed by the difference of the
    // two origins, scaled to this level.
    stack.vectorX = w * (m_vectorOriginX - originX);
    stack.vectorY = w * (m_vectorOriginY - originY);
    stack.hooks = &previews;
    stack.groupBuffer = m_clipBuffer.get();
    stack.firstLayer = firstLayer;
    stack.endLayer = endLayer;
    if (!transformOn)
        SetTint(stack, engine->GetActiveSelection(), settings);
    CompositeLayerStack(*engine, destination, stack);
}

// Tries to fill temp with the layers below the active layer's part of the stack, taken from cached
// blocks. On true the caller renders only from split upwards; on false temp can't be relied on and
// the whole stack has to be rendered.
bool CMangaView::DirectStrokeBelow(
    CMangaEngine& engine, CImage32& temp, const NRECT& I, int level, double factor, int32_t& split)
{
    if (hooks && (hooks->FilterPreviewOn(*this) || hooks->TransformPreviewOn(*this)))
        return false;
    constexpr int32_t side = CStrokeRefreshCache::kBlockSide;
    // Blocks must cover whole document pixels and the rectangle must start on a whole level pixel.
    // At factor 0.5 a rectangle starting at x = 3 would begin at pixel 1.5, so it is refused.
    const double docSide = side / factor;
    const double ax = I.x * factor, ay = I.y * factor;
    if (docSide != std::floor(docSide) || ax != std::floor(ax) || ay != std::floor(ay))
        return false;
    split = StackPartBelow(engine, engine.GetActiveLayerIndex());
    if (split <= 0)
        return false;
    // The key is filled completely before Use sees it. It names everything the cached pixels
    // depend on here: level, factor, the layers below split, the vector origin and the checker
    // setting.
    TStrokeCacheKey& key = m_strokeCache->NextKey();
    key.direct = true;
    key.level = level;
    key.zoom = factor;
    SetStrokeCacheLayers(key, engine, split, m_vectorOriginX, m_vectorOriginY, Settings().CheckerBG);
    m_strokeCache->Use(key);
    const int32_t blockDoc = static_cast<int32_t>(docSide);
    const int32_t cut = split;
    // Called by the cache for a block or a part of one. It renders layers 0 up to cut without
    // previews or emphasis, so the blocks hold only what lies below the active part.
    auto make = [&](CImage32& image, int32_t bx, int32_t by, const NRECT& part) {
        if (part.width == side && part.height == side) {
            RenderLayersAtLevel(image, bx * blockDoc, by * blockDoc, false, level, factor, false, false, 0, cut);
            return true;
        }
        // A part is rendered on its own, its top-left a whole document
        // pixel as the level's pixels are, and put into place.
        CImage32& piece = m_strokePiece;
        if (!piece.Resize(part.width, part.height))
            return false;
        RenderLayersAtLevel(piece, bx * blockDoc + Px(part.x / factor), by * blockDoc + Px(part.y / factor), false,
            level, factor, false, false, 0, cut);
        image.CopyRectAt(part.x, part.y, piece, 0, 0, part.width, part.height);
        return true;
    };
    // The level image's pixels, which temp has unless only warming.
    const NRECT area(Px(ax), Px(ay), Px(I.width * factor), Px(I.height * factor));
    // Warming fills blocks ahead of use and copies nothing, so it reports false; the caller has
    // not given temp a size by then.
    if (m_strokeWarm) {
        m_strokeCache->Warm(area, make, *m_strokeWarm);
        return false;
    }
    return m_strokeCache->CopyTo(temp, 0, 0, area, 1, make);
}

// Gives a window square, centred on the rectangle's middle, that holds it at any angle. A turned
// square needs at most sqrt(2) times its side, and 2 more pixels cover rounding. Unturned, 100 x
// 40 at zoom 2 gives a side of 202.
NRECT CMangaView::GetUpdateSquare(int32_t x, int32_t y, int32_t width, int32_t height, double angle, double zoom) const
{
    const DPoint c = DocToScreen(x + width / 2, y + height / 2);
    double side = std::max(width, height) * zoom;
    if (angle != 0)
        side *= std::numbers::sqrt2;
    const int32_t n = Px(side + 2);
    return { Px(c.x - n / 2), Px(c.y - n / 2), n, n };
}

void CMangaView::PresentDirect(CViewWindow* window)
{
    // The rulers go on last, since the frame was drawn over the full buffer and would otherwise
    // cover them. Without a window the buffer is still finished, just not shown.
    if (RefreshRulers())
        CopyRulersOnto(*m_windowBuffer);
    if (window)
        window->Blit(*m_windowBuffer, 0, 0, 0, 0, m_windowBuffer->width, m_windowBuffer->height);
}

// Draws the whole view, or the document rectangle x, y, w, h; four zeros mean the whole. The
// layers are composited into temp at level scale u, temp is placed into the composite image at
// scale sv, and that goes to the window buffer through the rotation, the mirror and the residual
// scale A.
void CMangaView::RenderDirect(
    CViewWindow* window, int32_t x, int32_t y, int32_t w, int32_t h, bool viewDrag, bool force, bool presentOnly)
{
    const CMangaViewInfo& v = *m_info;
    const double zoom = v.Zoom(), angle = v.Rotation();
    const int32_t W = DocWidth(), H = DocHeight();
    bool whole = x == 0 && y == 0 && w == 0 && h == 0;
    if (whole && !presentOnly)
        m_strokeCache->Clear();
    double u = 1.0, r = 1.0;
    const int level = SelectMipLevel(zoom, u, r);
    // A large rectangle saves nothing over a full frame: 2048 x 2048 level pixels already reach
    // the limit.
    if (!whole && static_cast<double>(w) * u * static_cast<double>(h) * u >= kWholeFramePixels)
        whole = true;
    // Above 100 % the scale is split into a power of two at or above the zoom and a residual of at
    // most 1. Zoom 3 gives sv = 4 and A = 0.75; zoom 2 gives sv = 2 and A = 1, which needs no
    // resampling.
    double sv = u, A = r;
    if (zoom > 1) {
        sv = 128;
        for (double step = 2; step <= 128; step *= 2)
            if (step >= zoom) {
                sv = step;
                break;
            }
        A = zoom / sv;
    }
    // Unturned, unmirrored and at a whole scale, a refresh puts its pixels
    // straight into the window buffer (enlarged there in one pass): the
    // composite image would only hand them on. The composite then lags
    // behind the window in what such refreshes drew, so any other refresh
    // recomposes the whole frame first.
    const bool straight = !whole && !viewDrag && !presentOnly && A == 1 && angle == 0 && !v.IsMirrored();
    if (!whole && !straight && m_compositeBehind)
        whole = true;
    // Only refresh rectangles are warmed. This has to come after both promotions to a whole frame,
    // and before any buffer is touched.
    if (whole && m_strokeWarm)
        return;
    m_directResidual = A;
    m_directScale = sv;
    CImage32* target = m_windowBuffer.get();
    const double ca = std::cos(-angle), sa = std::sin(-angle);
    if (viewDrag && !presentOnly) {
        // How far the view has moved since the margin buffer was drawn. Turning it back by the
        // angle and then mirroring gives window pixels, the reverse of ScrollByScreenDelta.
        const int32_t dx = Px(m_marginOriginX - v.OffsetX()), dy = Px(m_marginOriginY - v.OffsetY());
        double rx = dx * ca - dy * sa;
        const double ry = dx * sa + dy * ca;
        if (v.IsMirrored())
            rx = -rx;
        const bool bigMove = std::fabs(rx) >= kDragStep || std::fabs(ry) >= kDragStep || force;
        if (!bigMove) {
            // A small move only shifts the finished margin buffer, without compositing. If the
            // offset grew by 10 in an unturned view, rx is -10 and the picture lands 10 pixels
            // further right.
            m_windowBuffer->CopyAt(Px((m_windowBuffer->width - m_marginBuffer->width) / 2 - rx),
                Px((m_windowBuffer->height - m_marginBuffer->height) / 2 - ry), *m_marginBuffer);
            PresentDirect(window);
            return;
        }
        // From here the margin buffer is redrawn, and its origin is set to the present offset so
        // that later small moves are measured from this frame.
        target = m_marginBuffer.get();
        SetMarginOrigin(Px(v.OffsetX()), Px(v.OffsetY()));
    }
    CImage32& composite = *m_directComposite;
    if (whole) {
        int32_t F = target->width + 4, G = target->height + 4;
        // A turned or scaled target samples a larger area, so the composite takes the rotated
        // bounding box divided by the residual. Odd sides grow by one, 801 to 802, so that half a
        // side is a whole pixel and the pivot sits exactly in the middle.
        if (A != 1 || angle != 0) {
            double bw = F, bh = G;
            RotatedBoundingSize(NRECT(0, 0, F, G), angle, bw, bh);
            F = Px(bw / A + 1);
            G = Px(bh / A + 1);
            F += F & 1;
            G += G & 1;
        }
        composite.Resize(F, G);
        // Grey stays visible wherever the document doesn't reach. Refreshes keep the composite's
        // size and pixels, and only whole frames start it anew.
        composite.Fill(kGrey);
        m_compositeBehind = false;
    }
    // With a document 1000 wide, a composite of 804, sv = 1 and no offset, left is 500 - 402 = 98.
    // An offset of 10 moves the page right, so left falls to 88.
    const double cw = composite.width, ch = composite.height;
    // The document point at the composite image's top left corner.
    const double left = W / 2.0 - (cw / sv) / 2 - (v.OffsetX() / A) / sv;
    const double top = H / 2.0 - (ch / sv) / 2 - (v.OffsetY() / A) / sv;
    double x0, y0, x1, y1;
    if (whole) {
        x0 = Px(std::floor(left));
        y0 = Px(std::floor(top));
        x1 = Px(x0 + cw / sv + 2);
        y1 = Px(y0 + ch / sv + 2);
    } else {
        // Only what the composite image holds: the rest of the rectangle
        // lies outside the view.
        x0 = std::max<double>(x, std::floor(left) - 1);
        y0 = std::max<double>(y, std::floor(top) - 1);
        x1 = std::min(static_cast<double>(x) + w, std::ceil(left + cw / sv) + 1);
        y1 = std::min(static_cast<double>(y) + h, std::ceil(top + ch / sv) + 1);
    }
    // The margin buffer is never shown itself; its middle has to be copied to the window buffer
    // before presenting.
    auto presentGrey = [&] {
        target->Fill(kGrey);
        if (target == m_marginBuffer.get())
            m_windowBuffer->CopyAt((m_windowBuffer->width - m_marginBuffer->width) / 2,
                (m_windowBuffer->height - m_marginBuffer->height) / 2, *m_marginBuffer);
        PresentDirect(window);
    };
    // With nothing of the document in view, a whole frame still has to replace the old picture
    // with grey, while a refresh has nothing to change.
    if (level < 0 || x0 >= W || y0 >= H || x1 < 0 || y1 < 0 || x1 - x0 < 1 || y1 - y0 < 1) {
        if (whole)
            presentGrey();
        return;
    }
    NRECT I;
    {
        int32_t ix0 = std::max(Px(x0), 0), iy0 = std::max(Px(y0), 0);
        int32_t ix1 = std::min(Px(x1), W), iy1 = std::min(Px(y1), H);
        // With u = 0.25 a step is 4 document pixels, so 5 to 10 widens to 4 to 12. The far edge
        // can pass the document's edge, as the clipping came before.
        if (zoom < 1) {
            // Whole mip pixels only: the level's pixel grid starts at 0.
            const int32_t step = std::max(Px(1 / u), 1);
            ix0 = ix0 / step * step;
            iy0 = iy0 / step * step;
            ix1 = (ix1 + step - 1) / step * step;
            iy1 = (iy1 + step - 1) / step * step;
        }
        I.Set(ix0, iy0, ix1 - ix0, iy1 - iy0);
    }
    CImage32 temp;
    // Warming leaves here, before temp is allocated or any drawing state changes.
    if (m_strokeWarm) {
        int32_t split = 0;
        if (CMangaEngine* engine = Engine(); engine && I.width > 0 && I.height > 0)
            DirectStrokeBelow(*engine, temp, I, level, u, split);
        return;
    }
    if (I.width <= 0 || I.height <= 0 || !temp.Resize(Px(I.width * u), Px(I.height * u)))
        return;
    if (whole && !viewDrag)
        UpdateLayout(true, false, -1);
    if (viewDrag) {
        const int32_t cols = temp.width / kCacheTileSide + 2, rows = temp.height / kCacheTileSide + 2;
        // The document length of a tile's side: 512 at u = 0.5. Tiles start on multiples of L, so
        // the same positions come up again in later frames and find their cached images.
        const int32_t L = Px(kCacheTileSide / u);
        const int32_t bx0 = I.x / L * L, by0 = I.y / L * L;
        // Zero or negative: the first tile starts left of or above the rectangle. For I.x = 600
        // and L = 512 at u = 0.5, ox is -44. The two extra columns and rows cover this overhang
        // and the remainder.
        const int32_t ox = Px((bx0 - I.x) * u), oy = Px((by0 - I.y) * u);
        for (int32_t i = 0; i < rows; ++i)
            for (int32_t j = 0; j < cols; ++j) {
                const int32_t bx = Px(bx0 + j * kCacheTileSide / u), by = Px(by0 + i * kCacheTileSide / u);
                bool hit = false;
                const CImage32* tile
                    = GetCachedTile(bx, by, NRECT(bx, by, kCacheTileSide, kCacheTileSide), level, u, hit);
                if (tile)
                    temp.CopyAt(j * kCacheTileSide + ox, i * kCacheTileSide + oy, *tile);
            }
    } else {
        // Outside a drag the document may have changed since the tiles were made, so the next drag
        // starts with none.
        ClearTileCache();
        CMangaEngine* engine = Engine();
        int32_t split = 0;
        // The cached pixels survive the second rendering because split is above 0 there, which
        // keeps RenderLayersAtLevel from painting its background over them.
        if (!whole && m_strokeRefresh && engine && DirectStrokeBelow(*engine, temp, I, level, u, split))
            RenderLayersAtLevel(temp, I.x, I.y, false, level, u, false, false, split);
        else
            RenderLayersAtLevel(temp, I.x, I.y, whole, level, u, false, false);
    }
    // From here on a document point p lies at p * sv + m_overlayX in the composite. In the example
    // above the value is -98, so document x 98 falls on pixel 0.
    m_overlayX = cw / 2 - W / 2.0 * sv + v.OffsetX() / A;
    m_overlayY = ch / 2 - H / 2.0 * sv + v.OffsetY() / A;
    m_overlayImageX = m_overlayImageY = 0;
    const int32_t N = Px(std::floor(I.x * sv + m_overlayX));
    const int32_t O = Px(std::floor(I.y * sv + m_overlayY));
    // Grid and guides over area of the composite (composite pixels), drawn
    // through a scratch copy so they see only that area; image holds the
    // area, its pixel (0, 0) at composite point (imageX, imageY).
    auto overlaysThroughScratch = [&](NRECT area, CImage32& image, int32_t imageX, int32_t imageY) {
        area.x -= imageX;
        area.y -= imageY;
        if (!hooks || !ClipRectToImage(image.width, image.height, area))
            return;
        CImage32& scratch = *m_overlayScratch;
        if (!scratch.Resize(area.width, area.height))
            return;
        scratch.CopyRectAt(0, 0, image, area.x, area.y, area.width, area.height);
        // The hooks map points through these members, so they are moved to make the scratch
        // image's corner the origin, then put back for the drawing that follows. The image
        // position lets a pattern fixed to the surface keep its phase.
        const double keepX = m_overlayX, keepY = m_overlayY;
        m_overlayX -= area.x + imageX;
        m_overlayY -= area.y + imageY;
        m_overlayImageX = area.x + imageX;
        m_overlayImageY = area.y + imageY;
        const NRECT all(0, 0, scratch.width, scratch.height);
        hooks->DrawGrid(*this, scratch, all, viewDrag);
        hooks->DrawSnapGuides(*this, scratch, all, viewDrag);
        image.CopyAt(area.x, area.y, scratch);
        m_overlayX = keepX;
        m_overlayY = keepY;
        m_overlayImageX = m_overlayImageY = 0;
    };
    const DPoint mirror(v.MirrorX(), v.MirrorY());
    const double pivotX = Px(cw / 2), pivotY = Px(ch / 2);
    if (straight) {
        // The whole frame's shift: the target's centre shows the
        // composite's pivot.
        const int32_t shiftX = static_cast<int32_t>(pivotX) - target->width / 2;
        const int32_t shiftY = static_cast<int32_t>(pivotY) - target->height / 2;
        const NRECT area(
            N, O, zoom > 1 ? Px(temp.width * sv) : temp.width, zoom > 1 ? Px(temp.height * sv) : temp.height);
        // A is 1 on this path, so enlarging by sv reaches the full zoom in one pass.
        if (zoom > 1)
            target->StretchCopyRect(area.x - shiftX, area.y - shiftY, area.width, area.height, temp);
        else
            target->CopyAt(area.x - shiftX, area.y - shiftY, temp);
        overlaysThroughScratch(area, *target, shiftX, shiftY);
        m_compositeBehind = true;
        // The hooks may draw anywhere in this square, while the pixels went to area; the union of
        // the two is presented so that neither is left out.
        NRECT shown = GetUpdateSquare(x, y, w, h, angle, sv);
        if (hooks)
            hooks->DrawCurveRuler(*this, *target, shown, viewDrag);
        if (Settings().quickMask && hooks)
            hooks->DrawHandles(*this, *target);
        shown.Union(NRECT(area.x - shiftX, area.y - shiftY, area.width, area.height));
        PresentDirectRect(window, shown);
        return;
    }
    if (zoom > 1) {
        const NRECT area(N, O, Px(temp.width * sv), Px(temp.height * sv));
        composite.StretchCopyRect(area.x, area.y, area.width, area.height, temp);
        overlaysThroughScratch(area, composite, 0, 0);
    } else {
        composite.CopyAt(N, O, temp);
        const NRECT area(N, O, temp.width, temp.height);
        // A refresh goes through the scratch copy because the composite around it already carries
        // these overlays; drawn again there, translucent lines would build up.
        if (!whole)
            overlaysThroughScratch(area, composite, 0, 0);
        else if (hooks) {
            hooks->DrawGrid(*this, composite, area, viewDrag);
            hooks->DrawSnapGuides(*this, composite, area, viewDrag);
        }
    }
    bool smooth = A != 1 || NeedsSmoothRotation(angle);
    // Turned drag frames and presentOnly calls take the unsmoothed transform, even when the scale
    // alone would ask for smoothing.
    if (presentOnly || (viewDrag && NeedsSmoothRotation(angle)))
        smooth = false;
    if (whole) {
        // Only a drag frame that is unturned, unmirrored and unscaled can be copied centred; the
        // other whole frames go through the transform.
        const bool transform = !viewDrag || smooth || angle != 0 || v.IsMirrored() || A != 1;
        if (transform)
            target->DrawRotated(composite, angle, A, smooth, &mirror, pivotX, pivotY);
        else
            target->CopyAt(
                Px(std::floor(target->width / 2.0 - cw / 2)), Px(std::floor(target->height / 2.0 - ch / 2)), composite);
        if (hooks)
            hooks->DrawCurveRuler(*this, *target, NRECT(0, 0, target->width, target->height), viewDrag);
    } else {
        // The square is in window pixels and encloses the turned rectangle, so only that part of
        // the target is transformed again.
        const NRECT sq = GetUpdateSquare(x, y, w, h, angle, sv);
        if (A == 1 && angle == 0 && !smooth && mirror.x == 1 && mirror.y == 1) {
            // Unturned and unscaled, the transform is a shift: the target's
            // centre samples the composite's pivot.
            const int32_t shiftX = static_cast<int32_t>(pivotX) - target->width / 2;
            const int32_t shiftY = static_cast<int32_t>(pivotY) - target->height / 2;
            target->CopyRectAt(sq.x, sq.y, composite, sq.x + shiftX, sq.y + shiftY, sq.width, sq.height);
        } else
            target->DrawRotatedRect(
                composite, angle, A, smooth, &mirror, sq.x, sq.y, sq.width, sq.height, pivotX, pivotY);
        if (hooks)
            hooks->DrawCurveRuler(*this, *target, sq, viewDrag);
    }
    if ((whole || Settings().quickMask) && !viewDrag && hooks)
        hooks->DrawHandles(*this, *target);
    if (whole) {
        if (target == m_marginBuffer.get())
            m_windowBuffer->CopyAt((m_windowBuffer->width - m_marginBuffer->width) / 2,
                (m_windowBuffer->height - m_marginBuffer->height) / 2, *m_marginBuffer);
        PresentDirect(window);
        return;
    }
    PresentDirectRect(window, GetUpdateSquare(x, y, w, h, angle, sv));
}

// Puts the rulers back over the square before showing it, since the refresh may have drawn across
// them. The same rectangle serves as source and destination because the ruler images share the
// window buffer's coordinates.
void CMangaView::PresentDirectRect(CViewWindow* window, const NRECT& sq)
{
    if (Settings().RulerShow) {
        m_windowBuffer->CopyRectAt(sq.x, sq.y, *m_rulerX, sq.x, sq.y, sq.width, sq.height);
        m_windowBuffer->CopyRectAt(sq.x, sq.y, *m_rulerY, sq.x, sq.y, sq.width, sq.height);
    }
    if (window)
        window->Blit(*m_windowBuffer, sq.x, sq.y, sq.x, sq.y, sq.width, sq.height);
}

} // namespace kiln
