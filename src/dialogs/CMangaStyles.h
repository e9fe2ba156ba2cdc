#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TiXmlDocument;

namespace kiln {

// One canvas style of the new-canvas dialog: each side as the user typed
// it, in its own unit (0 pixel, 1 cm, 2 inch: the dialog's unit items), and
// the resolution.
struct TMangaStyle {
    double width = 512.0;
    double height = 512.0;
    int32_t widthUnit = 0;
    int32_t heightUnit = 0;
    int32_t dpi = 600;
};

// The recently used canvas styles, most recent first, kept in style.xml
// between runs. Adding moves an equal style to the front and keeps at most
// 32 entries; loading appends whatever the file holds.
class CMangaStyles {
public:
    static constexpr int32_t kMaxRecent = 32;

    // Appends the styles of the file at path in file order, without the
    // bound. A missing or unreadable file, or one without a "Styles" root,
    // adds nothing. An attribute that is missing or not a number takes its
    // default (512 for a side, 600 dpi); a unit other than exactly "cm" or
    // "inch" is pixel. The XML reader's limits bound the file.
    void Load(const std::string& path);
    // The same for the text of a style file.
    void LoadText(std::string_view text);
    // Replaces the file at path with the whole list, through a temporary
    // file, so a failed write keeps the old one; false then.
    bool Save(const std::string& path) const;
    // The file's text for the list.
    std::string SaveText() const;

    // Sides closer than 0.01 (compared as plain numbers whatever their
    // unit), equal units and equal dpi.
    static bool IsSameStyle(const TMangaStyle& a, const TMangaStyle& b);
    // Puts style at index 0. An equal style already listed is taken out
    // (the new values replace it) and false is answered; otherwise true,
    // and the list grows only while it holds fewer than 32 entries (a
    // longer list from a file keeps its length, losing its last entry).
    bool AddStyle(const TMangaStyle& style);
    // Erases the entry at index; an index outside the list does nothing.
    void Remove(int32_t index);

    int32_t GetCount() const { return static_cast<int32_t>(styles.size()); }
    // Null outside the list.
    const TMangaStyle* Get(int32_t index) const;

private:
    void LoadDocument(const TiXmlDocument& doc);

    std::vector<TMangaStyle> styles;
};

} // namespace kiln
