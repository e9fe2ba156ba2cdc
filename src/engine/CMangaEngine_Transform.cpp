#include "engine/CMangaEngine.h"

#include <memory>
#include <vector>

#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/PageExchange.h"
#include "util/FirstRefusal.h"
#include "util/Progress.h"

namespace kiln {

namespace {

// A page-wide edit made beside the page: each layer and selection of the
// page is made anew from the old one, which stays as it is (build answers
// false where the old one is to stay in its place), together with the
// page's canvas-sized images of the new size; then all of them take the
// places of the old ones at once, which asks for no memory. Memory running
// out anywhere before that drops what was made and leaves the page,
// pixels, caches and all, exactly as it was: there is nothing to put back,
// and no copy of the page is made for it. The peak is the old page beside
// the new one.
template <class BuildLayer, class BuildSelection>
bool EditBeside(CMangaEngine& page, int32_t width, int32_t height, BuildLayer&& buildLayer,
    BuildSelection&& buildSelection, ProgressCallback progress)
{
    const CBusyScope busyScope(page.busy);
    // From here no buffer is asked for after the first one refused.
    const CFirstRefusalScope refusal;
    CMangaEngine::TCanvasScratch scratch;
    std::vector<std::unique_ptr<CMangaLayer>> layers;
    std::vector<std::unique_ptr<CMangaSelect>> selections;
    const int32_t layerCount = page.GetLayerCount();
    const int32_t selectionCount = page.selections.objects.GetCount();
    const int32_t total = layerCount + selectionCount;
    const bool built = RunRefusable([&] {
        CMangaEngine::PrepareCanvasSize(width, height, scratch);
        for (int32_t i = 0; i < layerCount && !BufferRefusedInScope(); ++i) {
            ReportProgressCount(progress, i, total);
            auto layer = std::make_unique<CMangaLayer>();
            const CMangaLayer& old = *page.GetLayer(i);
            layers.push_back(buildLayer(*layer, old) ? std::move(layer) : nullptr);
        }
        for (int32_t j = 0; j < selectionCount && !BufferRefusedInScope(); ++j) {
            ReportProgressCount(progress, layerCount + j, total);
            auto selection = std::make_unique<CMangaSelect>();
            if (!buildSelection(*selection, *page.selections.objects.Get(j)))
                throw std::bad_alloc();
            selections.push_back(std::move(selection));
        }
    });
    if (!built)
        return false;
    page.TakeCanvasSize(scratch);
    ExchangeLayers(page, layers);
    ExchangeSelections(page, selections);
    // The edit is whole: memory refused for the new active layer's
    // snapshots is only noted.
    RunRefusable([&] { page.SetActiveLayer(page.GetActiveLayerIndex()); });
    return true;
}

} // namespace

void CMangaEngine::GetAnchorOffset(int32_t newWidth, int32_t newHeight, int32_t anchor, int32_t& x, int32_t& y) const
{
    if (anchor < 0 || anchor > 8)
        return;
    switch (anchor % 3) {
    case 0:
        x = 0;
        break;
    case 1:
        x = width / 2 - newWidth / 2;
        break;
    default:
        x = width - newWidth;
        break;
    }
    switch (anchor / 3) {
    case 0:
        y = 0;
        break;
    case 1:
        y = height / 2 - newHeight / 2;
        break;
    default:
        y = height - newHeight;
        break;
    }
}

bool CMangaEngine::ResizeCanvas(int32_t newWidth, int32_t newHeight, int32_t anchor, ProgressCallback progress)
{
    int32_t x = 0;
    int32_t y = 0;
    GetAnchorOffset(newWidth, newHeight, anchor, x, y);
    return CropCanvas(x, y, newWidth, newHeight, progress);
}

bool CMangaEngine::CropCanvas(int32_t x, int32_t y, int32_t w, int32_t h, ProgressCallback progress)
{
    // The layers take the canvas as it is clamped.
    ClampCanvasSize(w, h);
    const NRECT rect(x, y, w, h);
    return EditBeside(
        *this, w, h, [&](CMangaLayer& layer, const CMangaLayer& old) { return layer.RebasedFrom(old, rect); },
        [&](CMangaSelect& selection, const CMangaSelect& old) {
            selection.RebasedFrom(old, rect.x, rect.y, rect.width, rect.height);
            return true;
        },
        progress);
}

bool CMangaEngine::ScaleCanvas(int32_t newWidth, int32_t newHeight, ProgressCallback progress)
{
    ClampCanvasSize(newWidth, newHeight);
    // Factors from the size the canvas really takes, so layers and canvas
    // agree when a side was clamped.
    const double sx = static_cast<double>(newWidth) / width;
    const double sy = static_cast<double>(newHeight) / height;
    return EditBeside(
        *this, newWidth, newHeight,
        [&](CMangaLayer& layer, const CMangaLayer& old) { return layer.ScaledFrom(old, sx, sy, progress); },
        [&](CMangaSelect& selection, const CMangaSelect& old) {
            selection.ResampledFrom(old, newWidth, newHeight, progress);
            return true;
        },
        nullptr);
}

bool CMangaEngine::RotateCanvas(int32_t kind, ProgressCallback progress)
{
    if (kind < 0 || kind > 4)
        return false;
    const bool quarter = kind == 0 || kind == 1;
    // The page turns as a whole: a layer that could not turn fails the
    // edit, or it would stay unturned on the turned page.
    return EditBeside(
        *this, quarter ? height : width, quarter ? width : height,
        [&](CMangaLayer& layer, const CMangaLayer& old) {
            if (!layer.TurnedFrom(old, kind, width, height))
                throw std::bad_alloc();
            return true;
        },
        [&](CMangaSelect& selection, const CMangaSelect& old) { return selection.TurnedFrom(old, kind); }, progress);
}

} // namespace kiln
