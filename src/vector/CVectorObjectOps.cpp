/*
 * Forwards the engine's calls on vector objects to the free functions of the vector module, so the
 * class holds no state and its methods can be called in whatever order the object itself allows.
 */
#include "vector/CVectorObjectOps.h"

#include "engine/CMangaVector.h"
#include "vector/VectorIcon.h"
#include "vector/VectorText.h"
#include "vector/VectorTransforms.h"

namespace kiln {

void CVectorObjectOps::Scale(CMangaVector& object, double sx, double sy, bool keepPosition)
{
    ScaleVectorObject(object, sx, sy, keepPosition);
}

void CVectorObjectOps::Move(CMangaVector& object, double dx, double dy)
{
    MoveVectorObject(object, dx, dy);
}

void CVectorObjectOps::ResetIcon(CMangaVector& object)
{
    ResetVectorIcon(object);
}

void CVectorObjectOps::UpdateIcon(CMangaVector& object)
{
    // Drawing keeps the size the two icons already have, so ResetIcon must have sized them first.
    DrawVectorIcon(object, object.icon, object.icon8);
}

void CVectorObjectOps::TurnOnCanvas(CMangaVector& object, int32_t kind, int32_t width, int32_t height)
{
    TurnVectorObject(object, kind, width, height);
}

std::string CVectorObjectOps::FontName(const CMangaVector& object)
{
    return TextObjectFont(object);
}

} // namespace kiln
