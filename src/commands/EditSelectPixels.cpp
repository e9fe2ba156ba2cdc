#include "commands/EditSelectPixels.h"

#include <algorithm>
#include <vector>

#include "commands/CEditFrame.h"
#include "engine/CAnts.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/EditRefresh.h"
#include "image/CImageTile.h"

namespace kiln {

namespace {

// The selection value of each layer pixel lx0 .. lx0 + count - 1 of a row
// the layer image gathered into its row buffer.
void Values(const uint32_t* row, int32_t lx0, int32_t count, uint8_t* out)
{
    for (int32_t i = 0; i < count; ++i)
        out[i] = static_cast<uint8_t>(row[lx0 + i] >> 24);
}
void Values(const uint8_t* row, int32_t lx0, int32_t count, uint8_t* out)
{
    std::copy(row + lx0, row + lx0 + count, out);
}
void ValuesOfBits(const uint8_t* row, int32_t lx0, int32_t count, uint8_t* out)
{
    // The leftmost pixel of a byte is its lowest bit.
    for (int32_t i = 0; i < count; ++i) {
        const int32_t lx = lx0 + i;
        out[i] = (row[lx >> 3] >> (lx & 7)) & 1 ? 255 : 0;
    }
}

// Every canvas row the layer covers: the layer's values at its offset
// into the mask, taken as they are or kept where the mask is larger. Pixel
// by pixel, so an offset off the tile grid lands where the layer shows.
template <class Tile> void ConvertRows(const Tile& image, int32_t ofsx, int32_t ofsy, bool add, CImageTile8& mask)
{
    const int64_t x0 = std::max<int64_t>(0, ofsx);
    const int64_t x1 = std::min<int64_t>(mask.Width(), int64_t(ofsx) + image.Width());
    const int64_t y0 = std::max<int64_t>(0, ofsy);
    const int64_t y1 = std::min<int64_t>(mask.Height(), int64_t(ofsy) + image.Height());
    if (x0 >= x1 || y0 >= y1)
        return;
    const int32_t left = static_cast<int32_t>(x0), count = static_cast<int32_t>(x1 - x0);
    const int32_t lx0 = static_cast<int32_t>(x0 - ofsx);
    std::vector<uint8_t> values(static_cast<size_t>(count));
    uint8_t* row = mask.RowBuffer();
    for (int64_t y = y0; y < y1; ++y) {
        const int32_t my = static_cast<int32_t>(y), ly = static_cast<int32_t>(y - ofsy);
        auto* source = image.RowBuffer();
        if (!image.ReadRow(source, lx0, ly, count))
            continue; // no layer tile on the row: the mask keeps its pixels
        if constexpr (Tile::kIsBits)
            ValuesOfBits(source, lx0, count, values.data());
        else
            Values(source, lx0, count, values.data());
        if (!mask.ReadRow(row, left, my, count))
            std::fill(row + left, row + left + count, uint8_t(0));
        uint8_t* out = row + left;
        if (add) {
            for (int32_t i = 0; i < count; ++i)
                out[i] = std::max(out[i], values[static_cast<size_t>(i)]);
        } else {
            std::copy(values.begin(), values.end(), out);
        }
        mask.WriteRow(row, left, my, count);
    }
}

} // namespace

void EditSelectPixels(TEditContext& context, int32_t layerIndex, bool add, ProgressCallback progress)
{
    (void)progress;
    CEditFrame frame(context, CEditFrame::Scope::Selection, CEditFrame::Length::Busy);
    if (!frame)
        return;
    CMangaEngine& document = frame.Document();
    const CMangaLayer* layer = document.GetLayer(layerIndex);
    if (!layer || layer->IsVector())
        return;
    CMangaSelect& s = *frame.Selection();
    CImageTile8& mask = s.mask;
    frame.RecordSelection(NRECT(0, 0, mask.Width(), mask.Height()), "Select Pixels");
    NRECT changed = mask.GetTileBounds();
    if (!add)
        mask.FreeTiles();
    const int32_t ofsx = layer->prop.ofsx, ofsy = layer->prop.ofsy;
    switch (layer->kind) {
    case TLayerKind::Bits32:
        ConvertRows(layer->pixels32, ofsx, ofsy, add, mask);
        break;
    case TLayerKind::Bits8:
        ConvertRows(layer->pixels8, ofsx, ofsy, add, mask);
        break;
    case TLayerKind::Bits1:
        ConvertRows(layer->pixels1, ofsx, ofsy, add, mask);
        break;
    case TLayerKind::Vector:
        break;
    }
    BuildSelectionOutline(s.ants, mask);
    s.state = 2;
    changed.Union(mask.GetTileBounds());
    EditRefreshSelectionRect(document, s, changed.x, changed.y, changed.width, changed.height);
}

} // namespace kiln
