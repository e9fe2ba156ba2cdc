#pragma once
#include <string>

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

} // namespace kiln
