#pragma once
#include <cstdint>
#include <vector>

#include "commands/TEditContext.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaUndo.h"
#include "engine/UndoRedo.h"
#include "image/CImageTile.h"
#include "platform/Clock.h"
#include "util/NRECT.h"
#include "view/CEngineViewDocument.h"
#include "view/CMangaView.h"

namespace kiln {

// Progress reports are throttled by the clock; while one of these lives
// every clock read is 200 ms after the last, so every report reaches its
// callback, however fast the tests before ran.
struct SteppedClock {
    SteppedClock() { SetTickSource(&Step); }
    ~SteppedClock() { SetTickSource(nullptr); }
    static uint32_t Step() { return now += 200; }
    static inline uint32_t now = 0;
};

// A page of one active layer with the view, undo store and edit context
// the edit commands reach it through.
struct CommandPage {
    CMangaSystem system;
    CMangaEngine doc { nullptr, &system };
    CEngineViewDocument page { doc };
    CMangaView view;
    CMangaUndo undo;
    TEditContext context;

    CommandPage(int32_t width, int32_t height, TLayerKind kind)
    {
        doc.NewCanvas(width, height, kind);
        doc.SnapshotActiveLayer();
        view.SetDocument(&page);
        view.SetViewSize(200, 150);
        context.view = &view;
        context.undo = &undo;
        doc.modified = false;
        doc.dirtyRect.Clear();
    }
    CMangaLayer& Layer() { return *doc.GetActiveLayer(); }
    CImageTile8& SelectionMask() { return doc.GetActiveSelection()->mask; }
};

// `value` over the rectangle of a coverage or selection mask.
inline void PaintCoverage(CImageTile8& mask, const NRECT& r, uint8_t value)
{
    for (int32_t y = r.y; y < r.y + r.height; ++y) {
        for (int32_t x = r.x; x < r.x + r.width; ++x)
            mask.SetPixel(x, y, value);
    }
}

// A document-sized coverage mask holding `value` over the rectangle.
struct CoverageMask {
    CImageTile8 tiles;
    CoverageMask(const CMangaEngine& doc, const NRECT& r, uint8_t value)
    {
        tiles.Resize(doc.width, doc.height);
        PaintCoverage(tiles, r, value);
    }
};

// Sets a layer pixel of any depth: the low byte at 8 bits, bit 0 at 1 bit;
// nothing on a vector layer.
inline void PutLayerPixel(CMangaLayer& layer, int32_t x, int32_t y, uint32_t value)
{
    switch (layer.kind) {
    case TLayerKind::Bits32:
        layer.pixels32.SetPixel(x, y, value);
        break;
    case TLayerKind::Bits8:
        layer.pixels8.SetPixel(x, y, static_cast<uint8_t>(value));
        break;
    case TLayerKind::Bits1:
        layer.pixels1.SetPixel(x, y, static_cast<uint8_t>(value));
        break;
    case TLayerKind::Vector:
        break;
    }
}

// Tiles of the raster layer's image; its objects for a vector layer.
inline int32_t ContentCount(const CMangaLayer& layer)
{
    switch (layer.kind) {
    case TLayerKind::Bits32:
        return layer.pixels32.CountTiles();
    case TLayerKind::Bits8:
        return layer.pixels8.CountTiles();
    case TLayerKind::Bits1:
        return layer.pixels1.CountTiles();
    case TLayerKind::Vector:
        return layer.vectors.objects.GetCount();
    }
    return -1;
}

// A layer pixel of any depth as a number (layer pixels; 0 for a vector
// layer).
inline uint32_t LayerPixel(const CMangaLayer& layer, int32_t x, int32_t y)
{
    switch (layer.kind) {
    case TLayerKind::Bits32:
        return layer.pixels32.GetPixel(x, y);
    case TLayerKind::Bits8:
        return layer.pixels8.GetPixel(x, y);
    case TLayerKind::Bits1:
        return layer.pixels1.GetPixel(x, y);
    case TLayerKind::Vector:
        break;
    }
    return 0;
}

// Every pixel of the layer, for exact before-and-after comparisons.
inline std::vector<uint32_t> LayerPixels(const CMangaLayer& layer)
{
    std::vector<uint32_t> out;
    for (int32_t y = 0; y < layer.GetHeight(); ++y)
        for (int32_t x = 0; x < layer.GetWidth(); ++x)
            out.push_back(LayerPixel(layer, x, y));
    return out;
}

// Undo and redo need nothing of a view here.
class SilentUndoDisplay final : public IUndoDisplay {
public:
    void Layout(int32_t) override { }
    void Redraw() override { }
    void RedrawRect(int32_t, int32_t, int32_t, int32_t) override { }
    void CenterOnCanvas() override { }
};

} // namespace kiln
