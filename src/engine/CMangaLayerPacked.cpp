#include "engine/CMangaLayerPacked.h"

#include "image/CTilePacker.h"

namespace kiln {

CMangaLayerPacked::CMangaLayerPacked() = default;

CMangaLayerPacked::~CMangaLayerPacked()
{
    Free();
}

void CMangaLayerPacked::Free()
{
    m_packer32.reset();
    m_packer8.reset();
    m_packer1.reset();
}

int64_t CMangaLayerPacked::GetSize() const
{
    if (m_packer1)
        return m_packer1->GetSize();
    if (m_packer8)
        return m_packer8->GetSize();
    if (m_packer32)
        return m_packer32->GetSize();
    return 0;
}

} // namespace kiln
