#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kiln {

class CConfigFile;

// A most-recently-used list (recent files, recent folders) kept in a
// settings store under section/prefix0, prefix1, ... Entry 0 is the most
// recent; entries are distinct by exact, case-sensitive comparison. The
// list changes only in memory between Load at start-up and Save at close.
// An entry is a path's bytes; one that is not valid UTF-8 is stored as a
// "file://" URL with its bytes escaped, and read back as those bytes.
class CMRU {
public:
    void Init(CConfigFile* settings, int32_t maximum, const std::string& section, const std::string& prefix);

    // Appends the stored entries after the ones already held, skipping keys
    // that are missing, not texts or repeat an entry. Always true.
    bool Load();
    // Writes entries 0 .. count-1 into the store; keys above the count are
    // left as they are (a later Load skips them as repeats). Always true.
    bool Save() const;

    // Inserts path at the head and answers true; the last entry of a full
    // list falls off. False for an empty path, and for a path already held,
    // which moves to the head instead.
    bool Add(const std::string& path);
    // Moves entry index to the head; false for an index out of range.
    bool MoveToFront(int32_t index);
    bool Contains(const std::string& text) const;
    // Entry index; callers pass 0 <= index < GetCount().
    std::string GetItem(int32_t index) const;
    int32_t GetCount() const { return count; }
    int32_t GetMaximum() const { return maximum; }

private:
    CConfigFile* settings = nullptr;
    int32_t maximum = 0;
    std::string section;
    std::string prefix;
    std::vector<std::string> items; // sized to the maximum
    int32_t count = 0;
};

} // namespace kiln
