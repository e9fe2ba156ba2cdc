#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {

// One entry of a colour palette group: a colour (0xAARRGGBB; entries the
// program makes are opaque) and the name the palette window shows.
struct CMangaPalette {
    uint32_t color = 0;
    std::string name = "NONAME";
};

using TPaletteGroup = std::vector<CMangaPalette>;

// How reading a palette file went.
enum class TPaletteRead {
    Read, // the group now holds the file's entries
    Missing, // no such file; the group is unchanged
    // The file exists but is not a palette (not XML, or no Palette root):
    // the group is unchanged, and the file must not be written over.
    Damaged,
};

// The group's entries from the file: each Color element's r, g and b
// (decimal, low eight bits kept, a missing one 0) and name. An element
// with a number that does not parse is skipped.
TPaletteRead ReadPaletteFile(const std::string& path, TPaletteGroup& group);
// The same for the text of a palette file; Missing is never answered.
TPaletteRead ReadPaletteText(std::string_view text, TPaletteGroup& group);
// The file's text: a Palette root with one Color element per entry,
// attributes r, g, b, name.
std::string PaletteFileText(const TPaletteGroup& group);
// Replaces the file as a whole; false, the old file kept, when it could
// not be written.
bool WritePaletteFile(const std::string& path, const TPaletteGroup& group);

} // namespace kiln
