#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kiln {

// Small questions to the file system. Paths are '/'-separated UTF-8 byte
// strings handed to the system unchanged. Symbolic links are followed.
// The key state and the millisecond clock live in platform/KeyState.h and
// platform/Clock.h; the wait cursor in the platform's cursor service.

// True when something exists at path (a folder counts too).
bool DoesFileExist(const std::string& path);
// True when path is a folder.
bool DoesFolderExist(const std::string& path);
// Size in bytes of the regular file at path; 0 when there is none.
int64_t GetFileSizeByName(const std::string& path);
// True when the current user may create files in the folder.
bool IsFolderWritable(const std::string& path);
// True when the folder lies on a network file system (NFS, SMB/CIFS, AFS,
// Coda, 9P, or a FUSE mount such as sshfs), or is spelt as a network path
// ("//server/share/..."); false when it cannot be told.
bool IsNetworkFolder(const std::string& path);
// Creates the folder and any missing folders above it; true when the folder
// exists afterwards (an existing one is left alone).
bool CreateFolderTree(const std::string& path);
// The system's temporary folder ending with "/"; empty when unknown.
std::string GetTempFolderPath();

// One entry of a folder listing.
struct TFolderEntry {
    enum Kind { File, Folder, Other };
    std::string name; // without the folder
    Kind kind = Other; // File means a regular file
    uint64_t device = 0; // with inode: the folder's identity, for loop checks
    uint64_t inode = 0;
};

// The entries of folder (without "." and ".."), sorted by name bytewise so
// results never depend on the file system's order. Empty when the folder
// cannot be read.
std::vector<TFolderEntry> ListFolderSorted(const std::string& folder);

// folder with a trailing '/' added when it has none.
std::string WithTrailingSlash(const std::string& folder);

} // namespace kiln
