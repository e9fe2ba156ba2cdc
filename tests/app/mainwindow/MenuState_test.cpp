/*
 * Feeds hand-filled TMenuFacts to the functions that decide the filter, edit, select, view and
 * window menus, and compares the TMenuState each returns with tables of expected items. No window
 * is created: the facts go in by value of their fields and the answer comes back as a map from
 * item name to enabled, checked, visible and caption. Most tests start from one small document and
 * change a few facts per row, so a failing row points at the rule it covers. Where one facts
 * object is reused, later checks build on the changes made before them.
 */
#include "app/mainwindow/MenuState.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kiln {
namespace {

// The items a state leaves enabled, among those it decides.
std::vector<std::string> Enabled(const TMenuState& state)
{
    // Names come out in the map's own order and callers compare whole vectors, so the expected
    // lists below are written in name order. An item whose enabled was left undecided is skipped,
    // just like a disabled one.
    std::vector<std::string> names;
    for (const auto& [name, item] : state)
        if (item.enabled.value_or(false))
            names.push_back(name);
    return names;
}

bool IsEnabled(const TMenuState& state, const std::string& name)
{
    // False covers three cases: the name is absent, its enabled is undecided, or it is disabled. A
    // misspelled name therefore passes an EXPECT_FALSE.
    const auto found = state.find(name);
    return found != state.end() && found->second.enabled.value_or(false);
}

// One open page with a single layer, everything else at its default. The layer kinds used below
// are 0 for 1 bit, 1 for 8 bit, 2 for 32 bit and 3 for vector.
TMenuFacts Document(int layerKind)
{
    TMenuFacts f;
    f.hasWindow = true;
    // An index into childPaths, so the one path set next must exist for it.
    f.activeChild = 0;
    f.childPaths = { "a.mdp" };
    f.layerKind = layerKind;
    f.layerCount = 1;
    return f;
}

TEST(MenuStateTest, FiltersFollowTheLayerKindAndLock)
{
    const std::vector<std::string> eightBit = { "FilterBlurGaussItem", "FilterBlurMotionItem", "FilterBlurRadialItem",
        "FilterColorLevelItem", "FilterColorPosterItem", "FilterColorTonecurveItem", "FilterDrawCloudItem",
        "FilterDrawConcentItem", "FilterDrawRyusenItem", "FilterDrawSandItem", "FilterDrawUniItem",
        "FilterPixelMosaicItem", "FilterPixelNoiseItem" };
    // A subset of the 8 bit list: going from 8 bit to 1 bit only takes filters away.
    const std::vector<std::string> oneBit
        = { "FilterDrawConcentItem", "FilterDrawRyusenItem", "FilterDrawUniItem", "FilterPixelNoiseItem" };
    const struct {
        const char* what;
        int kind;
        bool locked;
        bool transform;
        bool progress;
        size_t count;
        // Null where the count alone settles it: 18 of 18 means all, 0 means none. The counts 13
        // and 4 could be met by the wrong items, so those rows name them.
        const std::vector<std::string>* exactly;
    } cases[] = {
        { "32 bit", 2, false, false, false, 18, nullptr },
        { "locked 32 bit", 2, true, false, false, 0, nullptr },
        { "32 bit, transform open", 2, false, true, false, 0, nullptr },
        { "32 bit, progress showing", 2, false, false, true, 0, nullptr },
        { "8 bit", 1, false, false, false, 13, &eightBit },
        { "1 bit", 0, false, false, false, 4, &oneBit },
        { "vector", 3, false, false, false, 0, nullptr },
    };
    for (const auto& c : cases) {
        TMenuFacts f = Document(c.kind);
        f.layerLocked = c.locked;
        f.transformOpen = c.transform;
        f.progressVisible = c.progress;
        const TMenuState state = FilterMenuState(f);
        EXPECT_EQ(state.size(), 18u) << c.what; // every filter is decided
        EXPECT_EQ(Enabled(state).size(), c.count) << c.what;
        if (c.exactly) {
            EXPECT_EQ(Enabled(state), *c.exactly) << c.what;
        }
    }
    const TMenuState eight = FilterMenuState(Document(1));
    for (const char* name : { "FilterColorChannelItem", "FilterColorHSVItem", "FilterColorBalanceItem" })
        EXPECT_FALSE(IsEnabled(eight, name)) << name;
    // A colour filter that stays on shows that 8 bit does not switch off the whole colour group.
    EXPECT_TRUE(IsEnabled(eight, "FilterColorLevelItem"));
    EXPECT_TRUE(Enabled(FilterMenuState(TMenuFacts {})).empty()); // no document
}

TEST(MenuStateTest, EditItemsFollowLayerSelectionClipboardAndLock)
{
    // Compared with the unlocked selection row, the lock takes away Clear, Cut and Fill but leaves
    // copying, pasting and EditSelectCutItem. On vector layers Copy comes with the objects
    // instead: absent with 0, present with 2.
    const struct {
        const char* what;
        int kind;
        bool locked;
        bool selection;
        bool clipboardImage;
        int objects;
        std::vector<std::string> enabled;
    } cases[] = {
        { "raster, nothing selected", 2, false, false, false, 0,
            { "EditClearItem", "EditCopyItem", "EditFillItem", "EditResampleItem", "EditResizeItem",
                "EditRotateItem" } },
        { "raster, selection, image on the clipboard", 1, false, true, true, 0,
            { "EditClearItem", "EditCopyCombinedItem", "EditCopyItem", "EditCutItem", "EditFillItem", "EditPasteItem",
                "EditResampleItem", "EditResizeItem", "EditRotateItem", "EditSelectCutItem" } },
        { "locked raster with a selection", 2, true, true, true, 0,
            { "EditCopyCombinedItem", "EditCopyItem", "EditPasteItem", "EditResampleItem", "EditResizeItem",
                "EditRotateItem", "EditSelectCutItem" } },
        { "empty vector layer", 3, false, false, true, 0,
            { "EditPasteItem", "EditResampleItem", "EditResizeItem", "EditRotateItem" } },
        { "vector layer with objects, locked", 3, true, false, true, 2,
            { "EditCopyItem", "EditCutItem", "EditResampleItem", "EditResizeItem", "EditRotateItem" } },
    };
    for (const auto& c : cases) {
        TMenuFacts f = Document(c.kind);
        f.layerLocked = c.locked;
        f.selectionNotEmpty = c.selection;
        f.clipboardImage = c.clipboardImage;
        f.layerObjectCount = c.objects;
        EXPECT_EQ(Enabled(EditMenuState(f)), c.enabled) << c.what;
    }

    // Facts the table leaves at their defaults, set together. Nothing is set for redo, so being
    // able to undo must not enable it.
    TMenuFacts f = Document(2);
    f.canUndo = true;
    f.layerCount = 2;
    f.hasDraftLayers = true;
    f.patternSelected = true;
    const TMenuState state = EditMenuState(f);
    for (const char* name : { "EditUndoItem", "EditLayerCombineItem", "EditDraftDeleteItem", "EditFillPatternItem" })
        EXPECT_TRUE(IsEnabled(state, name)) << name;
    EXPECT_FALSE(IsEnabled(state, "EditRedoItem"));
    f.transformOpen = true; // nothing at all while a transform is open
    // The same facts enabled at least four items just above, so the empty list is due to
    // transformOpen alone.
    EXPECT_TRUE(Enabled(EditMenuState(f)).empty());
}

TEST(MenuStateTest, SelectItemsFollowSelectionShapeAndTransform)
{
    // Only the lasso shape offers SelectRectItem; a rectangle or a selection of everything does
    // not.
    const struct {
        const char* what;
        int shape;
        bool enablesRect;
    } shapes[] = { { "rectangle", 1, false }, { "lasso", 2, true }, { "everything", 3, false } };
    for (const auto& c : shapes) {
        TMenuFacts f = Document(2);
        f.selectionNotEmpty = true;
        f.selectionShape = c.shape;
        EXPECT_EQ(IsEnabled(SelectMenuState(f), "SelectRectItem"), c.enablesRect) << c.what;
    }

    TMenuFacts f = Document(2);
    f.selectionNotEmpty = true;
    f.layerHasPixels = true;
    // Not const, because operator[] is used on it. Looking up a missing name that way adds an
    // empty item, which Enabled skips but size() would count.
    TMenuState state = SelectMenuState(f);
    EXPECT_EQ(Enabled(state).size(), 11u);
    EXPECT_EQ(state["SelectTransformItem"].caption, "变换选区(&T)");
    f.layerVisible = false; // a hidden layer cannot be transformed
    EXPECT_FALSE(IsEnabled(SelectMenuState(f), "SelectTransformItem"));
    f.layerKind = 3; // no border on a vector layer
    EXPECT_FALSE(IsEnabled(SelectMenuState(f), "SelectBorderItem"));

    // The layer is still hidden and of vector kind from the steps above, which had turned the
    // transform item off. An open transform turns it back on regardless, now as the command that
    // applies it.
    f.transformOpen = true;
    state = SelectMenuState(f);
    EXPECT_EQ(Enabled(state), std::vector<std::string> { "SelectTransformItem" });
    EXPECT_EQ(state["SelectTransformItem"].caption, "应用变换(&T)");

    // The indicator acts as two bits: 1 ticks the ants, 2 the colour, and 3, being 1 + 2, ticks
    // both.
    const struct {
        int indicator;
        bool ants;
        bool colour;
    } marks[] = { { 1, true, false }, { 2, false, true }, { 3, true, true } };
    for (const auto& m : marks) {
        TMenuFacts none;
        none.selectIndicator = m.indicator;
        state = SelectMenuState(none);
        EXPECT_EQ(state["SelectAntsItem"].checked, m.ants) << m.indicator;
        EXPECT_EQ(state["SelectColorItem"].checked, m.colour) << m.indicator;
        // The ticks are decided even with no document, while no item can be picked.
        EXPECT_TRUE(Enabled(state).empty());
    }
}

TEST(MenuStateTest, ViewItemsFollowTheViewAndSettings)
{
    // With no document, the ticks still report the settings: ViewAAItem is checked although it is
    // disabled.
    TMenuFacts f;
    f.newView = true;
    f.rotAA = true;
    TMenuState state = ViewMenuState(f);
    EXPECT_EQ(Enabled(state), std::vector<std::string> {}); // smooth rotation only with vector priority
    EXPECT_EQ(state["ViewNewItem"].checked, true);
    EXPECT_EQ(state["ViewOldItem"].checked, false);
    EXPECT_EQ(state["ViewAAItem"].checked, true);

    // ViewAllEndItem appears for either change to the view, ViewRotEndItem for rotation only.
    const struct {
        bool mirrored;
        bool rotated;
        std::vector<std::string> enabled;
    } cases[] = {
        { false, false, { "ViewAAItem", "ViewConstItem", "ViewMirrorItem", "ViewZoomInItem", "ViewZoomOutItem" } },
        { true, false,
            { "ViewAAItem", "ViewAllEndItem", "ViewConstItem", "ViewMirrorItem", "ViewZoomInItem",
                "ViewZoomOutItem" } },
        { false, true,
            { "ViewAAItem", "ViewAllEndItem", "ViewConstItem", "ViewMirrorItem", "ViewRotEndItem", "ViewZoomInItem",
                "ViewZoomOutItem" } },
    };
    for (const auto& c : cases) {
        TMenuFacts d = Document(2);
        d.viewMirrored = c.mirrored;
        d.viewRotated = c.rotated;
        state = ViewMenuState(d);
        EXPECT_EQ(Enabled(state), c.enabled) << c.mirrored << c.rotated;
        EXPECT_EQ(state["ViewMirrorItem"].checked, c.mirrored);
    }
}

TEST(MenuStateTest, WindowListShowsEveryPageAndTheCanvasPositionOnlyWhenItMoved)
{
    TMenuFacts f = Document(2);
    f.childPaths = { "a", "b", "c", "d", "e", "f", "g" };
    f.activeChild = 1;
    TMenuState state = WindowMenuState(f);
    EXPECT_EQ(state["MDIChildSepalate"].visible, true);
    for (int i = 0; i < 7; ++i) {
        const TItemState& item = state["MDIChildItem" + std::to_string(i)];
        EXPECT_EQ(item.visible, true);
        // The number shown is one above the item's index: item 0 reads "&1 a" and item 6 reads "&7
        // g".
        EXPECT_EQ(item.caption, "&" + std::to_string(i + 1) + " " + f.childPaths[static_cast<size_t>(i)]);
        EXPECT_EQ(item.checked, i == 1);
    }
    // Uses count because operator[] would create the very entry that must be absent.
    EXPECT_EQ(state.count("MDIChildItem7"), 0u);

    // Enabled only for a window in its normal state that is away from the stored geometry; the
    // last row is away from it too, but not normal.
    const struct {
        bool normal;
        bool atStored;
        bool enabled;
    } fix[] = { { true, true, false }, { true, false, true }, { false, false, false } };
    for (const auto& c : fix) {
        f.activeNormal = c.normal;
        f.atStoredGeometry = c.atStored;
        EXPECT_EQ(IsEnabled(WindowMenuState(f), "WindowCanvasFixItem"), c.enabled);
    }

    // The caption names what picking the item would do next, so it offers hiding while the panels
    // are shown and restoring once they are hidden.
    TMenuFacts none;
    state = WindowMenuState(none);
    EXPECT_EQ(state["MDIChildSepalate"].visible, false);
    EXPECT_EQ(state["WindowTabItem"].caption, "隐藏面板(&T)\tTab");
    EXPECT_EQ(state["WindowTabSettingItem"].enabled, true);
    none.panelsShown = false;
    state = WindowMenuState(none);
    EXPECT_EQ(state["WindowTabItem"].caption, "还原隐藏面板(&T)\tTab");
    // Compared directly rather than through IsEnabled: an undecided value does not equal false, so
    // the item must be disabled explicitly.
    EXPECT_EQ(state["WindowTabSettingItem"].enabled, false);
}

} // namespace
} // namespace kiln
