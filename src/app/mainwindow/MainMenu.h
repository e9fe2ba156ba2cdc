#pragma once
#include <QString>
#include <array>
#include <map>
#include <string>
#include <string_view>

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;

namespace kiln {

// One row of the menu tree: the item's name (its QAction's object name),
// the submenu it sits in (empty for the menu bar), its caption and key.
struct TMenuRow {
    const char* name;
    const char* parent;
    const char* caption;
    // A Qt key sequence ("Ctrl+Z"); empty for none.
    const char* keys;
    uint8_t flags;
};
enum TMenuRowFlag : uint8_t {
    kMenuSubmenu = 1,
    kMenuCheckable = 2,
    kMenuChecked = 4,
    kMenuSeparatorBefore = 8,
    kMenuHidden = 16,
};

extern const TMenuRow kMenuRows[];
extern const int kMenuRowCount;

// The main window's menu bar built from kMenuRows: every item, submenu
// included, is a QAction found by its name. Keys show beside the captions
// but run through the owner's shortcuts (see TMainForm_Menu.cpp), so that
// the state of a menu is decided before its command runs, as when the menu
// is opened.
class TMainMenu {
public:
    explicit TMainMenu(QMainWindow& window);

    QMenuBar* Bar() const { return bar; }
    // Null for a name that is not in the tree.
    QAction* Item(std::string_view name) const;
    QMenu* Submenu(std::string_view name) const;
    // The top-level menu an item lies under ("EditItem"), or empty.
    std::string TopMenuOf(std::string_view name) const;
    // The item and every menu above it are enabled and shown: a key can
    // reach it as a click through the menus could.
    bool IsReachable(std::string_view name) const;

    // The document list of the Window menu (MDIChildItem0 to 4), filled at
    // start-up.
    std::array<QAction*, 5> windowItems {};
    // The Window menu's item of the page at index (MDIChildItem<index>),
    // added after the others when the list first needs it; created false
    // when it existed already.
    QAction* WindowItem(int index, bool& created);

private:
    QMenuBar* bar = nullptr;
    std::map<std::string, QAction*, std::less<>> items;
    std::map<std::string, QMenu*, std::less<>> menus;
    std::map<std::string, std::string, std::less<>> parents;
};

} // namespace kiln
