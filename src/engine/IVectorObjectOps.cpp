/*
 * Forwards the geometry, icon and font calls of a vector object to the IVectorObjectOps of its
 * document's settings, looked up afresh on each call.
 */
#include "engine/IVectorObjectOps.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaVector.h"

namespace kiln {

IVectorObjectOps* CMangaVector::VectorOps() const
{
    // An object without an owner, an owner without a system and a system without ops all give
    // null, which callers take as nothing to do.
    return owner && owner->system ? owner->system->vectorOps : nullptr;
}

void CMangaVector::Scale(double sx, double sy, bool keepPosition)
{
    if (IVectorObjectOps* ops = VectorOps())
        ops->Scale(*this, sx, sy, keepPosition);
}

void CMangaVector::Move(double dx, double dy)
{
    if (IVectorObjectOps* ops = VectorOps())
        ops->Move(*this, dx, dy);
}

void CMangaVector::ResetIcon()
{
    if (IVectorObjectOps* ops = VectorOps())
        ops->ResetIcon(*this);
}

void CMangaVector::UpdateIcon()
{
    if (IVectorObjectOps* ops = VectorOps())
        ops->UpdateIcon(*this);
}

void CMangaVector::TurnOnCanvas(int32_t kind, int32_t canvasWidth, int32_t canvasHeight)
{
    if (IVectorObjectOps* ops = VectorOps())
        ops->TurnOnCanvas(*this, kind, canvasWidth, canvasHeight);
}

std::string CMangaVector::GetFontName() const
{
    IVectorObjectOps* ops = VectorOps();
    // Without ops the name is empty, the same answer a non-text object gets.
    return ops ? ops->FontName(*this) : std::string();
}

} // namespace kiln
