#include "image/CFiller.h"

#include <cmath>

#include "image/CImage32.h"
#include "image/ImageClip.h"
#include "image/MipmapLevel.h"
#include "util/NRECT.h"
#include "util/SafeTrunc.h"

namespace kiln {

namespace {

// Far beyond any page, yet squares and sums of such values stay inside
// int64.
constexpr double kMaxSquaredLength = 4611686018427387904.0; // 2^62

// Coefficients of the linear parameter in 16.16 fixed point, so that a row
// costs one multiply-add per pixel.
void PlaceLinear(TFillerGradient& g)
{
    const double dx = g.tx1 - g.tx0;
    const double dy = g.ty1 - g.ty0;
    const double u = (dx == 0.0 && dy == 0.0) ? 0.0 : std::atan2(dy, dx);
    const double L = g.squaredLength == 0 ? 1.0 : g.length;
    const double cu = std::cos(u);
    const double su = std::sin(u);
    // L >= 1 keeps A and B within +-65536; C follows the start point and
    // needs 64 bits far from the origin.
    g.A = ClampedTrunc<int32_t>(65536.0 * cu / L, -65536, 65536);
    g.B = ClampedTrunc<int32_t>(65536.0 * su / L, -65536, 65536);
    g.C = ClampedTrunc<int64_t>(-65536.0 * (g.tx0 * cu + g.ty0 * su) / L, -(int64_t { 1 } << 52), int64_t { 1 } << 52);
}

void PlaceGradient(TFillerGradient& g, int32_t ox, int32_t oy, double s)
{
    g.tx0 = g.x0 * s + ox;
    g.ty0 = g.y0 * s + oy;
    g.tx1 = g.x1 * s + ox;
    g.ty1 = g.y1 * s + oy;
    const double dx = g.tx1 - g.tx0;
    const double dy = g.ty1 - g.ty0;
    g.squaredLength = ClampedTrunc<int64_t>(dx * dx + dy * dy, 0, static_cast<int64_t>(kMaxSquaredLength));
    g.length = std::sqrt(static_cast<double>(g.squaredLength));
    if (g.grad == 0)
        PlaceLinear(g);
}

// Picks the halved copy nearest above the target scale, so a drawing never
// reads more than twice its own pixel count of texels; only reductions
// between powers of two interpolate.
void PlaceTexture(CFillerTextureInfo& t, double s)
{
    // Scales of 1/128 and below (and nonsense ones) take the smallest copy
    // there is.
    double levelScale = 1.0;
    double r = 1.0;
    const int32_t level = MipmapLevelForScale(s, levelScale, r);
    // A vanishing residual would make the step infinite; 2^30 texels per
    // pixel already reads one texel for the whole target.
    const int32_t step = ClampedTrunc<int32_t>(65536.0 / r, 0, int32_t { 1 } << 30);
    t.stepX = step;
    t.stepY = step;
    t.levelImage = t.levels.GetLevel(level);
    if (!t.levelImage)
        t.levelImage = &t.image;
    t.levelWidth = t.levelImage->width;
    t.levelHeight = t.levelImage->height;
    t.bilinear = (r != 1.0 && !(s > 1.0)) ? 1 : 0;
}

} // namespace

CFiller& CFiller::operator=(const CFiller& source)
{
    // Clearing first would destroy the source along with the target.
    if (&source == this)
        return *this;
    baseColor = source.baseColor;
    layers.Clear();
    for (int32_t i = 0; i < source.layers.GetCount(); ++i) {
        CFillerInfo* layer = layers.AddNew(nullptr);
        if (layer)
            layer->CopyFrom(*source.layers.Get(i));
    }
    return *this;
}

CFillerInfo* CFiller::AddGradient(
    double x0, double y0, uint32_t c0, double x1, double y1, uint32_t c1, uint8_t grad, uint8_t wrap, uint8_t fill)
{
    CFillerInfo* layer = layers.AddNew(nullptr);
    if (!layer)
        return nullptr;
    layer->type = CFillerInfo::kTypeGradient;
    TFillerGradient& g = layer->gradient;
    g.grad = grad;
    g.wrap = wrap;
    g.fill = fill;
    g.x0 = x0;
    g.y0 = y0;
    g.x1 = x1;
    g.y1 = y1;
    g.c0 = c0;
    g.c1 = c1;
    SetTransform(0, 0, 1.0);
    return layer;
}

void CFiller::SetTransform(int32_t ox, int32_t oy, double s)
{
    originX = ox;
    originY = oy;
    scale = s;
    for (int32_t i = 0; i < layers.GetCount(); ++i) {
        CFillerInfo& layer = *layers.Get(i);
        if (layer.type == CFillerInfo::kTypeGradient)
            PlaceGradient(layer.gradient, ox, oy, s);
        else if (layer.type == CFillerInfo::kTypeTexture)
            PlaceTexture(layer.texture, s);
    }
}

void CFiller::Translate(double dx, double dy)
{
    for (int32_t i = 0; i < layers.GetCount(); ++i) {
        TFillerGradient& g = layers.Get(i)->gradient;
        g.x0 += dx;
        g.x1 += dx;
        g.y0 += dy;
        g.y1 += dy;
    }
}

void CFiller::FillImage(CImage32& image) const
{
    for (int32_t y = 0; y < image.height; ++y)
        FillRow(image.PixelPtr(0, y), y, 0, image.width);
}

bool CFiller::FillRect(CImage32& image, int32_t x, int32_t y, int32_t w, int32_t h) const
{
    NRECT r(x, y, w, h);
    if (!ClipRectToImage(image.width, image.height, r))
        return false;
    for (int32_t j = r.y; j < r.y + r.height; ++j)
        FillRow(image.PixelPtr(r.x, j), j, r.x, r.width);
    return true;
}

} // namespace kiln
