#pragma once
#include <functional>
#include <string>

namespace kiln {

// The one road by which files come into the program: command line, drops,
// paths from a second start, recent lists and the open dialog all call it.
// True when the file was opened.
bool OpenDocumentFile(const std::string& path, bool addToRecent, bool asTemplate);

// Stands in for the open dispatch (tests record the calls); an empty
// handler restores the program's own.
using OpenDocumentHandler = std::function<bool(const std::string& path, bool addToRecent, bool asTemplate)>;
void SetOpenDocumentHandler(OpenDocumentHandler handler);

} // namespace kiln
