#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/fwd.h"
#include "image/CImageTileFwd.h"

namespace kiln {

class CMangaLayerPacked;
template <class Tiles> class CTilePacker;

// A compressed snapshot of a whole document for the edits that change all
// of it (canvas size, trimming, turns of the page): a copy of the document's
// header and layout, one layer snapshot per layer, bottom first, and every
// stored selection's mask with its state byte, so undoing such an edit
// gives back all selections and which one was active, not only the active
// mask.
class CMangaEnginePacked {
public:
    // One stored selection as it was.
    struct TSelectionPacked {
        TSelectionPacked();
        ~TSelectionPacked();
        TSelectionPacked(TSelectionPacked&&) noexcept;
        TSelectionPacked& operator=(TSelectionPacked&&) noexcept;

        std::unique_ptr<CTilePacker<CImageTile8>> mask;
        int32_t width = 0;
        int32_t height = 0;
        uint8_t state = 0;
    };

    CMangaEnginePacked();
    ~CMangaEnginePacked();
    CMangaEnginePacked(const CMangaEnginePacked&) = delete;
    CMangaEnginePacked& operator=(const CMangaEnginePacked&) = delete;

    // Replaces the contents with a snapshot of document.
    void Pack(const CMangaEngine& document);
    // Makes document what it was: header, size, layers, every selection
    // with its state, the active selection and the active layer. The layers
    // and selections are made beside the document and exchanged for its own
    // once all are whole: false, the document as it was and the refusal
    // noted for the caller's scope (util/FirstRefusal.h), when memory ran
    // out on the way. Nothing (true) when empty.
    bool Unpack(CMangaEngine& document) const;
    // Drops everything the snapshot holds.
    void Free();
    bool IsEmpty() const { return m_document == nullptr; }
    // The size measure for the undo budget, in 64 bits (many large layers
    // pass 2 GiB): the document copy's memory plus every layer snapshot
    // and mask; 0 when empty.
    int64_t GetSize() const;

private:
    std::unique_ptr<CMangaEngine> m_document;
    std::vector<std::unique_ptr<CMangaLayerPacked>> m_layers;
    int32_t m_method = 2;
    int32_t m_activeLayer = -1;
    std::vector<TSelectionPacked> m_selections;
    int32_t m_activeSelection = -1;
};

} // namespace kiln
