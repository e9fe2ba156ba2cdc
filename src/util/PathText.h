#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace kiln {

// Byte-text helpers and path splitting. Paths are '/'-separated UTF-8 byte
// strings; only '/' separates path components.

// Lower-cases ASCII letters byte by byte; other bytes (UTF-8 sequences
// included) stay as they are, whatever the process locale.
void ToLowerInPlace(std::string& text);

// False for a lead byte of a double-byte character. The program's text is
// UTF-8, which has no such bytes: a byte of a multi-byte UTF-8 sequence is
// never an ASCII byte, so searching bytewise for '/', '.' or '\\' can never
// hit the middle of a character. Kept as the one place the rule lives.
bool IsSingleByteChar(uint8_t byte);

// Index of the last c in text (up to its first zero byte) that is a character
// of its own, or -1.
int FindLastCharDbcs(std::string_view text, char c);

// The part after the last '/'; the whole path when there is none.
std::string PathFileName(std::string_view path);
// The part up to and including the last '/'; empty when there is none.
std::string PathDirectory(std::string_view path);
// The file name's part from its last '.' on, dot included; empty when the
// file name has no dot ("/x.y/file" has none, "a.tar.gz" gives ".gz").
std::string PathExtension(std::string_view path);
// PathExtension in lower case, as extension tests compare it.
std::string PathExtensionLower(std::string_view path);
// The file name without its extension ("/a/page01.mdp" gives "page01").
std::string PathStem(std::string_view path);
// path with its file name's extension replaced by extension (normally
// beginning with a dot), or extension appended when the file name has none.
// A path ending in '/' is returned unchanged.
std::string ReplaceExtension(std::string_view path, std::string_view extension);
// False for the empty text or a text holding any of \ / : * ? < > |.
bool IsValidFileName(std::string_view name);

} // namespace kiln
