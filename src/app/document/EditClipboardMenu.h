#pragma once

namespace kiln {

class TMainForm;

// The Edit menu's Cut, Copy, Copy merged and Paste on the active page:
// raster layers through the clipboard commands, then the refresh. Copy
// and Copy merged empty the clipboard and clear the layers' cut marks
// first; Cut refuses a locked layer with message 137.
void MenuEditCut(TMainForm& main);
void MenuEditCopy(TMainForm& main);
void MenuEditCopyCombined(TMainForm& main);
void MenuEditPaste(TMainForm& main);

} // namespace kiln
