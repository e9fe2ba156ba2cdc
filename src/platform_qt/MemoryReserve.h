#pragma once
#include <cstddef>

namespace kiln {

// Address space held back for the program's own windows. A page and its
// copies may fill the address space the system grants to the last page;
// the message that says memory ran out, the save dialog and the progress
// window then have nothing to be made from, and Qt's own code meets that
// refusal where nothing can catch it (the file dialog's helper thread gets
// no stack, a std::bad_alloc in Qt ends the program). The reserve is a
// mapping that holds address space and no memory: edits can never take its
// share, a refusal and the opening of one of those windows give it back,
// and the end of the user's event takes it again.
//
// The size is what the save dialog (with its file-system thread and the
// MIME tables it reads), a message box over it and the progress window
// were measured to take at most, with room to spare.
inline constexpr size_t kMemoryReserveBytes = size_t { 48 } << 20;

// Takes the reserve when it is not held; false when the address space has
// no room for it now (a later call tries again).
bool TakeMemoryReserve();
// Gives the reserve back to the system, when held.
void GiveBackMemoryReserve();
bool MemoryReserveHeld();

} // namespace kiln
