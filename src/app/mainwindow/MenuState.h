#pragma once
#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {

// What the menus' state depends on, read from the active document window,
// its page, the clipboard and the settings when a menu opens.
struct TMenuFacts {
    bool hasWindow = false;
    bool progressVisible = false;
    bool transformOpen = false;
    bool canUndo = false;
    bool canRedo = false;
    // The active layer: -1 none, else 0 1 bit, 1 8 bit, 2 32 bit, 3 vector.
    int layerKind = -1;
    bool layerLocked = false;
    bool layerVisible = true;
    // A raster layer whose image has at least one tile.
    bool layerHasPixels = false;
    int layerObjectCount = 0;
    int layerCount = 0;
    bool selectionNotEmpty = false;
    // 0 cleared, 1 rectangle, 2 other shape, 3 everything.
    int selectionShape = 0;
    bool clipboardXml = false;
    bool clipboardImage = false;
    bool clipboardVectors = false;
    bool patternSelected = false;
    bool hasDraftLayers = false;
    // 1 ants, 2 colour overlay, 3 both.
    int selectIndicator = 1;

    bool fitZoom = false;
    bool ruler = false;
    bool grid = false;
    bool pixelGrid = false;
    bool brushOutline = false;
    bool emphasis = false;
    bool checker = false;
    bool layerPreview = false;
    bool newView = false;
    bool rotAA = false;
    bool viewMirrored = false;
    bool viewRotated = false;

    // File paths of the MDI children in order, and the active one's index.
    std::vector<std::string> childPaths;
    int activeChild = -1;
    bool panelsShown = true;
    // Navigator, layer, object, brush, brush control, colour, palette.
    std::array<bool, 7> panelVisible {};
    // The active window is in the normal state and sits exactly at the
    // stored new-window geometry.
    bool activeNormal = false;
    bool atStoredGeometry = false;
};

// The state a menu handler decides: only what it sets is listed.
struct TItemState {
    std::optional<bool> enabled;
    std::optional<bool> checked;
    std::optional<bool> visible;
    std::optional<std::string> caption;
};
using TMenuState = std::map<std::string, TItemState, std::less<>>;

TMenuState EditMenuState(const TMenuFacts& facts);
TMenuState SelectMenuState(const TMenuFacts& facts);
TMenuState FilterMenuState(const TMenuFacts& facts);
TMenuState ViewMenuState(const TMenuFacts& facts);
TMenuState WindowMenuState(const TMenuFacts& facts);

// The eighteen filter items in the order of their menu.
extern const std::array<const char*, 18> kFilterItems;

} // namespace kiln
