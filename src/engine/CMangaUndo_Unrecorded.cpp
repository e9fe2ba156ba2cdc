#include "engine/CMangaUndo.h"

namespace kiln {

void CMangaUndo::MarkUnrecordedChange()
{
    // A serial no position will ever carry: no undo or redo can come back
    // to "clean" until a save sets the marker again.
    m_cleanSerial = m_nextSerial++;
}

} // namespace kiln
