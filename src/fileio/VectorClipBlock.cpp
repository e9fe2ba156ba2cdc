/*
 * Turns a selection of vector objects into clipboard bytes and back. The builder checks nothing;
 * the parser alone enforces the limits, so a list that breaks them can be built but will not parse
 * back.
 */
#include "fileio/VectorClipBlock.h"

namespace kiln {

namespace {

constexpr size_t kHeaderBytes = 16;
constexpr int32_t kMaxObjects = 1024;

void PutInt(std::vector<uint8_t>& out, int32_t value)
{
    // Shifts on the unsigned value fix the byte order on any machine; -1 becomes four FF bytes.
    const auto bits = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(bits >> shift));
}

int32_t GetInt(const uint8_t* at)
{
    // Widened first, since a byte of 128 or more promoted to int would shift into the sign bit.
    const uint32_t bits
        = uint32_t { at[0] } | uint32_t { at[1] } << 8 | uint32_t { at[2] } << 16 | uint32_t { at[3] } << 24;
    return static_cast<int32_t>(bits);
}

} // namespace

std::vector<uint8_t> BuildVectorClipPayload(const TVectorClipList& list)
{
    std::vector<uint8_t> out;
    out.reserve(kHeaderBytes + 4 * list.indices.size());
    PutInt(out, list.window);
    PutInt(out, list.layerIndex);
    PutInt(out, list.objectCount);
    PutInt(out, static_cast<int32_t>(list.indices.size()));
    for (int32_t index : list.indices)
        PutInt(out, index);
    return out;
}

bool ParseVectorClipPayload(const uint8_t* data, size_t size, TVectorClipList& list)
{
    if (!data || size < kHeaderBytes)
        return false;
    list.window = GetInt(data);
    list.layerIndex = GetInt(data + 4);
    list.objectCount = GetInt(data + 8);
    const int32_t selected = GetInt(data + 12);
    // Checked before selected is cast to size_t, so the reserve below never exceeds 1024 entries.
    if (list.objectCount < 0 || list.objectCount > kMaxObjects || selected < 0 || selected > list.objectCount)
        return false;
    if (size != kHeaderBytes + 4 * static_cast<size_t>(selected))
        return false;
    list.indices.clear();
    list.indices.reserve(static_cast<size_t>(selected));
    // Starting at -1 also refuses negative indices: with objectCount 5, 0 2 4 passes and 2 2
    // fails.
    int32_t previous = -1;
    for (int32_t i = 0; i < selected; ++i) {
        const int32_t index = GetInt(data + kHeaderBytes + 4 * static_cast<size_t>(i));
        // Ascending without repeats: a repeated index would paste one
        // object twice and remove it once.
        if (index <= previous || index >= list.objectCount)
            return false;
        list.indices.push_back(index);
        previous = index;
    }
    return true;
}

} // namespace kiln
