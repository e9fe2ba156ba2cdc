/*
 * Answers questions about paths through stat, statfs and access, creates folder trees and lists
 * folders in a stable order. System failures come back as false, zero or an empty result, so a
 * caller cannot tell a missing path from an unreachable one. Nothing is cached between calls, so
 * an answer can be out of date by the time it is used.
 */
#include "util/FileSystem.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <system_error>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace kiln {

bool DoesFileExist(const std::string& path)
{
    struct stat st { };
    return !path.empty() && stat(path.c_str(), &st) == 0;
}

bool DoesFolderExist(const std::string& path)
{
    struct stat st { };
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsNetworkFolder(const std::string& path)
{
    // Exactly two leading slashes decide by spelling alone, before any system call; "///x" goes on
    // to statfs.
    if (path.size() > 2 && path[0] == '/' && path[1] == '/' && path[2] != '/')
        return true;
    struct statfs fs { };
    if (statfs(path.empty() ? "." : path.c_str(), &fs) != 0)
        return false;
    // The magic numbers of linux/magic.h, spelt out so no kernel header is
    // needed.
    constexpr unsigned long kNetworkTypes[] = {
        0x6969, // NFS
        0x517B, // SMB
        0xFF534D42, // CIFS
        0xFE534D42, // SMB2
        0x5346414F, // AFS
        0x6B414653, // kAFS
        0x73757245, // Coda
        0x01021997, // 9P
        0x65735546, // FUSE
    };
    // Where f_type is a signed 32-bit type, values such as 0xFF534D42 would sign-extend in the
    // cast; the mask keeps them comparable with the table.
    const auto type = static_cast<unsigned long>(fs.f_type) & 0xFFFFFFFFul;
    return std::find(std::begin(kNetworkTypes), std::end(kNetworkTypes), type) != std::end(kNetworkTypes);
}

bool IsFolderWritable(const std::string& path)
{
    // Creating a file needs search permission on the folder as well as write permission.
    return DoesFolderExist(path) && access(path.c_str(), W_OK | X_OK) == 0;
}

bool CreateFolderTree(const std::string& path)
{
    if (path.empty())
        return false;
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // create_directories also returns false for a folder that already existed, so the result comes
    // from a new check.
    return DoesFolderExist(path);
}

int64_t GetFileSizeByName(const std::string& path)
{
    struct stat st { };
    if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    return static_cast<int64_t>(st.st_size);
}

std::string GetTempFolderPath()
{
    std::error_code ec;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    if (ec || temp.empty())
        return std::string();
    return WithTrailingSlash(temp.string());
}

std::string WithTrailingSlash(const std::string& folder)
{
    if (!folder.empty() && folder.back() == '/')
        return folder;
    // An empty folder becomes "/", the root, not the current folder.
    return folder + "/";
}

std::vector<TFolderEntry> ListFolderSorted(const std::string& folder)
{
    std::vector<TFolderEntry> entries;
    const std::string base = WithTrailingSlash(folder);
    DIR* dir = opendir(base.c_str());
    if (!dir)
        return entries;
    while (const dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        TFolderEntry entry;
        entry.name = name;
        struct stat st { };
        // An entry whose stat fails, such as a dangling link, is still listed, as Other with
        // device and inode 0.
        if (stat((base + name).c_str(), &st) == 0) {
            if (S_ISREG(st.st_mode))
                entry.kind = TFolderEntry::File;
            else if (S_ISDIR(st.st_mode))
                entry.kind = TFolderEntry::Folder;
            entry.device = static_cast<uint64_t>(st.st_dev);
            entry.inode = static_cast<uint64_t>(st.st_ino);
        }
        entries.push_back(std::move(entry));
    }
    closedir(dir);
    std::sort(
        entries.begin(), entries.end(), [](const TFolderEntry& a, const TFolderEntry& b) { return a.name < b.name; });
    return entries;
}

} // namespace kiln
