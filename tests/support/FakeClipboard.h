/*
 * Keeps clipboard bytes in a map by type name and registers itself as the backend for as long as
 * the object lives. Tests can read or fill the map directly.
 */
#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/Clipboard.h"

namespace kiln::test {

// An in-memory clipboard installed for the length of a test; `held` makes
// every call fail as a clipboard that another program keeps open.
class FakeClipboard : public ClipboardBackend {
public:
    FakeClipboard() { SetClipboardBackend(this); }
    // Clears the backend instead of putting an earlier one back, so instances should not overlap.
    ~FakeClipboard() override { SetClipboardBackend(nullptr); }
    FakeClipboard(const FakeClipboard&) = delete;
    FakeClipboard& operator=(const FakeClipboard&) = delete;

    bool Replace(std::vector<TClipboardData> data) override
    {
        if (held)
            return false;
        // Old types go first, unlike in Add, which keeps them; a type listed twice ends with its
        // last bytes.
        contents.clear();
        for (TClipboardData& item : data)
            contents[item.type] = std::move(item.bytes);
        return true;
    }
    bool Add(TClipboardData data) override
    {
        if (held)
            return false;
        contents[data.type] = std::move(data.bytes);
        return true;
    }
    bool Has(const std::string& type) const override { return !held && contents.count(type) != 0; }
    bool Get(const std::string& type, std::vector<uint8_t>& bytes) const override
    {
        const auto found = contents.find(type);
        // On failure the caller's bytes stay untouched.
        if (held || found == contents.end())
            return false;
        bytes = found->second;
        return true;
    }

    std::map<std::string, std::vector<uint8_t>> contents;
    // Leaves contents alone, so they can be read again once it is false.
    bool held = false;
};

} // namespace kiln::test
