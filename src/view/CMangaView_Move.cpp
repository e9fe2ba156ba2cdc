// Lifting the selected pixels of the active layer into floating images for
// a move drag or the free-transform box, the preview state both keep, the
// cancel, and the commit of a move.
#include "view/CMangaView.h"

#include <cmath>
#include <numbers>

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "image/QuadFill.h"
#include "image/TBltInfo1.h"
#include "image/TBltInfo32.h"
#include "image/TBltInfo8.h"
#include "image/TFillInfo1.h"
#include "image/TFillInfo32.h"
#include "image/TFillInfo8.h"
#include "platform/KeyState.h"
#include "view/TViewPreviewState.h"

namespace kiln {

TViewPreviewState::TViewPreviewState()
{
    floatMip32.SetBase(&float32);
    floatMip8.SetBase(&float8);
    floatMip1.SetBase(&float1);
}

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// The pixel operations of one depth: the copy into the floating image
// (Or into emptied tiles), cutting the floating image to the selection,
// erasing the selection from the layer, and pasting back.
struct TLiftOps {
    BltOp cut;
    BltOp erase;
    BltOp paste;
};

constexpr TLiftOps kLift32 { BltOp::EraseInverse, BltOp::Erase, BltOp::NormalAlpha };
// 8-bit pixels are put down by PutDownGreys, not by a blit.
constexpr TLiftOps kLift8 { BltOp::SubtractInverse, BltOp::Subtract, BltOp::Or };
constexpr TLiftOps kLift1 { BltOp::SubtractInverse, BltOp::Subtract, BltOp::Or };

// The selection mask applied to a tiled image of any depth at (dx, dy).
void ApplyMask(CImageTile32& image, BltOp op, int32_t dx, int32_t dy, const CImageTile8& mask)
{
    TBltInfo32 info;
    info.op = op;
    image.BltTile8All(info, dx, dy, mask);
}

void ApplyMask(CImageTile8& image, BltOp op, int32_t dx, int32_t dy, const CImageTile8& mask)
{
    TBltInfo8 info;
    info.op = op;
    image.Blt(info, dx, dy, mask, 0, 0, mask.Width(), mask.Height());
}

void ApplyMask(CImageTile1& image, BltOp op, int32_t dx, int32_t dy, const CImageTile8& mask)
{
    TBltInfo1 info;
    info.op = op;
    image.BltMask8Rect(info, dx, dy, mask, 0, 0, mask.Width(), mask.Height());
}

void ClearRect(CImageTile32& image, const NRECT& r)
{
    TFillInfo32 fill;
    image.FillRect(fill, r.x, r.y, r.width, r.height);
}

void ClearRect(CImageTile8& image, const NRECT& r)
{
    TFillInfo8 fill;
    image.FillRect(fill, r.x, r.y, r.width, r.height);
}

void ClearRect(CImageTile1& image, const NRECT& r)
{
    TFillInfo1 fill;
    image.FillRectOp(fill, r.x, r.y, r.width, r.height);
}

// Blits the whole source into image at (dx, dy) with op.
template <class Tile> void BltWhole(Tile& image, BltOp op, int32_t dx, int32_t dy, const Tile& source)
{
    typename Tile::BltInfo info;
    info.op = op;
    image.Blt(info, dx, dy, source, 0, 0, source.Width(), source.Height());
}

// The area of the layer into the emptied floating image: Or into empty
// tiles is a copy that allocates nothing for empty rows. 32-bit layers go
// tile by tile rather than row by row.
template <class Tile> void CopyArea(Tile& floating, const Tile& layerPixels, const NRECT& area)
{
    typename Tile::BltInfo copy;
    copy.op = BltOp::Or;
    if constexpr (Tile::kIs32)
        floating.CompositeTiles(copy, -area.x, -area.y, layerPixels);
    else
        floating.Blt(copy, 0, 0, layerPixels, area.x, area.y, area.width, area.height);
}

void RebuildMip(CMangaMipmap32& mip)
{
    mip.Resize();
    mip.Rebuild();
}

template <class Mip> void RebuildMip(Mip& mip)
{
    mip.ResizeAndBuild();
}

// Takes the lifted pixels out of the layer: the selection when there is
// one, else the whole area (layer pixels).
template <class Tile>
void EraseLifted(
    Tile& layerPixels, const TLiftOps& ops, const NRECT& area, const CImageTile8* mask, int32_t ofsx, int32_t ofsy)
{
    if (mask)
        ApplyMask(layerPixels, ops.erase, -ofsx, -ofsy, *mask);
    else
        ClearRect(layerPixels, area);
}

// One depth's lift: copy, save, cut to the selection, build the chain and
// take the pixels out of the layer when asked. area is in layer pixels.
template <class Tile, class Mip>
void LiftDepth(Tile& layerPixels, Tile& floating, Tile& saved, Mip& mip, const TLiftOps& ops, const NRECT& area,
    const CImageTile8* mask, int32_t maskX, int32_t maskY, bool erase, int32_t ofsx, int32_t ofsy)
{
    floating.Resize(area.width, area.height);
    floating.FreeTiles();
    CopyArea(floating, layerPixels, area);
    saved.Assign(floating);
    if (mask)
        ApplyMask(floating, ops.cut, maskX, maskY, *mask);
    RebuildMip(mip);
    if (erase)
        EraseLifted(layerPixels, ops, area, mask, ofsx, ofsy);
}

// The floating greys laid over the layer at (x, y) as ink at their own
// coverage, the rule the free transform writes by: a bitwise or of two
// greys would give a third, unrelated grey.
void PutDownGreys(CImageTile8& layerPixels, int32_t x, int32_t y, const CImageTile8& floating)
{
    const double w = floating.Width(), h = floating.Height();
    TQuadVertexList quad;
    AddQuadVertex(quad, x, y, 0, 0);
    AddQuadVertex(quad, x + w, y, w, 0);
    AddQuadVertex(quad, x + w, y + h, w, h);
    AddQuadVertex(quad, x, y + h, 0, h);
    MapQuadFrom(layerPixels, floating, quad, TTransformOption());
}

const CImageTile8* SelectionMask(const CMangaEngine& document)
{
    const CMangaSelect* selection = document.GetActiveSelection();
    return selection && selection->mask.HasAnyTile() ? &selection->mask : nullptr;
}

} // namespace

