#include "engine/CMangaEnginePacked.h"

#include "engine/CMangaLayerPacked.h"
#include "image/CTilePacker.h"

namespace kiln {

CMangaEnginePacked::TSelectionPacked::TSelectionPacked() = default;
CMangaEnginePacked::TSelectionPacked::~TSelectionPacked() = default;
CMangaEnginePacked::TSelectionPacked::TSelectionPacked(TSelectionPacked&&) noexcept = default;
CMangaEnginePacked::TSelectionPacked& CMangaEnginePacked::TSelectionPacked::operator=(
    TSelectionPacked&&) noexcept = default;

CMangaEnginePacked::CMangaEnginePacked() = default;

CMangaEnginePacked::~CMangaEnginePacked()
{
    Free();
}

void CMangaEnginePacked::Free()
{
    m_layers.clear();
    m_activeLayer = -1;
    m_selections.clear();
    m_activeSelection = 0;
}

int64_t CMangaEnginePacked::GetSize() const
{
    int64_t size = 0;
    for (const auto& layer : m_layers)
        size += layer ? layer->GetSize() : 0;
    for (const TSelectionPacked& selection : m_selections)
        size += selection.mask ? selection.mask->GetSize() : 0;
    return size;
}

} // namespace kiln
