#include "engine/CMangaLayer.h"

#include <type_traits>
#include <utility>

#include "engine/CMangaEngine.h"
#include "engine/CMangaVector.h"
#include "engine/LayerPixelsBuild.h"
#include "engine/TurnTiles.h"

namespace kiln {

namespace {

// The tiled image of the layer's kind turned; false for a vector layer.
bool TurnLayerTiles(CMangaLayer& layer, int32_t kind, ProgressCallback progress)
{
    switch (layer.kind) {
    case TLayerKind::Bits32:
        return TurnTiles(layer.pixels32, kind, progress);
    case TLayerKind::Bits8:
        return TurnTiles(layer.pixels8, kind, progress);
    case TLayerKind::Bits1:
        return TurnTiles(layer.pixels1, kind, progress);
    case TLayerKind::Vector:
        break;
    }
    return false;
}

} // namespace

bool CMangaLayer::TurnOnCanvas(int32_t kind, int32_t canvasWidth, int32_t canvasHeight, ProgressCallback progress)
{
    if (kind < 0 || kind > 4)
        return false;
    const bool quarter = kind == 0 || kind == 1;
    if (IsVector()) {
        for (int32_t i = 0; i < vectors.objects.GetCount(); ++i)
            vectors.objects.Get(i)->TurnOnCanvas(kind, canvasWidth, canvasHeight);
        if (quarter)
            std::swap(vectorWidth, vectorHeight);
    } else {
        const int32_t dW = GetWidth() - canvasWidth;
        const int32_t dH = GetHeight() - canvasHeight;
        if (!TurnLayerTiles(*this, kind, progress))
            return false;
        // Where the layer's corner goes, so its pixels stay on the turned
        // canvas pixels they were on.
        const int32_t x = prop.ofsx;
        const int32_t y = prop.ofsy;
        switch (kind) {
        case 0:
            prop.ofsx = -(y + dH);
            prop.ofsy = x;
            break;
        case 1:
            prop.ofsx = y;
            prop.ofsy = -(x + dW);
            break;
        case 2:
            prop.ofsx = -dW - x;
            break;
        case 3:
            prop.ofsy = -dH - y;
            break;
        case 4:
            prop.ofsx = -dW - x;
            prop.ofsy = -dH - y;
            break;
        }
        if (quarter)
            ResizePixelCaches();
        // The screen is laid on the turned grey values, not turned itself.
        if (this->kind == TLayerKind::Bits8)
            ReapplyHalftone();
        SetSize(GetWidth(), GetHeight());
    }
    ResizeThumbnail();
    UpdateAllCaches();
    return true;
}

bool CMangaLayer::TurnInFrame(int32_t kind, ProgressCallback progress)
{
    TBuiltPixels built;
    if (!BuildTurnInFrame(kind, progress, built))
        return false;
    TakePixels(built);
    return true;
}

bool CMangaLayer::BuildTurnInFrame(int32_t kind, ProgressCallback progress, TBuiltPixels& out) const
{
    if (kind != 0 && kind != 1 && kind != 4)
        return false;
    const TileTurn turn = kind == 0 ? TileTurn::Clockwise : kind == 1 ? TileTurn::CounterClockwise : TileTurn::Half;
    out.ofsx = 0;
    out.ofsy = 0;
    return BuildForKind(*this, out, [&](const auto& from, auto& to) {
        std::remove_cvref_t<decltype(from)> turned;
        if (!TurnImageInto(from, turn, turned, progress))
            return false;
        // What the turn carried off the canvas goes.
        const int32_t canvasW = owner ? owner->width : turned.Width();
        const int32_t canvasH = owner ? owner->height : turned.Height();
        RebaseInto(turned, prop.ofsx, prop.ofsy, NRECT(0, 0, canvasW, canvasH), to);
        return true;
    });
}

} // namespace kiln