void CMangaView::LiftSelection(bool eraseSource, bool snapToEvenGrid)
{
    TViewPreviewState& p = *m_preview;
    p.eraseSource = eraseSource;
    CMangaEngine* document = Engine();
    CMangaLayer* layer = document ? document->GetActiveLayer() : nullptr;
    if (!layer)
        return;
    const int32_t ofsx = layer->prop.ofsx, ofsy = layer->prop.ofsy;
    const CImageTile8* mask = SelectionMask(*document);
    NRECT r;
    if (mask) {
        r = mask->GetUsedRect();
    } else {
        switch (layer->kind) {
        case TLayerKind::Bits32:
            r = layer->pixels32.GetOpaqueBounds();
            break;
        case TLayerKind::Bits8:
            // All-zero tiles give (0, 0, 1, 1) there; nothing is nothing.
            r = layer->pixels8.GetUsedRect();
            if (r == NRECT(0, 0, 1, 1) && layer->pixels8.GetPixel(0, 0) == 0)
                r.Clear();
            break;
        case TLayerKind::Bits1:
            r = layer->pixels1.GetOpaqueBounds();
            break;
        case TLayerKind::Vector:
            break;
        }
        if (!r.IsNull()) {
            r.x += ofsx;
            r.y += ofsy;
        }
    }
    if (snapToEvenGrid) {
        r.Inflate(1, 1);
        r.ExpandToGrid(2, 2);
    }
    p.sourceRect = r;
    p.floatX = r.x - ofsx;
    p.floatY = r.y - ofsy;
    const NRECT area(p.floatX, p.floatY, r.width, r.height);
    // The mask lies at document position over the floating image.
    const int32_t maskX = -p.floatX - ofsx, maskY = -p.floatY - ofsy;
    switch (layer->kind) {
    case TLayerKind::Bits32:
        LiftDepth(layer->pixels32, p.float32, p.saved32, p.floatMip32, kLift32, area, mask, maskX, maskY, eraseSource,
            ofsx, ofsy);
        break;
    case TLayerKind::Bits8:
        LiftDepth(
            layer->pixels8, p.float8, p.saved8, p.floatMip8, kLift8, area, mask, maskX, maskY, eraseSource, ofsx, ofsy);
        break;
    case TLayerKind::Bits1:
        LiftDepth(
            layer->pixels1, p.float1, p.saved1, p.floatMip1, kLift1, area, mask, maskX, maskY, eraseSource, ofsx, ofsy);
        break;
    case TLayerKind::Vector:
        return;
    }
    if (eraseSource)
        layer->UpdateRect(area.x, area.y, area.width, area.height);
}

