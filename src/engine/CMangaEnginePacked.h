#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "image/CImageTileFwd.h"

namespace kiln {

class CMangaLayerPacked;
template <class Tiles> class CTilePacker;

// A compressed snapshot of a whole document for the edits that change all
// of it (canvas size, trimming, turns of the page): one layer snapshot per
// layer, bottom first, and every stored selection's mask with its state
// byte, so undoing such an edit gives back all selections, not only the
// active one.
//
// TODO: the document copy and Pack (document) / Unpack (document) arrive
// with the document class; until then a snapshot measures what it holds.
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

    // Drops everything the snapshot holds.
    void Free();
    // The size measure for the undo budget: every layer snapshot and every
    // selection mask, in 64 bits (many large layers pass 2 GiB).
    int64_t GetSize() const;

private:
    std::vector<std::unique_ptr<CMangaLayerPacked>> m_layers;
    int32_t m_activeLayer = -1;
    std::vector<TSelectionPacked> m_selections;
    int32_t m_activeSelection = 0;
};

} // namespace kiln
