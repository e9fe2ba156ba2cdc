#pragma once
#include "platform/Cursor.h"

namespace kiln {

// Wait cursors as Qt override cursors, which stack the same way.
class QtWaitCursor : public CursorBackend {
public:
    void PushWaitCursor() override;
    void PopCursor() override;
};

} // namespace kiln
