#pragma once
#include "platform/MessageBox.h"

#include <string>

namespace kiln {

// Message boxes captioned with the application title. Icon and button kinds
// and the results are those of platform/MessageBox.h; the main window sets
// the title to the product name when it is created, before any box is shown.

void SetAppTitle(const std::string& title);

// A modal box over owner (or no owner when null) captioned with the
// application title; the result names the button pressed, kResultNone when
// the box could not be shown.
MessageResult AppMessageBox(void* owner, const std::string& text, int icon, int buttons);

// The same with an explicit caption; an empty caption means the application
// title.
MessageResult MessageBoxWithCaption(
    void* owner, const std::string& caption, const std::string& text, int icon, int buttons);

} // namespace kiln
