#include "engine/CMangaEngine.h"

#include <utility>

#include "engine/CAnts.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/TurnTiles.h"
#include "util/Progress.h"

namespace kiln {

namespace {

// Sets the document's busy flag for the run of a whole-page operation.
class CBusyScope {
public:
    explicit CBusyScope(CMangaEngine& document)
        : m_document(document)
    {
        m_document.busy = true;
    }
    ~CBusyScope() { m_document.busy = false; }
    CBusyScope(const CBusyScope&) = delete;
    CBusyScope& operator=(const CBusyScope&) = delete;

private:
    CMangaEngine& m_document;
};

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
    CBusyScope busyScope(*this);
    SetCanvasSize(w, h);
    // The layers take the canvas as it was clamped.
    const NRECT rect(x, y, width, height);
    const int32_t layerCount = GetLayerCount();
    const int32_t total = layerCount + selections.objects.GetCount();
    for (int32_t i = 0; i < layerCount; ++i) {
        GetLayer(i)->SetCanvasRect(rect);
        ReportProgressCount(progress, i, total);
    }
    for (int32_t j = 0; j < selections.objects.GetCount(); ++j) {
        selections.objects.Get(j)->SetCanvasRect(rect.x, rect.y, rect.width, rect.height);
        ReportProgressCount(progress, layerCount + j, total);
    }
    SetActiveLayer(GetActiveLayerIndex());
    return true;
}

bool CMangaEngine::ScaleCanvas(int32_t newWidth, int32_t newHeight, ProgressCallback progress)
{
    CBusyScope busyScope(*this);
    const int32_t oldWidth = width;
    const int32_t oldHeight = height;
    SetCanvasSize(newWidth, newHeight);
    // Factors from the size the canvas really took, so layers and canvas
    // agree when a side was clamped.
    const double sx = static_cast<double>(width) / oldWidth;
    const double sy = static_cast<double>(height) / oldHeight;
    for (int32_t i = 0; i < GetLayerCount(); ++i)
        GetLayer(i)->Scale(sx, sy, true, progress);
    for (int32_t j = 0; j < selections.objects.GetCount(); ++j)
        selections.objects.Get(j)->Resample(width, height, progress);
    SetActiveLayer(GetActiveLayerIndex());
    return true;
}

bool CMangaEngine::RotateCanvas(int32_t kind, ProgressCallback progress)
{
    if (kind < 0 || kind > 4)
        return false;
    CBusyScope busyScope(*this);
    const int32_t layerCount = GetLayerCount();
    const int32_t total = layerCount + selections.objects.GetCount();
    for (int32_t i = 0; i < layerCount; ++i) {
        ReportProgressCount(progress, i, total);
        // The page turns as a whole: a layer's own stop request is not
        // taken, or some layers would stay unturned.
        GetLayer(i)->TurnOnCanvas(kind, width, height, nullptr);
    }
    for (int32_t j = 0; j < selections.objects.GetCount(); ++j) {
        ReportProgressCount(progress, layerCount + j, total);
        CMangaSelect& selection = *selections.objects.Get(j);
        TurnTiles(selection.mask, kind, nullptr);
        selection.mask.FreeEmptyTiles();
        BuildSelectionOutline(selection.ants, selection.mask);
        selection.mipmap.Resize();
        selection.ResizeThumbnail();
        selection.RebuildMipmap();
    }
    if (kind == 0 || kind == 1)
        SetCanvasSize(height, width);
    else
        SetCanvasSize(width, height);
    SetActiveLayer(GetActiveLayerIndex());
    return true;
}

} // namespace kiln
