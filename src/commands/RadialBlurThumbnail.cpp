#include "commands/RadialBlurThumbnail.h"

#include <algorithm>

#include "commands/FilterPaintBox.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "filters/RadialBlur.h"
#include "image/CImageTile.h"
#include "image/TDabParam32.h"
#include "image/TFilterScope.h"
#include "util/SafeTrunc.h"
#include "util/SmallMath.h"

namespace kiln {

namespace {

template <class Image, class Tiles> void ToTiles(const Image& image, Tiles& tiles)
{
    tiles.Resize(image.width, image.height);
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x)
            tiles.SetPixel(x, y, image.GetPixel(x, y));
}

void Disc(CImage32& box, double x, double y, double r, uint32_t colour)
{
    TDabParam32 dab;
    dab.color = colour;
    box.FillCircleAA(x, y, r, dab);
}

} // namespace

IPOINT CRadialBlurThumbnail::DefaultCentre(const CMangaEngine& document)
{
    const CMangaLayer* layer = document.GetActiveLayer();
    if (!layer)
        return {};
    const CMangaSelect* selection = document.GetActiveSelection();
    if (selection && selection->mask.HasAnyTile())
        return PaintBoxFocus(document);
    return { document.width / 2 - layer->prop.ofsx, document.height / 2 - layer->prop.ofsy };
}

void CRadialBlurThumbnail::Prepare(const CMangaLayer& layer)
{
    const int32_t width = layer.GetWidth(), height = layer.GetHeight();
    NRECT fitted;
    FitRectKeepAspect(kPaintBoxSide, kPaintBoxSide, width, height, fitted);
    // A very narrow layer fits to 0 pixels, which would leave no thumbnail
    // and a scale of 0 for the presses to divide by.
    const int32_t tw = std::clamp(fitted.width, 1, kPaintBoxSide);
    const int32_t th = std::clamp(fitted.height, 1, kPaintBoxSide);
    m_image32.Resize(tw, th);
    m_image8.Resize(tw, th);
    m_image32.Fill(0);
    m_image8.Fill(0);
    layer.RenderThumbnail(m_image32, m_image8);
    m_offset = { kPaintBoxSide / 2 - tw / 2, kPaintBoxSide / 2 - th / 2 };
    m_scale = width > 0 ? static_cast<double>(tw) / width : 1.0;
}

void CRadialBlurThumbnail::Draw(CImage32& box, const CMangaLayer& layer, double strength, IPOINT centre) const
{
    FillPaintBoxChecker(box);
    const double s = strength * m_scale;
    const IPOINT at { TruncCoord(centre.x * m_scale), TruncCoord(centre.y * m_scale) };
    TFilterScope scope;
    scope.area = NRECT(0, 0, kPaintBoxSide, kPaintBoxSide);
    if (layer.kind == TLayerKind::Bits32) {
        CImageTile32 tiles;
        ToTiles(m_image32, tiles);
        RadialBlur32(scope, tiles, s, at.x, at.y);
        CompositeOnPaintBox(box, tiles, m_offset.x, m_offset.y);
    } else if (layer.kind == TLayerKind::Bits8) {
        CImageTile8 tiles;
        ToTiles(m_image8, tiles);
        RadialBlur8(scope, tiles, s, at.x, at.y);
        CompositeOnPaintBox(box, tiles, m_offset.x, m_offset.y);
    }
    const double mx = m_offset.x + at.x, my = m_offset.y + at.y;
    Disc(box, mx, my, 8.5, 0xff000000u);
    Disc(box, mx, my, 7.0, 0xffffffffu);
    Disc(box, mx, my, 4.0, 0xff000000u);
}

IPOINT CRadialBlurThumbnail::CentreAt(int32_t x, int32_t y) const
{
    return { TruncCoord((1.0 / m_scale) * (x - m_offset.x)), TruncCoord((1.0 / m_scale) * (y - m_offset.y)) };
}

} // namespace kiln
