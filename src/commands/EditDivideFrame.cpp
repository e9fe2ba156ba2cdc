#include "commands/EditDivideFrame.h"

#include "commands/CEditFrame.h"
#include "commands/EditChange.h"
#include "commands/EditRefreshVector.h"
#include "commands/TEditContext.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaUndo.h"
#include "engine/CMangaVector.h"
#include "util/SafeTrunc.h"
#include "util/SmallMath.h"

#include <functional>

namespace kiln {

namespace {

const char* const kCaption = "Div Frame";
constexpr int32_t kUnitMm = 0;

// The frame-margin defaults, for a page made without settings.
constexpr int32_t kDefaultGutterX = 2;
constexpr int32_t kDefaultGutterY = 6;

// A gutter or gap in pixels: millimetres at the page's resolution, cut to
// whole pixels, or pixels as they are. Settings files and typed text may
// hold any int, so the conversion is bounded.
int64_t GapPixels(int32_t value, int32_t unit, int32_t dpi)
{
    if (unit != kUnitMm)
        return value;
    return ClampedTrunc<int64_t>(CmToPixel(value * 0.1, dpi), -kMaxPixelCoord, kMaxPixelCoord);
}

// Half a frame margin in pixels: millimetres halved before they are cut
// to whole pixels, or pixels halved by integer division.
int64_t HalfGutter(int32_t value, int32_t unit, int32_t dpi)
{
    if (unit != kUnitMm)
        return value / 2;
    return ClampedTrunc<int64_t>(CmToPixel(value * 0.1, dpi) * 0.5, -kMaxPixelCoord, kMaxPixelCoord);
}

// The frame the command divides, found in an accepted frame.
struct TFoundFrame {
    CMangaLayer* layer = nullptr;
    CMangaVector* frame = nullptr;
    int32_t index = -1;
};

TFoundFrame FindFrame(const CEditFrame& edit, int32_t x, int32_t y)
{
    TFoundFrame found;
    int32_t index = -1;
    if (!edit || !EditFindFrameAt(edit.Context(), x, y, index))
        return found;
    found.layer = edit.Layer();
    found.frame = found.layer->vectors.objects.Get(index);
    found.index = index;
    return found;
}

void SetCell(CMangaVector& cell, int64_t x, int64_t y, int64_t w, int64_t h, int32_t lineWidth)
{
    cell.SetFrameRect(
        static_cast<double>(x), static_cast<double>(y), static_cast<double>(w), static_cast<double>(h), lineWidth);
    cell.ResetIcon();
    cell.UpdateIcon();
}

// The frame's layer recorded whole, then divided; memory refused on the way
// puts it back and records nothing.
bool RecordLayerWhole(const CEditFrame& edit, CMangaLayer& layer, const std::function<void()>& divide)
{
    return edit.RecordWhole(
        [&](CMangaUndo& undo) { undo.PushLayer(layer, edit.LayerIndex(), kCaption); }, divide, &layer);
}

} // namespace

bool EditFindFrameAt(TEditContext& context, int32_t x, int32_t y, int32_t& index)
{
    index = -1;
    CMangaEngine* document = context.Engine();
    CMangaLayer* layer = document ? document->GetActiveLayer() : nullptr;
    if (!layer || !layer->IsVector())
        return false;
    const auto& objects = layer->vectors.objects;
    for (int32_t i = 0; i < objects.GetCount(); ++i) {
        const CMangaVector& object = *objects.Get(i);
        if (object.prop.kind != TMangaVectorKind::FRect)
            continue;
        const NRECT& r = object.rect;
        if (x >= r.x && int64_t(x) < int64_t(r.x) + r.width && y >= r.y && int64_t(y) < int64_t(r.y) + r.height) {
            index = i;
            return true;
        }
    }
    return false;
}

TChange EditDivideFrame(TEditContext& context, int32_t x, int32_t y, bool horizontal)
{
    const CEditFrame edit(context, CEditFrame::Scope::AnyLayer);
    const TFoundFrame found = FindFrame(edit, x, y);
    if (!found.frame)
        return {};
    CMangaEngine& document = edit.Document();
    const CMangaSystem* system = document.system;
    const int32_t gutterX = system ? system->FrameMarginX : kDefaultGutterX;
    const int32_t gutterY = system ? system->FrameMarginY : kDefaultGutterY;
    const int32_t unit = system ? system->FrameMarginUnit : kUnitMm;
    const int64_t hx = HalfGutter(gutterX, unit, document.GetDPI());
    const int64_t hy = HalfGutter(gutterY, unit, document.GetDPI());
    CMangaVector& frame = *found.frame;
    const int64_t fx = frame.rect.x;
    const int64_t fy = frame.rect.y;
    const int64_t fw = frame.rect.width;
    const int64_t fh = frame.rect.height;
    const int32_t lw = frame.prop.lineWidth;
    int64_t top = y - fy;
    const int64_t bottom = fy + fh - y;
    int64_t left = x - fx;
    const int64_t right = fx + fw - x;
    // Each part keeps at least a pixel inside its lines.
    const int64_t lines = 2 * int64_t(lw);
    if (horizontal ? (top - hy - lines < 1 || bottom - hy - lines < 1)
                   : (left - hx - lines < 1 || right - hx - lines < 1))
        return {};
    // An odd pixel gutter: the first part gives up the odd pixel, so the
    // two parts lie exactly the gutter apart.
    if (unit != kUnitMm && gutterX % 2 != 0)
        --left;
    if (unit != kUnitMm && gutterY % 2 != 0)
        --top;
    CMangaLayer& layer = *found.layer;
    CMangaVector* copy = nullptr;
    const auto divide = [&] {
        copy = layer.vectors.InsertNew(found.index);
        if (!copy) {
            layer.vectors.ClearSelection();
            return;
        }
        if (horizontal) {
            SetCell(frame, fx, fy, fw, top - hy, lw);
            copy->CopyFrom(frame, &document);
            SetCell(*copy, fx, y + hy, fw, bottom - hy, lw);
        } else {
            SetCell(frame, fx, fy, left - hx, fh, lw);
            copy->CopyFrom(frame, &document);
            SetCell(*copy, x + hx, fy, right - hx, fh, lw);
        }
    };
    if (!RecordLayerWhole(edit, layer, divide))
        return {};
    if (!copy)
        return TChange::Objects(edit.LayerIndex());
    EditRefreshVectorLayer(context, layer, nullptr);
    return LayerObjectsEdited(layer, edit.LayerIndex());
}

TChange EditDivideFrameGrid(TEditContext& context, int32_t x, int32_t y, int32_t rows, int32_t columns, int32_t gapX,
    int32_t gapY, int32_t unit)
{
    const CEditFrame edit(context, CEditFrame::Scope::AnyLayer);
    const TFoundFrame found = FindFrame(edit, x, y);
    if (!found.frame || rows <= 0 || columns <= 0)
        return {};
    CMangaEngine& document = edit.Document();
    const int64_t gx = GapPixels(gapX, unit, document.GetDPI());
    const int64_t gy = GapPixels(gapY, unit, document.GetDPI());
    CMangaVector& frame = *found.frame;
    const int64_t fx = frame.rect.x;
    const int64_t fy = frame.rect.y;
    const int32_t lw = frame.prop.lineWidth;
    const int64_t cw = (frame.rect.width - gx * (columns - 1)) / columns;
    const int64_t ch = (frame.rect.height - gy * (rows - 1)) / rows;
    if (cw < 1 || ch < 1)
        return {};
    CMangaLayer& layer = *found.layer;
    const auto divide = [&] {
        for (int64_t i = 0; i < rows; ++i) {
            for (int64_t j = 0; j < columns; ++j) {
                CMangaVector* cell = &frame;
                if (i != 0 || j != 0) {
                    cell = layer.vectors.InsertNew(found.index);
                    // A full layer takes no more cells, so the rest are left
                    // out at once rather than tried one by one.
                    if (!cell)
                        break;
                    cell->CopyFrom(frame, &document);
                }
                SetCell(*cell, fx + j * (gx + cw), fy + i * (gy + ch), cw, ch, lw);
            }
            if (layer.vectors.objects.GetCount() >= CMangaLayer::kMaxVectors)
                break;
        }
    };
    if (!RecordLayerWhole(edit, layer, divide))
        return {};
    EditRefreshVectorLayer(context, layer, nullptr);
    return LayerObjectsEdited(layer, edit.LayerIndex());
}

} // namespace kiln
