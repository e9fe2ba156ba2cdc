#include "engine/CMangaVector.h"

#include <cmath>

#include "engine/IVectorRenderer.h"
#include "engine/MemoryCount.h"
#include "engine/MipmapLevels.h"

namespace kiln {

CMangaVector::CMangaVector()
{
    mipmap32.SetBase(&image32);
    mipmap8.SetBase(&image8);
    mipmap1.SetBase(&image1);
}

CMangaVector::~CMangaVector() = default;

void CMangaVector::CopyFrom(const CMangaVector& source, CMangaEngine* newOwner)
{
    if (&source == this) {
        owner = newOwner;
        return;
    }
    owner = newOwner;
    prop = source.prop;
    rect = source.rect;
    points = source.points;
    rotation = source.rotation;
    filler = source.filler;
    image32.Assign(source.image32);
    image8.Assign(source.image8);
    image1.Assign(source.image1);
    CopyMipmapLevels(mipmap32, source.mipmap32);
    CopyMipmapLevels(mipmap8, source.mipmap8);
    CopyMipmapLevels(mipmap1, source.mipmap1);
}

void CMangaVector::GetCenter(double& x, double& y) const
{
    if (rect.IsEmpty()) {
        x = y = 0.0;
        return;
    }
    x = rect.x + rect.width / 2.0;
    y = rect.y + rect.height / 2.0;
}

void CMangaVector::TransformPoints(double angle, double cx, double cy)
{
    if (!prop.IsPointBased())
        return;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    for (CVector2<double>& p : points) {
        const double dx = p.x - cx;
        const double dy = p.y - cy;
        p.x = cx + dx * c - dy * s;
        p.y = cy + dx * s + dy * c;
    }
}

void CMangaVector::Render(CImage32& target, const TVectorRenderParam& param)
{
    if (IVectorRenderer* renderer = GetVectorRenderer())
        renderer->Render(*this, target, param);
}

int64_t CMangaVector::GetMemorySize() const
{
    return TileMemorySize(image1) + TileMemorySize(image8) + TileMemorySize(image32) + MipmapMemorySize(mipmap1)
        + MipmapMemorySize(mipmap8) + MipmapMemorySize(mipmap32);
}

} // namespace kiln
