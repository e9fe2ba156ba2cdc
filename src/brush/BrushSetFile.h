#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {

class CBrushInfo;
class IBrushScriptHost;

// The brush group files of the settings folder: one XML file per group of
// the brush panel, root `Brushes`, one `Brush` element per brush with the
// attributes of the brush field table. The file is outside input: every
// number is checked and held to its field's range, and a damaged file is
// reported as such instead of being read as an empty group.

inline constexpr int kBrushGroupCount = 6;
// "brush.xml" for group 0, "brushA.xml" .. "brushE.xml" for groups 1 to 5;
// empty for any other index.
std::string_view BrushGroupFileName(int group);

// What became of a group file on reading.
enum class TBrushSetStatus : uint8_t {
    Read, // read, every Brush element completely
    Missing, // there is no such file: the group was never saved or is empty
    // Unreadable, too large, not XML, without `Brushes`, or a brush stopped
    // at a bad value. Such a file still holds the user's brushes: a caller
    // never deletes it or writes over it.
    Broken,
};

// The file's bytes: declaration, `Brushes`, one line per brush in the
// given order, four-space indentation and CR LF line ends like the other
// settings files.
std::string BrushSetText(const std::vector<CBrushInfo>& brushes);
// BrushSetText written atomically; false (the old file kept) on failure.
bool WriteBrushSet(const std::string& path, const std::vector<CBrushInfo>& brushes);

// Replaces brushes with the brushes of the file; true when at least one was
// read completely. Without a readable `Brushes` element brushes is left as
// it was. A brush whose reading stops at a number that does not convert
// keeps the fields read before it, the rest at the defaults of its type, and
// is still added; reading goes on with the next. A program brush takes its
// parameter names, ranges and count from its script (read once per script
// and file, through scripts), its values from the file. status (when given)
// tells a missing file from a damaged one.
bool ReadBrushSet(const std::string& path, std::vector<CBrushInfo>& brushes, IBrushScriptHost& scripts,
    TBrushSetStatus* status = nullptr);
// The same for the file's text.
bool ReadBrushSetText(std::string_view text, std::vector<CBrushInfo>& brushes, IBrushScriptHost& scripts,
    TBrushSetStatus* status = nullptr);

} // namespace kiln
