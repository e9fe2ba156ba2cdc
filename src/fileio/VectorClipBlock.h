#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kiln {

// The clipboard record of a vector copy or cut names where the objects
// are, not the objects: the source document (by its serial), the layer,
// the layer's object count when copied and the selected objects' indices.
// The payload is 16 + 4 x n bytes of little-endian int32: window,
// layerIndex, objectCount, n, then the n indices.
constexpr int32_t kVectorCopyBlock = 100;
constexpr int32_t kVectorCutBlock = 101;

struct TVectorClipList {
    int32_t window = 0;
    int32_t layerIndex = -1;
    int32_t objectCount = 0;
    std::vector<int32_t> indices;
};

std::vector<uint8_t> BuildVectorClipPayload(const TVectorClipList& list);
// False for a payload that is not exactly 16 + 4 x n bytes, a count outside
// 0..1024, or indices that are not strictly ascending inside 0..count - 1;
// list is then unspecified.
bool ParseVectorClipPayload(const uint8_t* data, size_t size, TVectorClipList& list);

} // namespace kiln
