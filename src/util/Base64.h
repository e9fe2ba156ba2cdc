#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kiln {

// Basic base64 (RFC 4648: "A-Z a-z 0-9 + /", "=" padding, no line breaks),
// used to embed picture files in XML attributes.

// 4 * ceil(length / 3) characters; empty for length <= 0.
std::string Base64Encode(const void* source, int32_t length);

// Decodes the text into out (replacing what it held). False, with out
// unchanged, when the text is shorter than four characters or is not base64:
// a character outside the alphabet, or "=" anywhere but as the last one or
// two characters of a text whose length is a multiple of four. Characters
// after the last complete group of four add no bytes ("QUJDRA" gives "ABC").
bool Base64Decode(const char* text, int32_t length, std::vector<uint8_t>& out);

} // namespace kiln
