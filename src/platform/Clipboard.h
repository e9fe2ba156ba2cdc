#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kiln {

// One kind of data on the system clipboard, named by its MIME type.
struct TClipboardData {
    std::string type;
    std::vector<uint8_t> bytes;
};

// The system clipboard as the windowed layer reaches it. Each call stands
// alone: the clipboard is never held open between calls. Every call answers
// false when the clipboard cannot be had (no backend, or the system refused).
class ClipboardBackend {
public:
    virtual ~ClipboardBackend() = default;
    // Replaces the whole contents by these kinds (none: empties it).
    virtual bool Replace(std::vector<TClipboardData> data) = 0;
    // Adds one kind, keeping the others (one of the same type is replaced).
    virtual bool Add(TClipboardData data) = 0;
    virtual bool Has(const std::string& type) const = 0;
    // The bytes of one kind; false when it is absent.
    virtual bool Get(const std::string& type, std::vector<uint8_t>& bytes) const = 0;
};

// Installs the backend (nullptr for none); the caller keeps ownership.
void SetClipboardBackend(ClipboardBackend* backend);
ClipboardBackend* GetClipboardBackend();

} // namespace kiln