void CMangaView::RestoreLiftedPixels()
{
    const TViewPreviewState& p = *m_preview;
    CMangaEngine* document = Engine();
    CMangaLayer* layer = document ? document->GetActiveLayer() : nullptr;
    if (!layer)
        return;
    const int32_t x = p.sourceRect.x - layer->prop.ofsx, y = p.sourceRect.y - layer->prop.ofsy;
    // Copy writes absent tiles of the saved image as zeros too.
    switch (layer->kind) {
    case TLayerKind::Bits32:
        BltWhole(layer->pixels32, BltOp::Copy, x, y, p.saved32);
        break;
    case TLayerKind::Bits8:
        BltWhole(layer->pixels8, BltOp::Copy, x, y, p.saved8);
        break;
    case TLayerKind::Bits1:
        BltWhole(layer->pixels1, BltOp::Copy, x, y, p.saved1);
        break;
    case TLayerKind::Vector:
        return;
    }
    layer->UpdateRect(x, y, p.sourceRect.width, p.sourceRect.height);
}

void CMangaView::FreeFloating()
{
    TViewPreviewState& p = *m_preview;
    p.float32.FreeTiles();
    p.float8.FreeTiles();
    p.float1.FreeTiles();
    p.saved32.FreeTiles();
    p.saved8.FreeTiles();
    p.saved1.FreeTiles();
    p.floatMip32.Clear();
    p.floatMip8.Clear();
    p.floatMip1.Clear();
}

void CMangaView::BeginMovePreview(bool eraseSource)
{
    LiftSelection(eraseSource, false);
    TViewPreviewState& p = *m_preview;
    p.movePreview = true;
    p.moveX = p.moveY = 0.0;
}

void CMangaView::AddMoveOffset(double dx, double dy)
{
    m_preview->moveX += dx;
    m_preview->moveY += dy;
}

double CMangaView::GetMoveOffsetX() const
{
    const TViewPreviewState& p = *m_preview;
    if (IsKeyDown(VK_SHIFT) && std::fabs(p.moveY) > std::fabs(p.moveX))
        return 0.0;
    return p.moveX;
}

double CMangaView::GetMoveOffsetY() const
{
    const TViewPreviewState& p = *m_preview;
    if (IsKeyDown(VK_SHIFT) && std::fabs(p.moveX) > std::fabs(p.moveY))
        return 0.0;
    return p.moveY;
}

NRECT CMangaView::GetMoveUndoRect() const
{
    const TViewPreviewState& p = *m_preview;
    const CMangaEngine* document = Engine();
    const CMangaLayer* layer = document ? document->GetActiveLayer() : nullptr;
    NRECT r = p.sourceRect;
    if (layer) {
        r.x -= layer->prop.ofsx;
        r.y -= layer->prop.ofsy;
    }
    const double ox = GetMoveOffsetX(), oy = GetMoveOffsetY();
    if (p.eraseSource) {
        const auto gx = static_cast<int32_t>(std::fabs(ox)), gy = static_cast<int32_t>(std::fabs(oy));
        r.x -= gx;
        r.width += 2 * gx;
        r.y -= gy;
        r.height += 2 * gy;
    } else {
        r.x = static_cast<int32_t>(ox + r.x);
        r.y = static_cast<int32_t>(oy + r.y);
    }
    r.x -= 2;
    r.y -= 2;
    r.width += 4;
    r.height += 4;
    return r;
}

