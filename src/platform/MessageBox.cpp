#include "platform/MessageBox.h"

namespace kiln {

namespace {
MessageBoxBackend* g_backend = nullptr;

MessageIcon ToIcon(int icon)
{
    switch (icon) {
    case kIconInformation:
    case kIconWarning:
    case kIconQuestion:
        return static_cast<MessageIcon>(icon);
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
    default:
        return kButtonsOk;
    }
}
} // namespace

void SetMessageBoxBackend(MessageBoxBackend* backend)
{
    g_backend = backend;
}

MessageResult ShowMessageBox(void* owner, const std::string& caption, const std::string& text, int icon, int buttons)
{
    if (!g_backend)
        return kResultNone;
    return g_backend->Show(owner, caption, text, ToIcon(icon), ToButtons(buttons));
}

} // namespace kiln
