#pragma once
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "util/NRECT.h"

namespace kiln {

class CMangaVector;
class TMainForm;
class TMDIChild;
struct TSideFileSettings;

// The two optional files written beside a page after each good native save:
// a PNG thumbnail and the text of its text objects. Neither is essential:
// a failure to write one leaves the old file and the save stands.

// The thumbnail's size for a page: the page fitted into a square of
// thumbWidth (lowered to the page's longer side, so never enlarged).
NRECT ThumbnailBox(int32_t thumbWidth, int32_t pageWidth, int32_t pageHeight);
// Where the files beside a page go, worked out once per save from the
// page's path, the main window's settings and the save's local time.
struct TSideFilePaths {
    // "<folder>/<autoBackupFolderName>/<base>_<timestamp>.mdp".
    std::filesystem::path backupFolder;
    std::filesystem::path backup;
    // "<folder>/<thumbFolderName>/<base>.png", or "<folder>/<base>_t.png"
    // (and no folder of its own) with "ThumbFolder" off.
    std::filesystem::path thumbnailFolder;
    std::filesystem::path thumbnail;
    // "<folder>/<base>_t.txt".
    std::filesystem::path textExport;
    // "<path>.lock".
    std::filesystem::path lock;
};
TSideFilePaths SideFilePaths(const TSideFileSettings& settings, const std::string& path, const std::tm& local = {});
// "YYYYMMDD-hhmm-ss" of a local time; the year without leading zeros.
std::string BackupTimestamp(const std::tm& local);

// False when "ThumbSave" ("TextSave") is off, true otherwise, written or not.
bool WriteThumbnail(const TMainForm& main, TMDIChild& window, const TSideFilePaths& paths);
// The text file lists the lines of every text object's balloon, layer by
// layer; without a line none is written.
bool WriteTextExport(const TMainForm& main, TMDIChild& window, const TSideFilePaths& paths);

} // namespace kiln
