#include "app/VectorObjectCode.h"

#include "engine/IVectorObjectOps.h"
#include "vector/CVectorObjectOps.h"

namespace kiln {

TVectorObjectCode::TVectorObjectCode()
    : m_ops(std::make_unique<CVectorObjectOps>())
{
    SetVectorObjectOps(m_ops.get());
}

TVectorObjectCode::~TVectorObjectCode()
{
    SetVectorObjectOps(nullptr);
}

} // namespace kiln
