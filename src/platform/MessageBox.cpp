/*
 * Turns plain icon and button numbers into the enum kinds and passes the box to the installed
 * backend. The numbers are checked before the call, so a backend receives listed kinds from here.
 */
#include "platform/MessageBox.h"

#include "platform/CPlatformState.h"

namespace kiln {

namespace {
MessageIcon ToIcon(int icon)
{
    switch (icon) {
    case kIconInformation:
    case kIconWarning:
    case kIconQuestion:
        return static_cast<MessageIcon>(icon);
    // Takes 0 as well as unlisted numbers: 7 becomes kIconNone.
    default:
        return kIconNone;
    }
}

MessageButtons ToButtons(int buttons)
{
    switch (buttons) {
    case kButtonsOkCancel:
    case kButtonsYesNo:
    case kButtonsYesNoCancel:
    case kButtonsRetryCancel:
        return static_cast<MessageButtons>(buttons);
    // Reached by kButtonsOk itself and by numbers such as 9 or -1.
    default:
        return kButtonsOk;
    }
}
} // namespace

void SetMessageBoxBackend(MessageBoxBackend* backend)
{
    Platform().messageBox = backend;
}

MessageResult ShowMessageBox(void* owner, const std::string& caption, const std::string& text, int icon, int buttons)
{
    MessageBoxBackend* backend = Platform().messageBox;
    if (!backend)
        return kResultNone;
    return backend->Show(owner, caption, text, ToIcon(icon), ToButtons(buttons));
}

} // namespace kiln
