#include "app/mainwindow/ShortcutCaptions.h"

#include "app/mainwindow/MainMenu.h"
#include "app/mainwindow/TMainForm.h"
#include "shortcuts/ShortcutKeyList.h"
#include "util/MessageCatalogue.h"

#include <QAction>

namespace kiln {

namespace {

struct TShortcutCaption {
    const char* item;
    int message;
    int8_t action;
    const char* fixedKeys; // null: none
};

constexpr TShortcutCaption kCaptions[] = {
    { "ViewZoomInItem", 211, 41, "Ctrl+ +" },
    { "ViewZoomOutItem", 212, 42, "Ctrl+ -" },
    { "ViewMirrorItem", 215, 40, nullptr },
    { "ViewAllEndItem", 213, 39, nullptr },
};

} // namespace

void UpdateShortcutCaptions(TMainForm& main)
{
    if (!main.mainMenu)
        return;
    for (const TShortcutCaption& c : kCaptions) {
        QAction* action = main.mainMenu->Item(c.item);
        if (!action)
            continue;
        std::string keys = ShortcutKeyText(c.action);
        if (c.fixedKeys)
            keys += keys.empty() ? std::string(c.fixedKeys) : " / " + std::string(c.fixedKeys);
        action->setText(QString::fromStdString(GetMessageText(c.message) + "\t" + keys));
    }
}

} // namespace kiln
