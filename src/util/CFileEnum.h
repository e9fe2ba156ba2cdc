#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kiln {

// Lists the files of a folder (and, on request, of its sub-folders) whose
// extension passes a filter, for the template, pattern and brush libraries.
// Names are visited in sorted order; a sub-folder's files are listed where
// the sub-folder comes in that order. Only regular files are listed, and a
// folder reached twice through symbolic links is walked only once.
class CFileEnum {
public:
    // Extensions are lower case with the dot (".mdp"). No extension added
    // means every file passes.
    void AddExtension(const std::string& extension);
    bool MatchExtension(const std::string& extension) const;

    // Appends the matching files under folder ("/"-terminated; one is added
    // when missing). found is not cleared first. A folder that cannot be read
    // adds nothing.
    void Enumerate(const std::string& folder, bool recursive);

    int GetCount() const { return static_cast<int>(m_found.size()); }
    // found[index], or "" when index is out of range.
    std::string GetFile(int index) const;
    // Empties found; the filter stays.
    void Clear() { m_found.clear(); }

private:
    using FolderId = std::pair<uint64_t, uint64_t>;
    void Walk(const std::string& folder, bool recursive, std::set<FolderId>& visited);

    std::vector<std::string> m_found;
    std::vector<std::string> m_filter;
};

} // namespace kiln
