#pragma once
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "engine/fwd.h"
#include "util/FirstRefusal.h"

namespace kiln {

// Pages edited whole or not at all: what an edit, an undo or a redo
// changes is made beside the page, and put in its place in one step that
// asks for no memory once all of it is whole; the layers and selections it
// replaces are the state before.

// Puts each of replacements, built beside the page, in the place of the
// layer at the same index, and frees the layers it replaced; a null
// replacement leaves its layer. Asks for no memory.
void ExchangeLayers(CMangaEngine& document, std::vector<std::unique_ptr<CMangaLayer>>& replacements);
// The same for the page's stored selections.
void ExchangeSelections(CMangaEngine& document, std::vector<std::unique_ptr<CMangaSelect>>& replacements);

// Makes a place at index in the page's layer list and puts layer, made
// beside the page, there. False, the list and its active layer as they
// were and layer freed, when memory ran out for the place (noted for the
// caller's first-refusal scope).
bool InsertMadeLayer(CMangaEngine& document, int32_t index, std::unique_ptr<CMangaLayer> layer);

// Sets a document's busy flag for the run of an edit made beside it, and
// clears it on every way out.
class CBusyScope {
public:
    explicit CBusyScope(bool& busy)
        : m_busy(busy)
    {
        m_busy = true;
    }
    ~CBusyScope() { m_busy = false; }
    CBusyScope(const CBusyScope&) = delete;
    CBusyScope& operator=(const CBusyScope&) = delete;

private:
    bool& m_busy;
};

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
