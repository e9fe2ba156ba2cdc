#pragma once
#include <cstdint>
#include <string>

namespace kiln {

// The program's own message box kinds. Callers pass them as plain numbers;
// a number outside a table means "no icon" or "OK only".
enum MessageIcon : int {
    kIconNone = 0,
    kIconInformation = 1,
    kIconWarning = 2,
    kIconQuestion = 3,
};

enum MessageButtons : int {
    kButtonsOk = 0,
    kButtonsOkCancel = 1,
    kButtonsYesNo = 2,
    kButtonsYesNoCancel = 3,
    kButtonsRetryCancel = 4,
};

// The button that closed the box; kResultNone when the box could not be shown.
enum MessageResult : uint8_t {
    kResultNone = 0,
    kResultOk = 1,
    kResultCancel = 2,
    kResultYes = 3,
    kResultNo = 4,
    kResultRetry = 5,
};

// A modal message box as the windowed layer shows it. Escape and the
// window's close button answer Cancel when the box has a Cancel button.
class MessageBoxBackend {
public:
    virtual ~MessageBoxBackend() = default;
    virtual MessageResult Show(
        void* owner, const std::string& caption, const std::string& text, MessageIcon icon, MessageButtons buttons)
        = 0;
};

// Installs the backend (nullptr for none); the caller keeps ownership.
void SetMessageBoxBackend(MessageBoxBackend* backend);

// Shows a modal box over owner (the owning window as the windowed layer knows
// it, or null) with the icon and button kinds given as numbers; unknown
// kinds become no icon and OK. kResultNone without a backend.
MessageResult ShowMessageBox(void* owner, const std::string& caption, const std::string& text, int icon, int buttons);

} // namespace kiln
