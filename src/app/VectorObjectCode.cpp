/*
 * Registers the vector edit and drawing objects with the engine for the lifetime of one
 * TVectorObjectCode.
 */
#include "app/VectorObjectCode.h"

#include "engine/IVectorObjectOps.h"
#include "engine/IVectorRenderer.h"
#include "vector/CVectorObjectOps.h"
#include "vector/CVectorRenderer.h"

namespace kiln {

TVectorObjectCode::TVectorObjectCode()
    : m_ops(std::make_unique<CVectorObjectOps>())
    , m_renderer(std::make_unique<CVectorRenderer>())
{
    SetVectorObjectOps(m_ops.get());
    SetVectorRenderer(m_renderer.get());
}

TVectorObjectCode::~TVectorObjectCode()
{
    // The engine's pointers are cleared before the members free the objects behind them.
    SetVectorRenderer(nullptr);
    SetVectorObjectOps(nullptr);
}

} // namespace kiln
