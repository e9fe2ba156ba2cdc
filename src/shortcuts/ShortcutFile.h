#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace kiln {

// shortcut.xml: the bindings of ShortcutKeys from one run to the next.

// Binds the action whose identifier is id (case and all); an unknown or
// empty identifier binds nothing.
void SetShortcutById(const std::string& id, int32_t vkey, bool shift);

// Reads the bindings of a file's text: when it parses, the table is cleared
// and takes the "Data" elements directly under the first "Shortcuts" root;
// an element whose vkey is no 32-bit decimal changes nothing. False, with the
// table unchanged, when the text is empty or does not parse.
bool LoadShortcutXmlText(std::string_view text);
// LoadShortcutXmlText of the file; a missing file leaves the table and
// answers true, a file that cannot be read or parsed answers false.
bool LoadShortcutXml(const std::string& path);

// The text of the file for the table: every bound action in action order.
std::string ShortcutXmlText();
// Writes that text in place of the file; false, with the old file kept, on
// failure.
bool SaveShortcutXml(const std::string& path);

} // namespace kiln
