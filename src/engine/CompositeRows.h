#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "image/CImage32.h"

namespace kiln {

// The page composited row by row, for the fills and pickers that read the
// rendered page: rows are filled when first asked for and dropped together
// (CMangaEngine::ClearOverlay, after every fill). The rows of a page share
// one block of whole huge pages, taken at the first row and kept, emptied,
// for the next fill of the page until its size changes or it closes. A
// fill over a big page needs the page's size in rows: faulted in 4 KB at a
// time (as separate rows from the C heap were) they made the first fill of
// a session several times slower than the later ones, which found the heap
// grown already.
class CCompositeRows {
public:
    CCompositeRows() = default;
    ~CCompositeRows();
    CCompositeRows(const CCompositeRows&) = delete;
    CCompositeRows& operator=(const CCompositeRows&) = delete;

    // Drops every row and sets the size of the rows to come.
    void Reset(int32_t width, int32_t height);
    // Drops every row; the block stays for the next rows.
    void Clear();
    // Exchanges everything with other, asking for no memory.
    void Swap(CCompositeRows& other) noexcept;
    int32_t Height() const { return m_height; }
    // Row y when it was filled, else null (null outside 0 .. height - 1).
    const uint32_t* Row(int32_t y) const;
    // The memory of row y (width pixels) for its filling, which counts as
    // done from now on; null outside the rows or when the system refuses
    // the block.
    uint32_t* FillRow(int32_t y);
    // The image a band of rows is composited into before its rows are
    // copied in (the page's width, rows high), kept for the next band: a
    // fresh one per band was a page's worth of fresh memory per fill.
    CImage32& Band(int32_t rows);

private:
    void FreeBlock();

    int32_t m_width = 0;
    int32_t m_height = 0;
    uint32_t* m_block = nullptr;
    size_t m_blockBytes = 0;
    // Whether the block came from malloc (sanitizer builds) or the
    // huge-page mapping.
    bool m_mallocBlock = false;
    std::unique_ptr<bool[]> m_filled;
    CImage32 m_band;
};

} // namespace kiln
