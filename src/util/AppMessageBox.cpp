/*
 * Holds one application title for the whole process and substitutes it for an empty caption; both
 * box functions end in ShowMessageBox and return its result unchanged.
 */
#include "util/AppMessageBox.h"

namespace kiln {

namespace {
std::string g_appTitle;
}

void SetAppTitle(const std::string& title)
{
    g_appTitle = title;
}

MessageResult AppMessageBox(void* owner, const std::string& text, int icon, int buttons)
{
    return MessageBoxWithCaption(owner, std::string(), text, icon, buttons);
}

MessageResult MessageBoxWithCaption(
    void* owner, const std::string& caption, const std::string& text, int icon, int buttons)
{
    return ShowMessageBox(owner, caption.empty() ? g_appTitle : caption, text, icon, buttons);
}

} // namespace kiln
