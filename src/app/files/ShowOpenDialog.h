#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {

class TMainForm;

// File > Open's dialog: several files at once, each opened in turn through
// OpenDocumentFile (into the recent lists). Starts in initialFolder (the
// system's choice when empty) with the main window's last filter (1 the
// first, 0 the dialog's own), which takes the filter in use when the last
// selected file opened. True when the last selected file opened;
// false when it did not or the dialog was cancelled.
bool ShowOpenDialog(TMainForm& main, const std::string& initialFolder);

// The dialog's filters, "Name (*.a *.b)" each, from the file formats the
// program reads (the builder of main's services); without one, one filter
// for every file. The dialog matches them regardless of case.
using OpenFilterBuilder = std::function<std::vector<std::string>()>;

// A filter text "description|pattern;pattern|description|..." as the
// dialog's filters: "description (pattern pattern)" each, a pattern list
// in parentheses that ends a description taking the full list's place.
// A description without patterns is dropped.
std::vector<std::string> NameFilters(std::string_view filterText);

} // namespace kiln
