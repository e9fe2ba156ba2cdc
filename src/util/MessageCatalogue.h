#pragma once
#include <string>

namespace kiln {

// The numbered message catalogue: short user-interface texts and message-box
// texts in Simplified Chinese (UTF-8), selected by id. One placeholder, "%0",
// is filled from argument 0 of a small argument store, which a caller sets
// right before it fetches the text that uses it.
constexpr int kMessageCount = 230;

// The texts by id (MessageCatalogueTable.cpp).
extern const char* const kMessageTexts[kMessageCount];

// The text of the id unchanged; empty for ids outside 0..229.
std::string GetCatalogueText(int id);

// The text of the id with its first "%0" replaced by argument 0.
std::string GetMessageText(int id);

// Stores argument 0, 1 or 2; other indexes are ignored. Arguments live until
// the program ends.
void SetMessageArg(int index, const std::string& text);

} // namespace kiln
