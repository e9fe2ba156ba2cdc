#pragma once
#include <cstdint>
#include <string>

namespace kiln {

class TMainForm;

// The recent lists as the File menu offers them.

// The caption of entry index of the recent files: "&1  " ... "&9  ", then
// "&0  ", "&q  ", "&w  ", "&e  ", "&r  ", "&t  ", "&y  ", then the path.
std::string RecentFileCaption(int32_t index, const std::string& path);
// The caption of entry index of the recent folders: "&" + (index + 1) +
// two spaces + the folder.
std::string RecentFolderCaption(int32_t index, const std::string& folder);

// Opens entry index of the recent files (refusing types the program does
// not open); false, doing nothing, for an index out of range.
bool OpenRecentFile(TMainForm& main, int32_t index);
// The open dialog in entry index of the recent folders.
bool OpenRecentFolder(TMainForm& main, int32_t index);
// Save As of the active page into entry index of the recent folders.
bool SaveToRecentFolder(TMainForm& main, int32_t index);

} // namespace kiln
