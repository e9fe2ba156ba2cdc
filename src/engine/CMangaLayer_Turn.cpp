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
    if (IsVector()) {
        FinishTurn(kind, canvasWidth, canvasHeight, 0, 0);
        return true;
    }
    const int32_t dW = GetWidth() - canvasWidth;
    const int32_t dH = GetHeight() - canvasHeight;
    if (!TurnLayerTiles(*this, kind, progress))
        return false;
    FinishTurn(kind, canvasWidth, canvasHeight, dW, dH);
    return true;
}

bool CMangaLayer::TurnedFrom(const CMangaLayer& source, int32_t kind, int32_t canvasWidth, int32_t canvasHeight)
{
    if (kind < 0 || kind > 4)
        return false;
    StartBeside(source);
    bool turned = true;
    switch (this->kind) {
    case TLayerKind::Bits32:
        turned = TurnTilesInto(source.pixels32, pixels32, kind, nullptr);
        break;
    case TLayerKind::Bits8:
        turned = TurnTilesInto(source.pixels8, pixels8, kind, nullptr);
        break;
    case TLayerKind::Bits1:
        turned = TurnTilesInto(source.pixels1, pixels1, kind, nullptr);
        break;
    case TLayerKind::Vector:
        break;
    }
    if (!turned)
        return false;
    // A new layer's levels have no size yet; the quarter turns size them
    // below.
    if (!IsVector() && kind >= 2)
        ResizePixelCaches();
    FinishTurn(kind, canvasWidth, canvasHeight, source.GetWidth() - canvasWidth, source.GetHeight() - canvasHeight);
    // The same pixels, turned: the same counts.
    source.SettleHistogram();
    valueHistogram = source.valueHistogram;
    channelHistograms = source.channelHistograms;
    changed = source.changed;
    changeTime = source.changeTime;
    return true;
}

void CMangaLayer::FinishTurn(int32_t kind, int32_t canvasWidth, int32_t canvasHeight, int32_t dW, int32_t dH)
{
    const bool quarter = kind == 0 || kind == 1;
    if (IsVector()) {
        for (int32_t i = 0; i < vectors.objects.GetCount(); ++i)
            vectors.objects.Get(i)->TurnOnCanvas(kind, canvasWidth, canvasHeight);
        if (quarter)
            std::swap(vectorWidth, vectorHeight);
    } else {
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
