#include "engine/PageExchange.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"

namespace kiln {

namespace {

// Each replacement put in the place of the list's entry at the same index,
// the entries it replaced freed; a null replacement leaves its entry. The
// list first gets the replacements' length (a page restored from its
// snapshot may have had more or fewer selections since), an empty entry
// made for a missing one.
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

void ExchangeLayers(CMangaEngine& document, std::vector<std::unique_ptr<CMangaLayer>>& replacements)
{
    ExchangeEntries(document.layers, replacements);
}

void ExchangeSelections(CMangaEngine& document, std::vector<std::unique_ptr<CMangaSelect>>& replacements)
{
    ExchangeEntries(document.selections, replacements);
}

bool InsertMadeLayer(CMangaEngine& document, int32_t index, std::unique_ptr<CMangaLayer> layer)
{
    const int32_t active = document.GetActiveLayerIndex();
    CMangaLayer* blank = nullptr;
    if (RunRefusable([&] { blank = document.layers.InsertNew(index); }) && blank) {
        delete document.layers.objects.Exchange(index, layer.release());
        return true;
    }
    // A place made before the heap refused the rest of it is taken out
    // again, and the layer that was active stays so.
    if (blank) {
        document.layers.RemoveAt(index);
        document.layers.SetActive(active);
    }
    return false;
}

} // namespace kiln
