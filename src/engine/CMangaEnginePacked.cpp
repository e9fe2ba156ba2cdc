/*
 * Keeps a packed copy of a whole page and restores it. Pack stores an empty layout copy of the
 * page, made by CopyLayout, and beside it the packed layers, the packed selection masks and both
 * active indexes. Unpack builds all layers and selections apart from the target page and exchanges
 * them in once every one is complete, then sets the canvas size and the active items. The stored
 * data is not changed by unpacking, so one copy can be restored repeatedly.
 */
#include "engine/CMangaEnginePacked.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaLayerPacked.h"
#include "engine/CMangaSelect.h"
#include "engine/PageExchange.h"
#include "image/CTilePacker.h"

namespace kiln {

// The special members are defaulted here, where CTilePacker is a complete type, as deleting the
// owned mask packer requires.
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
    // Packed layers were given a pointer to m_document when packed, so they are released before
    // it.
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
    // Supplies the header and canvas size that Unpack reads back; the pixels are packed separately
    // below.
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
        // Packs the area given by the mask's tile bounds. The full size is stored beside it,
        // because Unpack has to size the mask before filling it.
        packed.mask->Pack(selection.mask, selection.mask.GetTileBounds());
        packed.width = selection.mask.Width();
        packed.height = selection.mask.Height();
        packed.state = selection.state;
        m_selections.push_back(std::move(packed));
    }
}

bool CMangaEnginePacked::Unpack(CMangaEngine& document) const
{
    // Nothing was packed, or Free was called: the page is left alone and this counts as success.
    if (!m_document)
        return true;
    // Every layer and selection is made beside the page, which keeps its
    // own until all are whole: memory running out half way then leaves the
    // page as it was, with nothing to put back.
    std::vector<std::unique_ptr<CMangaLayer>> layers;
    std::vector<std::unique_ptr<CMangaSelect>> selections;
    const bool whole = RunRefusable([&] {
        for (const auto& packed : m_layers)
            layers.push_back(packed->UnpackNew(&document));
        for (const TSelectionPacked& packed : m_selections) {
            auto selection = std::make_unique<CMangaSelect>();
            selection->owner = &document;
            selection->mask.Resize(packed.width, packed.height);
            packed.mask->Unpack(selection->mask);
            selection->RebuildFromMask();
            // Set after the rebuild, so the stored state is what remains.
            selection->state = packed.state;
            selections.push_back(std::move(selection));
        }
    });
    if (!whole)
        return false;
    // From here on the page is changed, and the result is true whatever happens to the scratch
    // images.
    document.Assign(*m_document);
    ExchangeLayers(document, layers);
    ExchangeSelections(document, selections);
    // Only the page's own scratch images are had anew here; one refused
    // leaves a cache empty, not the page half restored.
    try {
        document.SetCanvasSize(m_document->width, m_document->height);
    } catch (const std::bad_alloc&) {
        NoteBufferRefused();
    }
    // The indexes refer to the exchanged lists, so activation waits for them. It also follows
    // SetCanvasSize, which empties the snapshots that belong to the active layer and selection.
    document.selections.SetActive(m_activeSelection);
    document.SetActiveLayer(m_activeLayer);
    return true;
}

int64_t CMangaEnginePacked::GetSize() const
{
    if (!m_document)
        return 0;
    // The layout copy counts as well, since CopyLayout gave it canvas-sized images of its own.
    int64_t size = m_document->GetMemoryUsage();
    for (const auto& layer : m_layers)
        size += layer->GetSize();
    for (const TSelectionPacked& selection : m_selections)
        size += selection.mask->GetSize();
    return size;
}

} // namespace kiln
