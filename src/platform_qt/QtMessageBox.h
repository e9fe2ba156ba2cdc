#pragma once
#include "platform/MessageBox.h"

namespace kiln {

// Message boxes as QMessageBox. The owner is a QWidget* (or null). Escape
// presses Cancel when the box has one; a box with only OK closes with OK.
class QtMessageBox : public MessageBoxBackend {
public:
    MessageResult Show(void* owner, const std::string& caption, const std::string& text, MessageIcon icon,
        MessageButtons buttons) override;
};

} // namespace kiln
