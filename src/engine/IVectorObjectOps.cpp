#include "engine/IVectorObjectOps.h"

#include "engine/CMangaVector.h"

namespace kiln {

namespace {
IVectorObjectOps* g_ops = nullptr;
}

void SetVectorObjectOps(IVectorObjectOps* ops)
{
    g_ops = ops;
}

IVectorObjectOps* GetVectorObjectOps()
{
    return g_ops;
}

void CMangaVector::Scale(double sx, double sy, bool keepRaster)
{
    if (g_ops)
        g_ops->Scale(*this, sx, sy, keepRaster);
}

void CMangaVector::Move(double dx, double dy)
{
    if (g_ops)
        g_ops->Move(*this, dx, dy);
}

void CMangaVector::ResetIcon()
{
    if (g_ops)
        g_ops->ResetIcon(*this);
}

void CMangaVector::UpdateIcon()
{
    if (g_ops)
        g_ops->UpdateIcon(*this);
}

void CMangaVector::TurnOnCanvas(int32_t kind, int32_t canvasWidth, int32_t canvasHeight)
{
    if (g_ops)
        g_ops->TurnOnCanvas(*this, kind, canvasWidth, canvasHeight);
}

void CMangaVector::SetRect(double x, double y, double w, double h)
{
    if (g_ops)
        g_ops->SetRect(*this, x, y, w, h);
}

void CMangaVector::SetEllipse(double x, double y, double w, double h)
{
    if (g_ops)
        g_ops->SetEllipse(*this, x, y, w, h);
}

void CMangaVector::SetPolygon(const std::vector<CVector2<double>>& points, bool round, double roundRate)
{
    prop.kind = TMangaVectorKind::Poly;
    prop.round = round;
    prop.roundRate = roundRate;
    this->points = points;
    if (g_ops)
        g_ops->SetPolygon(*this, points, round, roundRate);
}

void CMangaVector::SetPolyline(
    const std::vector<CVector2<double>>& points, bool round, double roundRate, double lineWidth)
{
    if (g_ops)
        g_ops->SetPolyline(*this, points, round, roundRate, lineWidth);
}

void CMangaVector::SetFrame(const std::vector<CVector2<double>>& points, double lineWidth)
{
    if (g_ops)
        g_ops->SetFrame(*this, points, lineWidth);
}

void CMangaVector::SetFrameRect(double x, double y, double w, double h, double lineWidth)
{
    if (g_ops)
        g_ops->SetFrameRect(*this, x, y, w, h, lineWidth);
}

std::string CMangaVector::GetFontName() const
{
    return g_ops ? g_ops->FontName(*this) : std::string();
}

} // namespace kiln