void CMangaView::EraseLiftedSource()
{
    const TViewPreviewState& p = *m_preview;
    CMangaEngine* document = Engine();
    CMangaLayer* layer = document ? document->GetActiveLayer() : nullptr;
    if (!layer)
        return;
    const int32_t ofsx = layer->prop.ofsx, ofsy = layer->prop.ofsy;
    const CImageTile8* mask = SelectionMask(*document);
    const NRECT area(p.floatX, p.floatY, p.sourceRect.width, p.sourceRect.height);
    switch (layer->kind) {
    case TLayerKind::Bits32:
        EraseLifted(layer->pixels32, kLift32, area, mask, ofsx, ofsy);
        break;
    case TLayerKind::Bits8:
        EraseLifted(layer->pixels8, kLift8, area, mask, ofsx, ofsy);
        break;
    case TLayerKind::Bits1:
        EraseLifted(layer->pixels1, kLift1, area, mask, ofsx, ofsy);
        break;
    case TLayerKind::Vector:
        break;
    }
}

void CMangaView::CommitMove()
{
    TViewPreviewState& p = *m_preview;
    const auto dx = static_cast<int32_t>(std::floor(GetMoveOffsetX() + 0.5));
    const auto dy = static_cast<int32_t>(std::floor(GetMoveOffsetY() + 0.5));
    CMangaEngine* document = Engine();
    CMangaLayer* layer = document ? document->GetActiveLayer() : nullptr;
    if (layer && (dx != 0 || dy != 0)) {
        // The caller has written the saved pixels back; without a selection
        // the whole source rectangle goes, as it went at the lift.
        if (p.eraseSource)
            EraseLiftedSource();
        switch (layer->kind) {
        case TLayerKind::Bits32:
            BltWhole(layer->pixels32, kLift32.paste, p.floatX + dx, p.floatY + dy, p.float32);
            break;
        case TLayerKind::Bits8:
            PutDownGreys(layer->pixels8, p.floatX + dx, p.floatY + dy, p.float8);
            break;
        case TLayerKind::Bits1:
            BltWhole(layer->pixels1, kLift1.paste, p.floatX + dx, p.floatY + dy, p.float1);
            break;
        case TLayerKind::Vector:
            break;
        }
    }
    FreeFloating();
    p.movePreview = false;
}

void CMangaView::CancelMovePreview()
{
    RestoreLiftedPixels();
    FreeFloating();
    m_preview->movePreview = false;
}

void CMangaView::BeginTransformPreview()
{
    LiftSelection(true, true);
    TViewPreviewState& p = *m_preview;
    p.transformPreview = true;
    p.transformX = p.transformY = 0.0;
    p.transformAngle = 0.0;
    p.transformScaleX = p.transformScaleY = 1.0;
}

void CMangaView::EndTransformPreview()
{
    FreeFloating();
    m_preview->transformPreview = false;
}

bool CMangaView::IsTransformModified() const
{
    const TViewPreviewState& p = *m_preview;
    return p.transformX != 0.0 || p.transformY != 0.0 || p.transformAngle != 0.0 || p.transformScaleX != 1.0
        || p.transformScaleY != 1.0;
}

double CMangaView::GetTransformOffsetX() const
{
    return m_preview->transformX;
}

double CMangaView::GetTransformOffsetY() const
{
    return m_preview->transformY;
}

double CMangaView::GetTransformAngle() const
{
    return m_preview->transformAngle;
}

DPoint CMangaView::GetTransformCentre() const
{
    const TViewPreviewState& p = *m_preview;
    const NRECT& r = p.sourceRect;
    return { r.x + r.width * 0.5 + std::floor(p.transformX + 0.5),
        r.y + r.height * 0.5 + std::floor(p.transformY + 0.5) };
}

void CMangaView::SetTransformAngle(double radians)
{
    if (radians < 0)
        radians += kTwoPi;
    if (radians >= kTwoPi)
        radians -= kTwoPi;
    m_preview->transformAngle = radians;
}

} // namespace kiln
