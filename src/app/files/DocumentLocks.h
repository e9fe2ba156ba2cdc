#pragma once
#include <string>
#include <vector>

namespace kiln {

class TMainForm;

// Document locks: with "FileLock" on, each page this installation opens or
// saves gets a lock file beside it (the page's path + ".lock", holding the
// "FileLockUser" text) so that other users see who edits it. lock.xml in the
// settings folder lists the lock files this installation made; only those
// are ever removed, and all of them at start-up and shut-down, which also
// clears what a crash left behind. Nothing here reports errors: a lock that
// cannot be written or removed is skipped and the caller goes on.

// The lock file of the page at path.
std::string LockFilePath(const std::string& path);

// Appends the name of every `File` under the first `Files` of lock.xml; a
// missing, unreadable or oversized list appends nothing.
void ReadLockList(const TMainForm& main, std::vector<std::string>& list);
// Replaces lock.xml with the list (written safely).
void WriteLockList(const TMainForm& main, const std::vector<std::string>& list);

// Take and release the lock of a page; nothing while "FileLock" is off or
// for the path "Untitled". A lock this installation did not list is never
// removed.
void LockDocument(const TMainForm& main, const std::string& path);
void UnlockDocument(const TMainForm& main, const std::string& path);
// Removes every listed lock file and lock.xml itself, whatever "FileLock" says.
void PurgeStaleLocks(const TMainForm& main);

// The lock files' text is a user name; reading stops here so that a large
// file at a lock's name cannot flood memory or the question shown.
constexpr size_t kMaxLockTextBytes = 256;
// The user named in the lock file of the page at path: at most
// kMaxLockTextBytes bytes of it, as text; empty when it cannot be read.
std::string ReadLockUser(const std::string& path);

} // namespace kiln
