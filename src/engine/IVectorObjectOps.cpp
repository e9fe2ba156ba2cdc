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

void CMangaVector::Scale(double sx, double sy, bool keepPosition)
{
    if (g_ops)
        g_ops->Scale(*this, sx, sy, keepPosition);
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

std::string CMangaVector::GetFontName() const
{
    return g_ops ? g_ops->FontName(*this) : std::string();
}

} // namespace kiln
