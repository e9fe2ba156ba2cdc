#pragma once
#include <ctime>
#include <string>

namespace kiln {

class TMainForm;
class TMDIChild;
struct TSideFilePaths;

// The one road by which a page is saved: File > Save and Save As, Save As
// into a recent folder, the close question's Yes and the page list of a
// work. A failed save leaves the page's path, its changed state, its lock
// and the file on disk as they were.

// Writes the window's page to path (extension: lower case, with its dot)
// and on success makes path the page's path, marks the page clean, moves
// its lock and records it in the recent lists (addToRecent). cancelled is
// set when the user was already told why nothing was saved.
bool SaveDocument(TMainForm& main, TMDIChild& window, const std::string& path, const std::string& extension,
    bool addToRecent, bool& cancelled);
// File > Save of a page whose path is known; tells the user when it fails.
bool SaveDocumentInPlace(TMainForm& main, TMDIChild& window, const std::string& path, bool addToRecent);
// The Save As dialog, starting in initialFolder (the folder of the last
// Save As when empty), then the save; false when cancelled or failed.
bool SaveDocumentAs(TMainForm& main, TMDIChild& window, const std::string& initialFolder);
// SaveDocumentAs in the folder of the page's own path.
bool SaveDocumentAsInOwnFolder(TMainForm& main, TMDIChild& window);

// Whether a file can be made in the folder of path. Only a folder on a
// network is tried, by creating and removing a uniquely named file there
// (never a name that could be a user's file); any other passes at once.
bool CanWriteFolder(const std::string& path);

// With "AutoBackup" on, copies the file at path (a native page) to
// "<folder>/<AutoBackupFolderName>/<base>_<timestamp>.mdp" before it is
// written over; tells the user when the copy fails, and the save goes on.
void BackupDocument(TMainForm& main, TMDIChild& window, const std::string& path, const std::string& extension,
    const TSideFilePaths& paths);

// The folder of path without its trailing '/' ("/" for the root).
std::string FolderOfPath(const std::string& path);

} // namespace kiln
