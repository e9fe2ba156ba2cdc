// Feeds arbitrary bytes to the reader of a vector copy's clipboard payload:
// it must refuse them or give indices strictly ascending inside the stated
// object count, exactly as many as the bytes hold, and write them back to
// the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fileio/VectorClipBlock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kiln::TVectorClipList list;
    if (!kiln::ParseVectorClipPayload(data, size, list))
        return 0;
    if (size != 16 + 4 * list.indices.size())
        std::abort();
    for (size_t i = 0; i < list.indices.size(); ++i)
        if (list.indices[i] < 0 || list.indices[i] >= list.objectCount
            || (i > 0 && list.indices[i] <= list.indices[i - 1]))
            std::abort();
    const std::vector<uint8_t> again = kiln::BuildVectorClipPayload(list);
    if (again.size() != size || std::memcmp(again.data(), data, size) != 0)
        std::abort();
    return 0;
}
