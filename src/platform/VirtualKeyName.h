#pragma once
#include <cstdint>
#include <string>

namespace kiln {

// The display name of a key code (the program's Windows virtual-key
// numbers): the text under which a held key is shown to the user. Empty
// for a code without a name.
std::string VirtualKeyName(uint16_t code);

} // namespace kiln
