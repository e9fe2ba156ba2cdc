#pragma once
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "engine/fwd.h"
#include "util/FirstRefusal.h"

namespace kiln {

// A whole copy of a page's layers and stored selections, its canvas size
// and which layer and selection were active, made before a step that
// changes them all in place (the undo and redo of the page-wide edits; the
// edits themselves build the new page beside the old one, CMangaEngine_
// Transform.cpp). When such a step runs out of memory part way, PutBack
// hands the copies to the page in place of the half-changed layers and
// selections: it asks for no pixel buffer, so it cannot fail as the edit
// did, and the page is exactly as it was. The copies are the edit's price
// in memory; an edit that cannot pay it does not start.
class CPageBackup {
public:
    CPageBackup();
    ~CPageBackup();
    CPageBackup(const CPageBackup&) = delete;
    CPageBackup& operator=(const CPageBackup&) = delete;

    // Copies the page; false, nothing kept, when memory ran out on the way
    // (a refused buffer is also noted for the caller's scope).
    bool Take(const CMangaEngine& document);
    // The page made what it was when taken; the backup is spent. The layer
    // and selection objects are the copies from then on.
    void PutBack(CMangaEngine& document);
    bool IsTaken() const { return m_taken; }

private:
    std::vector<std::unique_ptr<CMangaLayer>> m_layers;
    std::vector<std::unique_ptr<CMangaSelect>> m_selections;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_activeLayer = -1;
    int32_t m_activeSelection = -1;
    bool m_taken = false;
};

// Puts each of replacements, built beside the page, in the place of the
// layer at the same index, and frees the layers it replaced; a null
// replacement leaves its layer. Asks for no memory.
void ExchangeLayers(CMangaEngine& document, std::vector<std::unique_ptr<CMangaLayer>>& replacements);
// The same for the page's stored selections.
void ExchangeSelections(CMangaEngine& document, std::vector<std::unique_ptr<CMangaSelect>>& replacements);

// Runs work inside an edit's first-refusal scope (util/FirstRefusal.h) and
// notes a std::bad_alloc out of it as a refusal; true when no memory was
// refused in the scope, before or during the work.
template <class Work> bool RunRefusable(Work&& work)
{
    try {
        work();
    } catch (const std::bad_alloc&) {
        NoteBufferRefused();
        return false;
    }
    return !BufferRefusedInScope();
}

} // namespace kiln
