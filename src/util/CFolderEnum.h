#pragma once
#include <string>
#include <vector>

namespace kiln {

// Lists the direct sub-folders of a folder, sorted by name (not recursive),
// for the library windows that show one folder per category.
class CFolderEnum {
public:
    // Appends folder + name (no trailing '/') of each sub-folder. folder ends
    // with "/" (one is added when missing).
    void Enumerate(const std::string& folder);

    int GetCount() const { return static_cast<int>(m_folders.size()); }
    // folders[index], or "" when index is out of range.
    std::string GetFolder(int index) const;

private:
    std::vector<std::string> m_folders;
};

} // namespace kiln
