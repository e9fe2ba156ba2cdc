/*
 * Keeps 32-bit pixel rows in one block, allocated by the first FillRow after a Reset, with a flag
 * per row. FillRow flags a row and hands it out for writing; Row returns null until that has
 * happened, and again after Clear or Reset. Band lends a separate work image.
 */
#include "engine/CompositeRows.h"

#include <cstdlib>
#include <new>
#include <utility>

#include "util/HugePages.h"

namespace kiln {

CCompositeRows::~CCompositeRows()
{
    FreeBlock();
}

void CCompositeRows::FreeBlock()
{
    // The block must go back to the allocator it came from, which FillRow recorded in this flag.
    if (m_mallocBlock)
        std::free(m_block);
    else
        UnmapHugePages(m_block, m_blockBytes);
    m_block = nullptr;
    m_blockBytes = 0;
    m_mallocBlock = false;
}

void CCompositeRows::Reset(int32_t width, int32_t height)
{
    FreeBlock();
    // The row flags are had before the size changes: rows that ran out of
    // memory must not be counted over a shorter array.
    m_filled.reset();
    m_width = m_height = 0;
    const int32_t rows = height > 0 ? height : 0;
    m_filled = std::make_unique<bool[]>(static_cast<size_t>(rows));
    m_width = width > 0 ? width : 0;
    m_height = rows;
    m_band.Resize(1, 1);
}

void CCompositeRows::Swap(CCompositeRows& other) noexcept
{
    std::swap(m_width, other.m_width);
    std::swap(m_height, other.m_height);
    std::swap(m_block, other.m_block);
    std::swap(m_blockBytes, other.m_blockBytes);
    std::swap(m_mallocBlock, other.m_mallocBlock);
    std::swap(m_filled, other.m_filled);
    std::swap(m_band, other.m_band);
}

// Drops the flags but keeps the block, so refilling at the same size allocates nothing.
void CCompositeRows::Clear()
{
    for (int32_t y = 0; y < m_height; ++y)
        m_filled[y] = false;
}

const uint32_t* CCompositeRows::Row(int32_t y) const
{
    if (y < 0 || y >= m_height || !m_filled[y])
        return nullptr;
    // Widened before multiplying so large images don't overflow 32 bits; at width 640, row 2
    // starts at pixel 1280.
    return m_block + static_cast<size_t>(y) * static_cast<size_t>(m_width);
}

uint32_t* CCompositeRows::FillRow(int32_t y)
{
    if (y < 0 || y >= m_height || m_width == 0)
        return nullptr;
    if (!m_block) {
        const size_t bytes = static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * sizeof(uint32_t);
        // Sanitizer builds keep malloc's guards around the rows.
        m_mallocBlock = !kHugePagesInBuild;
        m_block = static_cast<uint32_t*>(m_mallocBlock ? std::malloc(bytes) : MapHugePages(bytes));
        if (!m_block)
            return nullptr;
        m_blockBytes = bytes;
    }
    // Flagged before the caller has written anything: the row holds old or uninitialised pixels
    // until it is filled completely.
    m_filled[y] = true;
    return m_block + static_cast<size_t>(y) * static_cast<size_t>(m_width);
}

CImage32& CCompositeRows::Band(int32_t rows)
{
    // A band of matching size is returned with its earlier pixels.
    if (m_band.width != m_width || m_band.height != rows)
        m_band.Resize(m_width, rows);
    return m_band;
}

} // namespace kiln
