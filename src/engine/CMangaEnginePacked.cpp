#include "engine/CMangaEnginePacked.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaLayerPacked.h"
#include "engine/CMangaSelect.h"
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
    m_selections.clear();
    m_document.reset();
    m_activeLayer = -1;
    m_activeSelection = -1;
}

void CMangaEnginePacked::Pack(const CMangaEngine& document)
{
    Free();
    m_document = std::make_unique<CMangaEngine>(document.align, document.system);
    m_document->CopyLayout(document);
    m_activeLayer = document.GetActiveLayerIndex();
    for (int32_t i = 0; i < document.GetLayerCount(); ++i) {
        auto layer = std::make_unique<CMangaLayerPacked>();
        layer->Pack(*document.GetLayer(i), m_document.get());
        m_layers.push_back(std::move(layer));
    }
    m_activeSelection = document.selections.objects.GetCurrentIndex();
    for (int32_t i = 0; i < document.selections.objects.GetCount(); ++i) {
        const CMangaSelect& selection = *document.selections.objects.Get(i);
        TSelectionPacked packed;
        packed.mask = std::make_unique<CTilePacker<CImageTile8>>(m_method);
        packed.mask->Pack(selection.mask, selection.mask.GetTileBounds());
        packed.width = selection.mask.Width();
        packed.height = selection.mask.Height();
        packed.state = selection.state;
        m_selections.push_back(std::move(packed));
    }
}

void CMangaEnginePacked::Unpack(CMangaEngine& document) const
{
    if (!m_document)
        return;
    document.CopyLayout(*m_document);
    for (size_t i = 0; i < m_layers.size(); ++i) {
        if (CMangaLayer* layer = document.GetLayer(static_cast<int32_t>(i)))
            m_layers[i]->Unpack(*layer, &document);
    }
    for (size_t i = 0; i < m_selections.size(); ++i) {
        CMangaSelect* selection = document.selections.objects.Get(static_cast<int32_t>(i));
        if (!selection)
            continue;
        const TSelectionPacked& packed = m_selections[i];
        selection->mask.Resize(packed.width, packed.height);
        packed.mask->Unpack(selection->mask);
        selection->mipmap.ResizeAndBuild();
        selection->ResizeThumbnail();
        selection->UpdateThumbnail();
        BuildSelectionOutline(selection->ants, selection->mask);
        selection->state = packed.state;
    }
    document.selections.SetActive(m_activeSelection);
    document.SetActiveLayer(m_activeLayer);
}

int64_t CMangaEnginePacked::GetSize() const
{
    if (!m_document)
        return 0;
    int64_t size = m_document->GetMemoryUsage();
    for (const auto& layer : m_layers)
        size += layer->GetSize();
    for (const TSelectionPacked& selection : m_selections)
        size += selection.mask->GetSize();
    return size;
}

} // namespace kiln
