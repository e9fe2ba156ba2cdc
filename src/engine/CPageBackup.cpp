#include "engine/CPageBackup.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"

namespace kiln {

namespace {

// Each replacement put in the place of the list's entry at the same index,
// the entries it replaced freed; a null replacement leaves its entry. An edit that stopped half way may have
// added entries or taken some out: the list gets its old length back
// first, only an empty entry made for a missing one.
template <class Entry, int32_t N>
void ExchangeEntries(class_array2<Entry, N>& list, std::vector<std::unique_ptr<Entry>>& replacements)
{
    const auto count = static_cast<int32_t>(replacements.size());
    while (list.objects.GetCount() > count)
        list.RemoveAt(list.objects.GetCount() - 1);
    while (list.objects.GetCount() < count && list.InsertNew(list.objects.GetCount())) { }
    for (size_t i = 0; i < replacements.size(); ++i) {
        Entry* entry = replacements[i].release();
        if (!entry)
            continue;
        if (Entry* old = list.objects.Exchange(static_cast<int32_t>(i), entry))
            delete old;
        else
            delete entry;
    }
    replacements.clear();
}

} // namespace

CPageBackup::CPageBackup() = default;
CPageBackup::~CPageBackup() = default;

bool CPageBackup::Take(const CMangaEngine& document)
{
    m_layers.clear();
    m_selections.clear();
    // The copies name the page as their owner, as the layers they stand in
    // for do; nothing of the page is changed through it.
    auto* owner = const_cast<CMangaEngine*>(&document);
    const bool taken = RunRefusable([&] {
        for (int32_t i = 0; i < document.GetLayerCount(); ++i) {
            auto copy = std::make_unique<CMangaLayer>();
            copy->CopyFrom(*document.GetLayer(i), owner);
            m_layers.push_back(std::move(copy));
        }
        for (int32_t j = 0; j < document.selections.objects.GetCount(); ++j) {
            const CMangaSelect& selection = *document.selections.objects.Get(j);
            auto copy = std::make_unique<CMangaSelect>();
            copy->owner = owner;
            copy->mask.Assign(selection.mask);
            copy->RebuildFromMask();
            copy->state = selection.state;
            m_selections.push_back(std::move(copy));
        }
    });
    if (!taken) {
        m_layers.clear();
        m_selections.clear();
        return false;
    }
    m_width = document.width;
    m_height = document.height;
    m_activeLayer = document.GetActiveLayerIndex();
    m_activeSelection = document.selections.objects.GetCurrentIndex();
    m_taken = true;
    return true;
}

void CPageBackup::PutBack(CMangaEngine& document)
{
    if (!m_taken)
        return;
    m_taken = false;
    ExchangeLayers(document, m_layers);
    ExchangeEntries(document.selections, m_selections);
    if (document.width != m_width || document.height != m_height) {
        // Only the page's own scratch grids are had anew here, a few
        // pointers a tile; the pixels came back above.
        try {
            document.SetCanvasSize(m_width, m_height);
        } catch (const std::bad_alloc&) {
            NoteBufferRefused();
        }
    }
    document.selections.SetActive(m_activeSelection);
    document.SetActiveLayer(m_activeLayer);
    document.SetAllDirty();
}

void ExchangeLayers(CMangaEngine& document, std::vector<std::unique_ptr<CMangaLayer>>& replacements)
{
    ExchangeEntries(document.layers, replacements);
}

void ExchangeSelections(CMangaEngine& document, std::vector<std::unique_ptr<CMangaSelect>>& replacements)
{
    ExchangeEntries(document.selections, replacements);
}

} // namespace kiln
