/*
 * Builds a text in one heap buffer: both text appenders go through Append, which calls Grow until
 * the bytes and a closing zero fit.
 */
#include "util/CStringMerge.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace kiln {

namespace {

constexpr size_t kInitialCapacity = 16;

} // namespace

CStringMerge::CStringMerge()
{
    Reset();
}

CStringMerge::~CStringMerge()
{
    std::free(m_data);
}

void CStringMerge::Reset()
{
    // Allocated before the old buffer is freed, so a throw leaves the current text intact.
    char* fresh = static_cast<char*>(std::calloc(kInitialCapacity, 1));
    if (!fresh)
        throw std::bad_alloc();
    std::free(m_data);
    m_data = fresh;
    m_capacity = kInitialCapacity;
    m_length = 0;
}

void CStringMerge::Grow()
{
    if (m_capacity > SIZE_MAX / 2)
        throw std::bad_alloc();
    const size_t capacity = m_capacity * 2;
    char* grown = static_cast<char*>(std::realloc(m_data, capacity));
    if (!grown)
        throw std::bad_alloc();
    // realloc leaves the added bytes undefined; zeroing them here is what terminates the text, as
    // Append writes no zero.
    std::memset(grown + m_length, 0, capacity - m_length);
    m_data = grown;
    m_capacity = capacity;
}

size_t CStringMerge::Append(const void* bytes, size_t count)
{
    if (count > SIZE_MAX - m_length - 1)
        throw std::bad_alloc();
    // One byte stays spare for the zero: 15 bytes fit in 16, a 16th doubles the capacity to 32.
    while (m_capacity - 1 < m_length + count)
        Grow();
    if (count > 0)
        std::memcpy(m_data + m_length, bytes, count);
    m_length += count;
    return count;
}

size_t CStringMerge::AppendText(const char* text)
{
    return Append(text, std::strlen(text));
}

size_t CStringMerge::AppendNewLine()
{
    return Append("\r\n", 2);
}

} // namespace kiln
