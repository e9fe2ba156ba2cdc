#pragma once
#include <cstddef>
#include <cstdio>
#include <string>

namespace kiln {

// Every file the program writes goes through here, so that a crash, a full
// disk or a failed write never costs the user the file that was there before:
// the bytes go to a uniquely named temporary file beside the target, which is
// flushed to disk and then renamed over the target in one step.

// Writes the whole buffer to path. False, with the old file untouched and no
// temporary left behind, on any failure.
bool WriteFileAtomic(const std::string& path, const void* data, size_t size);

// The streaming form, for writers that produce their bytes piece by piece
// (CFileSeek in write mode). Between BeginSafeWrite and Commit/Discard the
// target still holds its old contents.
struct TSafeWrite {
    FILE* file = nullptr; // the temporary, open for binary writing
    std::string target; // the file that is replaced on commit
    std::string temp; // the temporary's path
};

// Why a file in path's place (a symbolic link followed) may not be replaced:
// it is write-protected, or it has other names (hard links) that a rename
// would leave holding the old contents.
enum class TReplaceRefusal { None, Protected, OtherNames };
TReplaceRefusal ReplaceRefusal(const std::string& path);

// Creates the temporary in the target's folder. False (w left closed) when it
// cannot be created, e.g. the folder is missing or read-only, or when
// ReplaceRefusal refuses the target.
bool BeginSafeWrite(const std::string& path, TSafeWrite& w);

// Flushes, syncs and closes the temporary and renames it over the target.
// False, with the temporary removed and the target untouched, when any step
// fails. w is closed afterwards either way.
bool CommitSafeWrite(TSafeWrite& w);

// Closes and removes the temporary; the target is left as it was.
void DiscardSafeWrite(TSafeWrite& w);

} // namespace kiln
