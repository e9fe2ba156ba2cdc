/*
 * Keeps a small rendering of a layer and the scale and offset that tie it to the box. Prepare
 * comes first: blurring, marker placement and press mapping all read what it stores. Each blur
 * starts from a fresh copy of the stored images, so changing the strength or centre needs no new
 * render and blurs don't pile up.
 */
#include "commands/RadialBlurThumbnail.h"

#include <algorithm>

#include "commands/FilterPreviewFocus.h"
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

void Disc(CImage32& box, IPOINT at, double r, uint32_t colour)
{
    TDabParam32 dab;
    dab.color = colour;
    box.FillCircleAA(at.x, at.y, r, dab);
}

TFilterScope WholeBox()
{
    TFilterScope scope;
    scope.area = NRECT(0, 0, CRadialBlurThumbnail::kBox, CRadialBlurThumbnail::kBox);
    return scope;
}

} // namespace

IPOINT CRadialBlurThumbnail::DefaultCentre(const CMangaEngine& document)
{
    const CMangaLayer* layer = document.GetActiveLayer();
    if (!layer)
        return {};
    const CMangaSelect* selection = document.GetActiveSelection();
    // PaintBoxFocus is asked only when the mask holds a tile; otherwise it would answer with the
    // first stored tile's centre, not the canvas's.
    if (selection && selection->mask.HasAnyTile())
        return PaintBoxFocus(document);
    return { document.width / 2 - layer->prop.ofsx, document.height / 2 - layer->prop.ofsy };
}

void CRadialBlurThumbnail::Prepare(const CMangaLayer& layer)
{
    const int32_t width = layer.GetWidth(), height = layer.GetHeight();
    NRECT fitted;
    FitRectKeepAspect(kBox, kBox, width, height, fitted);
    // A very narrow layer fits to 0 pixels, which would leave no thumbnail
    // and a scale of 0 for the presses to divide by.
    const int32_t tw = std::clamp(fitted.width, 1, kBox);
    const int32_t th = std::clamp(fitted.height, 1, kBox);
    m_image32.Resize(tw, th);
    m_image8.Resize(tw, th);
    // Cleared before the render, so pixels it doesn't write stay 0.
    m_image32.Fill(0);
    m_image8.Fill(0);
    layer.RenderThumbnail(m_image32, m_image8);
    m_offset = { kBox / 2 - tw / 2, kBox / 2 - th / 2 };
    // One scale, taken from the width, serves both axes. A 3000 x 1500 layer fitted to 150 x 75
    // gives 0.05 and offset (0, 38).
    m_scale = width > 0 ? static_cast<double>(tw) / width : 1.0;
}

IPOINT CRadialBlurThumbnail::Scaled(IPOINT centre) const
{
    return { TruncCoord(centre.x * m_scale), TruncCoord(centre.y * m_scale) };
}

void CRadialBlurThumbnail::Blurred(double strength, IPOINT centre, CImageTile32& out) const
{
    ToTiles(m_image32, out);
    TFilterScope scope = WholeBox();
    const IPOINT at = Scaled(centre);
    // The strength shrinks with the picture, so the thumbnail shows the blur in proportion: 40 at
    // scale 0.05 becomes 2.
    RadialBlur32(scope, out, strength * m_scale, at.x, at.y);
}

void CRadialBlurThumbnail::Blurred(double strength, IPOINT centre, CImageTile8& out) const
{
    ToTiles(m_image8, out);
    TFilterScope scope = WholeBox();
    const IPOINT at = Scaled(centre);
    RadialBlur8(scope, out, strength * m_scale, at.x, at.y);
}

IPOINT CRadialBlurThumbnail::MarkerAt(IPOINT centre) const
{
    const IPOINT at = Scaled(centre);
    return { m_offset.x + at.x, m_offset.y + at.y };
}

void CRadialBlurThumbnail::DrawMarker(CImage32& box, IPOINT at)
{
    // Largest disc first, as each later one covers the middle of the last and leaves a ring.
    Disc(box, at, 8.5, 0xff000000u);
    Disc(box, at, 7.0, 0xffffffffu);
    Disc(box, at, 4.0, 0xff000000u);
}

IPOINT CRadialBlurThumbnail::CentreAt(int32_t x, int32_t y) const
{
    // Inverse of MarkerAt up to truncation: at scale 0.05 and offset (0, 38) centre (1500, 750) is
    // marked at (75, 75), and a press there gives (1500, 740).
    return { TruncCoord((1.0 / m_scale) * (x - m_offset.x)), TruncCoord((1.0 / m_scale) * (y - m_offset.y)) };
}

} // namespace kiln
