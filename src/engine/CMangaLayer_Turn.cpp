/*
 * Turns or mirrors a layer, either along with its canvas or within an unchanged one. For a canvas
 * turn, TurnedFrom fills this layer from source, and FinishTurn then moves the offset, or turns
 * the vector objects, and renews the caches. For a turn in place, BuildTurnInFrame makes the new
 * pixels apart and TurnInFrame takes them over only on success. Kinds 0 and 1 are the quarter
 * turns, which exchange width and height.
 */
#include "engine/CMangaLayer.h"

#include <type_traits>
#include <utility>

#include "engine/CMangaEngine.h"
#include "engine/CMangaVector.h"
#include "engine/LayerPixelsBuild.h"
#include "engine/TurnTiles.h"

namespace kiln {

bool CMangaLayer::TurnedFrom(const CMangaLayer& source, int32_t kind, int32_t canvasWidth, int32_t canvasHeight)
{
    if (kind < 0 || kind > 4)
        return false;
    StartBeside(source);
    // Vector layers have no tiles to turn; FinishTurn turns their objects instead.
    if (!IsVector() && !BuildForKind(source, *this, [&](const auto& from, auto& to) {
            return TurnTilesInto(from, to, kind, nullptr);
        }))
        return false;
    // A new layer's levels have no size yet; the quarter turns size them
    // below.
    if (!IsVector() && kind >= 2)
        ResizePixelCaches();
    FinishTurn(kind, canvasWidth, canvasHeight, source.GetWidth() - canvasWidth, source.GetHeight() - canvasHeight);
    // The same pixels, turned: the same counts.
    source.SettleHistogram();
    // Copied only after the settling above, so that a count source still owed is included.
    valueHistogram = source.valueHistogram;
    channelHistograms = source.channelHistograms;
    changed = source.changed;
    changeTime = source.changeTime;
    return true;
}

// dW and dH are the layer's size minus the canvas size, both before the turn. For kind 0 with
// canvas height 1000, layer height 1200 and ofsy -50, dH is 200 and the new ofsx is -150: the
// layer reached 150 rows past the canvas bottom, which becomes the left side.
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
        // Both old offsets are kept, because the quarter turns overwrite ofsx before its old value
        // is used.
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

// On failure the layer stays as it was, since the build writes only to built.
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
    // The mirrorings, kinds 2 and 3, are not handled here and give false.
    if (kind != 0 && kind != 1 && kind != 4)
        return false;
    const TileTurn turn = TileTurnOfKind(kind);
    out.ofsx = 0;
    out.ofsy = 0;
    return BuildForKind(*this, out, [&](const auto& from, auto& to) {
        std::remove_cvref_t<decltype(from)> turned;
        if (!TurnImageInto(from, turn, turned, progress))
            return false;
        // What the turn carried off the canvas goes.
        const int32_t canvasW = owner ? owner->width : turned.Width();
        const int32_t canvasH = owner ? owner->height : turned.Height();
        // The turned image is laid at the layer's offset and cut to the canvas rectangle, so the
        // result starts at the canvas corner; that is why out's offset is 0.
        RebaseInto(turned, prop.ofsx, prop.ofsy, NRECT(0, 0, canvasW, canvasH), to);
        return true;
    });
}

} // namespace kiln
