#pragma once
#include <string>
#include <vector>

#include "util/NRECT.h"

namespace kiln {

class CMangaVector;
class TMainForm;
class TMDIChild;

// The two optional files written beside a page after each good native save:
// a PNG thumbnail and the text of its text objects. Neither is essential:
// a failure to write one leaves the old file and the save stands.

// The thumbnail's size for a page: the page fitted into a square of
// thumbWidth (lowered to the page's longer side, so never enlarged).
NRECT ThumbnailBox(int32_t thumbWidth, int32_t pageWidth, int32_t pageHeight);
// Where the side files of the page at path go, by the main window's
// settings: "<folder>/<thumbFolderName>/<base>.png" or "<folder>/<base>_t.png",
// and "<folder>/<base>_t.txt".
std::string ThumbnailPath(const TMainForm& main, const std::string& path);
std::string TextExportPath(const std::string& path);

// False when "ThumbSave" ("TextSave") is off, true otherwise, written or not.
bool WriteThumbnail(const TMainForm& main, TMDIChild& window, const std::string& path);
bool WriteTextExport(const TMainForm& main, TMDIChild& window, const std::string& path);

// The lines of a text object's balloon, in order. The vector objects'
// text code installs it; until then no object has lines and no text file
// is written.
using TextObjectLinesReader = std::vector<std::string> (*)(const CMangaVector& object);
void SetTextObjectLinesReader(TextObjectLinesReader reader);

} // namespace kiln
