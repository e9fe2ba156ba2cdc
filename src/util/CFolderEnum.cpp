/*
 * Gathers the paths of a folder's direct sub-folders in listing order; repeated Enumerate calls
 * add to the same list, which GetFolder reads by index.
 */
#include "util/CFolderEnum.h"

#include "util/FileSystem.h"

namespace kiln {

void CFolderEnum::Enumerate(const std::string& folder)
{
    const std::string base = WithTrailingSlash(folder);
    for (const TFolderEntry& entry : ListFolderSorted(base)) {
        if (entry.kind == TFolderEntry::Folder)
            m_folders.push_back(base + entry.name);
    }
}

std::string CFolderEnum::GetFolder(int index) const
{
    if (index < 0 || index >= GetCount())
        return std::string();
    return m_folders[static_cast<size_t>(index)];
}

} // namespace kiln
