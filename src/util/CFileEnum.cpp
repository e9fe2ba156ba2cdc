/*
 * Collects the full paths of files whose extension passes a filter. Enumerate fixes the starting
 * folder and the set of visited folder ids, then Walk does the listing and calls itself for
 * sub-folders. Matches gather in one list that GetFile reads by index, so extensions have to be
 * added before Enumerate for them to count.
 */
#include "util/CFileEnum.h"

#include <algorithm>

#include <sys/stat.h>

#include "util/FileSystem.h"
#include "util/PathText.h"

namespace kiln {

void CFileEnum::AddExtension(const std::string& extension)
{
    m_filter.push_back(extension);
}

bool CFileEnum::MatchExtension(const std::string& extension) const
{
    return m_filter.empty() || std::find(m_filter.begin(), m_filter.end(), extension) != m_filter.end();
}

void CFileEnum::Enumerate(const std::string& folder, bool recursive)
{
    const std::string base = WithTrailingSlash(folder);
    // The set lives for one call only, so enumerating the same folder twice lists its files twice.
    // The start folder goes in first, so a link back to it is not walked again.
    std::set<FolderId> visited;
    struct stat st { };
    if (stat(base.c_str(), &st) == 0)
        visited.insert({ static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino) });
    Walk(base, recursive, visited);
}

void CFileEnum::Walk(const std::string& folder, bool recursive, std::set<FolderId>& visited)
{
    for (const TFolderEntry& entry : ListFolderSorted(folder)) {
        if (entry.kind == TFolderEntry::File) {
            const std::string full = folder + entry.name;
            // Only this copy is lowered: "A.MDP" passes a ".mdp" filter, while the stored path
            // keeps its own case.
            std::string extension = PathExtension(full);
            ToLowerInPlace(extension);
            if (MatchExtension(extension))
                m_found.push_back(full);
        } else if (entry.kind == TFolderEntry::Folder && recursive) {
            // A link back to a folder on the way (or to one already walked)
            // would otherwise recurse until the paths got too long.
            if (visited.insert({ entry.device, entry.inode }).second)
                Walk(folder + entry.name + "/", true, visited);
        }
    }
}

std::string CFileEnum::GetFile(int index) const
{
    if (index < 0 || index >= GetCount())
        return std::string();
    return m_found[static_cast<size_t>(index)];
}

} // namespace kiln
