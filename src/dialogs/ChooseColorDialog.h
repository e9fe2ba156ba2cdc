#pragma once
#include <cstdint>

class QWidget;

namespace kiln {

// The system colour dialog, owned by owner, starting at colour: a colour
// value with red in the lowest byte (0x00BBGGRR; the top byte is ignored).
// OK writes the chosen colour there (top byte 0) and answers true; cancel
// answers false and leaves it. The dialog always opens with its custom
// colour table, one set of 16 for the whole run: black at the first call,
// then as the user left it, never kept after the program ends.
bool ChooseColorDialog(QWidget* owner, uint32_t& colour);
// The custom colours back to black, as at the start of a run; for tests.
void ResetCustomColours();

} // namespace kiln
