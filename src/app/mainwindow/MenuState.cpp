/*
 * Turns a snapshot of facts about the active window, layer, clipboard and settings into the
 * enabled, checked, visible and caption state of menu items. There is one pure function per menu:
 * it builds a fresh map from item name to state, reads nothing but its argument and the message
 * catalogue, and touches no widget. The edit, select and filter functions first disable the items
 * they govern, then enable those the facts allow, so an early return leaves a complete, disabled
 * menu. Fields left unset in an item mean the function makes no decision about them.
 */
#include "app/mainwindow/MenuState.h"

#include <algorithm>

#include "util/MessageCatalogue.h"

#include <initializer_list>

namespace kiln {

namespace {

constexpr int kMsgTransformSelection = 156;
constexpr int kMsgApplyTransform = 157;
constexpr int kMsgHidePanels = 119;
constexpr int kMsgRestorePanels = 120;
// Must match the vector value of layerKind in TMenuFacts. The raster kinds lie below it, and -1
// stands for no active layer.
constexpr int kLayerVector = 3;

// Indexing the map creates an entry that is not there yet, and only its enabled field is written.
// A later call for the same name overrides an earlier one, which the menu functions rely on when
// they disable first and enable afterwards.
void Enable(TMenuState& state, std::initializer_list<const char*> names, bool on)
{
    for (const char* name : names)
        state[name].enabled = on;
}

} // namespace

// The names are keys into the state map, so a misspelt one would silently create a separate entry.
// The extern declaration in the header gives this const array external linkage.
const std::array<const char*, 18> kFilterItems = {
    "FilterColorLevelItem",
    "FilterColorTonecurveItem",
    "FilterColorChannelItem",
    "FilterColorPosterItem",
    "FilterColorHSVItem",
    "FilterColorBalanceItem",
    "FilterColorMonoYItem",
    "FilterColorMonoRGBItem",
    "FilterBlurGaussItem",
    "FilterBlurMotionItem",
    "FilterBlurRadialItem",
    "FilterPixelMosaicItem",
    "FilterPixelNoiseItem",
    "FilterDrawConcentItem",
    "FilterDrawRyusenItem",
    "FilterDrawUniItem",
    "FilterDrawCloudItem",
    "FilterDrawSandItem",
};

TMenuState EditMenuState(const TMenuFacts& f)
{
    TMenuState state;
    Enable(state,
        { "EditUndoItem", "EditRedoItem", "EditCopyItem", "EditCopyCombinedItem", "EditCutItem", "EditPasteItem",
            "EditSelectCutItem", "EditLayerCombineItem", "EditDraftDeleteItem", "EditFillItem", "EditFillPatternItem",
            "EditClearItem", "EditResizeItem", "EditResampleItem", "EditRotateItem" },
        false);
    // A running progress or an open transform blocks the whole menu, undo and redo included.
    if (!f.hasWindow || f.progressVisible || f.transformOpen)
        return state;
    state["EditUndoItem"].enabled = f.canUndo;
    state["EditRedoItem"].enabled = f.canRedo;

    // Without an active layer nothing can be copied, cut, pasted or filled.
    bool copy = false;
    // Fill, pattern fill and clear are not mentioned for a vector layer, so they keep the disabled
    // state set above.
    if (f.layerKind == kLayerVector) {
        copy = f.layerObjectCount > 0;
        state["EditCutItem"].enabled = copy;
        state["EditPasteItem"].enabled = (f.clipboardXml || f.clipboardImage || f.clipboardVectors) && !f.layerLocked;
    } else if (f.layerKind >= 0) {
        copy = true;
        state["EditCutItem"].enabled = f.selectionNotEmpty && !f.layerLocked;
        state["EditPasteItem"].enabled = f.clipboardXml || f.clipboardImage;
        state["EditFillPatternItem"].enabled = f.patternSelected && !f.layerLocked;
        state["EditFillItem"].enabled = !f.layerLocked;
        state["EditClearItem"].enabled = !f.layerLocked;
    }
    // With no active layer copy is still false here, so both copy items stay off even when there
    // is a selection.
    state["EditCopyItem"].enabled = copy;
    state["EditCopyCombinedItem"].enabled = copy && f.selectionNotEmpty;
    state["EditLayerCombineItem"].enabled = f.layerCount > 1;
    state["EditDraftDeleteItem"].enabled = f.hasDraftLayers;
    state["EditSelectCutItem"].enabled = f.selectionNotEmpty;
    Enable(state, { "EditResizeItem", "EditResampleItem", "EditRotateItem" }, true);
    return state;
}

TMenuState SelectMenuState(const TMenuFacts& f)
{
    TMenuState state;
    Enable(state,
        { "SelectAllItem", "SelectClearItem", "SelectInverseItem", "SelectExtendItem", "SelectShrinkItem",
            "SelectGaussItem", "SelectRectItem", "SelectConvertItem", "SelectConvertAddItem", "SelectTransformItem",
            "SelectBorderItem" },
        false);
    // The indicator works like two bits, 1 for ants and 2 for colour, so 3 checks both items.
    state["SelectAntsItem"].checked = f.selectIndicator == 1 || f.selectIndicator == 3;
    state["SelectColorItem"].checked = f.selectIndicator == 2 || f.selectIndicator == 3;
    // Set before any return, so that the caption goes back to its usual text once a transform has
    // ended or the window is gone.
    state["SelectTransformItem"].caption = GetMessageText(kMsgTransformSelection);
    if (!f.hasWindow)
        return state;
    // While a transform is open its own item serves to apply it, and the rest of the selection
    // commands stay disabled.
    if (f.transformOpen) {
        state["SelectTransformItem"].caption = GetMessageText(kMsgApplyTransform);
        state["SelectTransformItem"].enabled = true;
        return state;
    }
    state["SelectAllItem"].enabled = true;
    Enable(state, { "SelectClearItem", "SelectInverseItem", "SelectExtendItem", "SelectShrinkItem", "SelectGaussItem" },
        f.selectionNotEmpty);
    state["SelectBorderItem"].enabled = f.selectionNotEmpty && f.layerKind != kLayerVector;
    state["SelectTransformItem"].enabled = f.layerHasPixels && f.layerVisible;
    Enable(state, { "SelectConvertItem", "SelectConvertAddItem" }, f.layerHasPixels);
    // Not offered when the selection is already a rectangle (1) or covers everything (3).
    state["SelectRectItem"].enabled = f.selectionNotEmpty && f.selectionShape != 1 && f.selectionShape != 3;
    return state;
}

TMenuState FilterMenuState(const TMenuFacts& f)
{
    TMenuState state;
    for (const char* name : kFilterItems)
        state[name].enabled = false;
    if (f.progressVisible || !f.hasWindow || f.transformOpen || f.layerLocked)
        return state;
    // 32-bit layers get all eighteen filters, 8-bit ones thirteen, without the channel, HSV,
    // balance and mono items, and 1-bit ones four. Vector layers and no layer (-1) reach the
    // default and keep everything disabled.
    switch (f.layerKind) {
    case 2:
        for (const char* name : kFilterItems)
            state[name].enabled = true;
        break;
    case 1:
        Enable(state,
            { "FilterColorTonecurveItem", "FilterColorLevelItem", "FilterColorPosterItem", "FilterBlurGaussItem",
                "FilterBlurMotionItem", "FilterBlurRadialItem", "FilterPixelMosaicItem", "FilterPixelNoiseItem",
                "FilterDrawConcentItem", "FilterDrawRyusenItem", "FilterDrawUniItem", "FilterDrawCloudItem",
                "FilterDrawSandItem" },
            true);
        break;
    case 0:
        Enable(state, { "FilterPixelNoiseItem", "FilterDrawConcentItem", "FilterDrawRyusenItem", "FilterDrawUniItem" },
            true);
        break;
    default:
        break;
    }
    return state;
}

TMenuState ViewMenuState(const TMenuFacts& f)
{
    TMenuState state;
    Enable(state,
        { "ViewZoomInItem", "ViewZoomOutItem", "ViewConstItem", "ViewMirrorItem", "ViewRotEndItem", "ViewAllEndItem" },
        false);
    state["ViewZoomFitItem"].checked = f.fitZoom;
    state["ViewRulerItem"].checked = f.ruler;
    state["ViewGridItem"].checked = f.grid;
    state["ViewPixelGridItem"].checked = f.pixelGrid;
    state["ViewBrushsizeItem"].checked = f.brushOutline;
    state["ViewEmphasisItem"].checked = f.emphasis;
    state["ViewCheckerItem"].checked = f.checker;
    state["ViewLayerPreviewItem"].checked = f.layerPreview;
    state["ViewOldItem"].checked = !f.newView;
    state["ViewNewItem"].checked = f.newView;
    // Available in the old view only; the check mark still shows the setting while the item is
    // disabled.
    state["ViewAAItem"].enabled = !f.newView;
    state["ViewAAItem"].checked = f.rotAA;
    // Without a window this stays unchecked; with one it is overwritten below.
    state["ViewMirrorItem"].checked = false;
    if (f.hasWindow) {
        Enable(state, { "ViewZoomInItem", "ViewZoomOutItem", "ViewConstItem", "ViewMirrorItem" }, true);
        state["ViewMirrorItem"].checked = f.viewMirrored;
        state["ViewRotEndItem"].enabled = f.viewRotated;
        state["ViewAllEndItem"].enabled = f.viewRotated || f.viewMirrored;
    }
    return state;
}

TMenuState WindowMenuState(const TMenuFacts& f)
{
    TMenuState state;
    state["MDIChildSepalate"].visible = false;
    const int count = static_cast<int>(f.childPaths.size());
    // Every open page has its item, however many there are; the first five
    // items always exist and hide without a page.
    for (int i = 0; i < std::max(5, count); ++i) {
        // With two pages and one active, items 0 and 1 are shown and 2 to 4 hidden; with seven
        // pages, items 0 to 6 are shown. When no child is active, all of them and the separator
        // are hidden.
        TItemState& item = state["MDIChildItem" + std::to_string(i)];
        item.visible = false;
        if (f.activeChild >= 0 && i < count) {
            state["MDIChildSepalate"].visible = true;
            item.visible = true;
            // Item names count from 0 but captions from 1, so the first page reads "&1 " followed
            // by its path, the ampersand marking the digit as the menu's access key.
            item.caption = "&" + std::to_string(i + 1) + " " + f.childPaths[static_cast<size_t>(i)];
            item.checked = i == f.activeChild;
        }
    }
    state["WindowTabItem"].caption = GetMessageText(f.panelsShown ? kMsgHidePanels : kMsgRestorePanels);
    state["WindowTabSettingItem"].enabled = f.panelsShown;
    // Same order and length as panelVisible, since the loop below indexes both with one counter.
    const char* panels[] = { "WindowNaviItem", "WindowLayerItem", "WindowObjectItem", "WindowBrushItem",
        "WindowBrushControlItem", "WindowColorItem", "WindowPaletteItem" };
    for (size_t i = 0; i < f.panelVisible.size(); ++i)
        state[panels[i]].checked = f.panelVisible[i];
    // Offered only when the active window, in its normal state, differs from the stored new-window
    // geometry; otherwise there would be nothing new to store.
    state["WindowCanvasFixItem"].enabled = f.activeChild >= 0 && f.activeNormal && !f.atStoredGeometry;
    return state;
}

} // namespace kiln
