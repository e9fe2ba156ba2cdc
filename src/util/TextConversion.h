#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace kiln {

// Texts crossing into and out of the program's XML files. Inside the program
// text is already UTF-8, so both directions hand valid UTF-8 back unchanged;
// a malformed sequence (stray or missing continuation byte, overlong form,
// encoded surrogate, value above U+10FFFF) becomes one "?" each, so nothing
// that leaves these functions is invalid UTF-8.

// The program's text as it goes into an XML file. An empty text stays empty.
std::string AnsiToUtf8(std::string text);
// An XML file's text as the program uses it.
std::string Utf8ToAnsi(std::string text);

// The character (code point) at pos of a UTF-8 text, moving pos past it. A
// malformed sequence, or one the end of the text cuts short, is one U+FFFD
// covering its bytes; a bad sequence never swallows the byte that ends it.
// Call only with pos < text.size().
char32_t NextCodePoint(std::string_view text, size_t& pos);

// The most characters a status line or a name label shows of a text.
inline constexpr size_t kShownTextChars = 200;

// Text as a status line or a label shows it: a text of more than maxChars
// characters keeps its first maxChars - 1 and ends in "…", cut between
// characters. A name may be a megabyte long (a layer's, an object's, one
// read from a file), and laying out the whole of it costs seconds each
// time the line changes, for a line that shows a few dozen characters.
std::string BoundedText(std::string_view text, size_t maxChars = kShownTextChars);

} // namespace kiln
