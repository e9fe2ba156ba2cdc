#pragma once
#include <string>

namespace kiln {

class TMainForm;

// The object panel's export and place-file commands on the active layer of
// the active document window, after their file dialogs.

// Writes every object of the active vector layer to the .rvl file at path,
// under the wait cursor. False, and the user told, when there is no
// vector layer to write or the file could not be made or written.
bool WriteVectorFile(TMainForm& main, const std::string& path);

// Replaces the objects of the active vector layer by those of the .rvl file
// at path, as one "Vector (Import)" undo step, then refreshes the window
// and panels. A file that cannot be read, is no XML or has no "VL" root
// leaves the layer and the undo list alone; that and a file whose objects
// stop on a damaged number (those before it stay) are told to the user.
// False in those cases and when there is no vector layer.
bool ImportVectorFile(TMainForm& main, const std::string& path);

} // namespace kiln
