/*
 * Copies a fill layer and edits its gradient points, each geometric edit handing a point function
 * to one shared helper that ignores layers of other types.
 */
#include "image/CFillerInfo.h"

#include "image/PointTurns.h"
#include "util/CVector2.h"

namespace kiln {

void CFillerInfo::CopyFrom(const CFillerInfo& source)
{
    if (&source == this)
        return;
    type = source.type;
    visible = source.visible;
    // Just the part the type selects is copied; the other keeps what this layer held before.
    if (type == kTypeGradient) {
        gradient = source.gradient;
    } else if (type == kTypeTexture) {
        texture.opacity = source.texture.opacity;
        texture.image = source.texture.image;
        // The chain must refer to this layer's own image, not the source's, and that image must be
        // copied before the levels are built.
        texture.levels.SetBase(&texture.image);
        texture.levels.ResizeLevels();
        texture.levels.BuildLevels();
        texture.secondImage = source.texture.secondImage;
    }
}

template <typename Edit> void CFillerInfo::EditGradientPoints(Edit edit)
{
    if (type != kTypeGradient)
        return;
    CVector2<double> p0(gradient.x0, gradient.y0);
    CVector2<double> p1(gradient.x1, gradient.y1);
    edit(p0);
    edit(p1);
    // The placed points and the coefficients A, B and C stay as they were until
    // CFiller::SetTransform runs again.
    gradient.x0 = p0.x;
    gradient.y0 = p0.y;
    gradient.x1 = p1.x;
    gradient.y1 = p1.y;
}

void CFillerInfo::Scale(double sx, double sy)
{
    // Scaling is about style point (0, 0): with sx 2, x 30 becomes 60.
    EditGradientPoints([&](CVector2<double>& p) {
        p.x *= sx;
        p.y *= sy;
    });
}

void CFillerInfo::RotateRight90(double H)
{
    EditGradientPoints([&](CVector2<double>& p) { RotatePointRight90(p, H); });
}

void CFillerInfo::RotateLeft90(double W)
{
    EditGradientPoints([&](CVector2<double>& p) { RotatePointLeft90(p, W); });
}

void CFillerInfo::Rotate180(double W, double H)
{
    EditGradientPoints([&](CVector2<double>& p) { RotatePoint180(p, W, H); });
}

void CFillerInfo::FlipHorizontal(double W)
{
    EditGradientPoints([&](CVector2<double>& p) { MirrorPointX(p, W); });
}

void CFillerInfo::FlipVertical(double H)
{
    EditGradientPoints([&](CVector2<double>& p) { MirrorPointY(p, H); });
}

} // namespace kiln
