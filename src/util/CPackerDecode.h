#pragma once
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "util/CFileRead.h"
#include "util/TPackerHeader.h"

namespace kiln {

// Reads the binary part of a document: loads the whole file and looks
// records up by name, walking from the first record each time (a document
// has one record per layer and per binary object). Damaged files are
// expected: every record's lengths are checked against each other and the
// file before use, and the walk stops with false at the first bad record;
// the records before it are still found.
class CPackerDecode {
public:
    CPackerDecode() = default;
    CPackerDecode(const CPackerDecode&) = delete;
    CPackerDecode& operator=(const CPackerDecode&) = delete;

    // False, keeping what was loaded before, when the file is missing, empty
    // or unreadable.
    bool Load(const std::string& path);

    // Finds the first record called name; see FindPackerRecord.
    bool FindRecord(const char* name, TPackerHeader& header, uint8_t** payload) const;

private:
    CFileRead m_file;
};

// The lookup over records already in memory. True when a record of that
// name is found and its payload is sound; header then receives its header
// and *payload a malloc'd buffer of header.uncompressedLength bytes that the
// caller frees, or null when that length is 0. False (with *payload null)
// for an unknown name, a name longer than 63 bytes, and when the walk meets
// a missing magic, a record length other than stored length + 132, a stored
// length that differs from the uncompressed one in mode 0, a record running
// past the end, or a zlib stream that does not expand to exactly the
// uncompressed length. A record whose payload would take more than
// maxPayload bytes is refused before anything is allocated for it; header
// then still receives its header, to tell this refusal from the others.
bool FindPackerRecord(const uint8_t* data, int64_t size, const char* name, TPackerHeader& header, uint8_t** payload,
    int64_t maxPayload = INT64_MAX);

// A payload as FindPackerRecordInPlace gives it: bytes points into the data
// searched for a stored record, and at owned for an expanded one.
struct TPackerPayload {
    struct Free {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    const uint8_t* bytes = nullptr;
    std::unique_ptr<uint8_t, Free> owned;
};

// FindPackerRecord without the copy of a stored payload: a document's
// layers are stored records, already in memory whole, and a copy of them
// is megabytes of fresh memory faulted in a page at a time. The bytes stay
// valid while data does. Refuses and fills header as FindPackerRecord does.
bool FindPackerRecordInPlace(const uint8_t* data, int64_t size, const char* name, TPackerHeader& header,
    TPackerPayload& payload, int64_t maxPayload = INT64_MAX);

// The bytes FindPackerRecord allocates for the payload of a sound record
// with header h: its uncompressed length, or -1 when the record is refused
// unread because its zlib stream could not expand that far.
int64_t PackerPayloadBytes(const TPackerHeader& h);

} // namespace kiln
