/*
 * Draws the shared parts of a small preview and works out where the layer sits in it. The checker
 * has to be laid first, since the layer's pixels are blended over what the box already holds.
 * PaintBoxFocus yields a layer point, and PanToCentre turns it into an origin that
 * CompositeOnPaintBox can take as x and y.
 */
#include "commands/FilterPaintBox.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "image/TBltInfo32.h"

namespace kiln {

namespace {

TBltInfo32 NormalInBlack()
{
    TBltInfo32 info;
    info.op = BltOp::Normal;
    info.paintColor = 0xff000000u;
    return info;
}

} // namespace

void FillPaintBoxChecker(CImage32& box)
{
    box.FillChecker(0xffffffffu, 0xffe8e8e8u, 8);
}

void CompositeOnPaintBox(CImage32& box, const CImageTile32& pixels, int32_t x, int32_t y)
{
    const TBltInfo32 info = NormalInBlack();
    box.BltTile32All(&info, x, y, pixels);
}

void CompositeOnPaintBox(CImage32& box, const CImageTile8& pixels, int32_t x, int32_t y)
{
    const TBltInfo32 info = NormalInBlack();
    box.BltTile8All(&info, x, y, pixels);
}

void CompositeOnPaintBox(CImage32& box, const CImageTile1& pixels, int32_t x, int32_t y)
{
    const TBltInfo32 info = NormalInBlack();
    box.BltTile1All(&info, x, y, pixels);
}

IPOINT PaintBoxFocus(const CMangaEngine& document)
{
    const CMangaLayer* layer = document.GetActiveLayer();
    if (!layer)
        return {};
    const CMangaSelect* selection = document.GetActiveSelection();
    if (selection && selection->mask.HasAnyTile()) {
        const NRECT used = selection->mask.GetUsedRect();
        // Subtracting the layer's offset turns page pixels into layer pixels: used.x 100, width 40
        // and ofsx 30 give 90.
        return { used.x + used.width / 2 - layer->prop.ofsx, used.y + used.height / 2 - layer->prop.ofsy };
    }
    return layer->FirstTileCentre();
}

IPOINT PanToCentre(const CImage32& box, IPOINT point)
{
    // In a box 150 wide, point 90 gives an origin of -15.
    return { box.width / 2 - point.x, box.height / 2 - point.y };
}

} // namespace kiln
