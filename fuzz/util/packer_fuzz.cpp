// Feeds arbitrary bytes to the record lookup of the document's binary part:
// it must answer false or a sound payload, never read outside the buffer,
// allocate without bound or hang.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "util/CPackerDecode.h"

namespace {

void Probe(const uint8_t* data, size_t size, const char* name)
{
    kiln::TPackerHeader header;
    uint8_t* payload = nullptr;
    const bool found = kiln::FindPackerRecord(data, static_cast<int64_t>(size), name, header, &payload);
    if (found && payload) {
        // Touch the whole payload so the sanitizer sees its true size.
        volatile uint8_t sum = 0;
        for (int32_t i = 0; i < header.uncompressedLength; ++i)
            sum = static_cast<uint8_t>(sum + payload[i]);
    }
    if (!found && payload)
        std::abort(); // a failed lookup must hand out nothing
    // The in-place form finds the same record with the same bytes.
    kiln::TPackerHeader placeHeader;
    kiln::TPackerPayload inPlace;
    const bool placeFound = kiln::FindPackerRecordInPlace(data, static_cast<int64_t>(size), name, placeHeader, inPlace);
    if (placeFound != found || (found && (inPlace.bytes == nullptr) != (payload == nullptr)))
        std::abort();
    if (found && payload && std::memcmp(inPlace.bytes, payload, static_cast<size_t>(header.uncompressedLength)) != 0)
        std::abort();
    std::free(payload);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The lookup walks from the first record; names taken from the input's
    // own records reach matches deep in the file.
    Probe(data, size, "a");
    Probe(data, size, "");
    size_t offset = 68;
    for (int i = 0; i < 8 && offset + 64 <= size; ++i) {
        char name[65] = {};
        std::memcpy(name, data + offset, 64);
        Probe(data, size, name);
        int32_t recordLength = 0;
        std::memcpy(&recordLength, data + offset - 64, 4);
        if (recordLength <= 0)
            break;
        offset += static_cast<size_t>(recordLength);
    }
    return 0;
}
