#pragma once
#include <string>
#include <vector>

namespace kiln {

// Appends a line for each pair of actions bound to the same key with the
// same Shift flag: the key text, " / ", the name of the later action, ", ",
// the name of the earlier one. Pairs come in order of the earlier action,
// then the later. englishNames names the actions in English. Always true.
bool BuildShortcutSummary(std::vector<std::string>& lines, bool englishNames = false);

} // namespace kiln
