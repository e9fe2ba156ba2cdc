#include "app/shell/CommandRoad.h"

#include "app/files/OpenDocument.h"

#include <QApplication>

namespace kiln {

void WarnUnansweredRefusal()
{
    // Called from a scope's end, where nothing may throw: a box that memory
    // refuses even after the room given back is not shown.
    try {
        WarnOutOfMemory(QApplication::activeWindow());
    } catch (const std::bad_alloc&) {
    }
}

} // namespace kiln
