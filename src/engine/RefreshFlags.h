#pragma once
#include <array>
#include <cstdint>

namespace kiln {

// Which panels a list's own press made stale, as the lists and the work view
// answer it, and the bits the dispatcher (UpdatePanels) serves in a fixed
// order. Edits, tools and undo say what they changed as a TChange instead;
// these bits remain where the lists' answers and the undo kinds' table keep
// them. Masks combine with |. Bits 13 (RefreshStrokeRecorded) and 23..31 are
// never served.
using RefreshFlags = uint32_t;

inline constexpr RefreshFlags RefreshNone = 0x0;
inline constexpr RefreshFlags RefreshLayerPanel = 0x1;
inline constexpr RefreshFlags RefreshObjectPanel = 0x2;
inline constexpr RefreshFlags RefreshBrushControl = 0x4;
inline constexpr RefreshFlags RefreshColorPanel = 0x8;
inline constexpr RefreshFlags RefreshNavigator = 0x10;
inline constexpr RefreshFlags RefreshNavigatorLayout = 0x20;
inline constexpr RefreshFlags RefreshSnapPanel = 0x40;
inline constexpr RefreshFlags RefreshObjectPanelLayout = 0x80;
inline constexpr RefreshFlags RefreshDocument = 0x100;
inline constexpr RefreshFlags RefreshDocumentLayout = 0x200;
inline constexpr RefreshFlags RefreshBrushPanel = 0x400;
inline constexpr RefreshFlags RefreshLayerPanelLayout = 0x800;
inline constexpr RefreshFlags RefreshColorSync = 0x1000;
// The end of a stroke that went into the stroke history says so with this
// bit; the dispatcher serves nothing for it.
inline constexpr RefreshFlags RefreshStrokeRecorded = 0x2000;
inline constexpr RefreshFlags RefreshFillerPanel = 0x4000;
inline constexpr RefreshFlags RefreshFillerPanelLayout = 0x8000;
inline constexpr RefreshFlags RefreshToolbar = 0x10000;
inline constexpr RefreshFlags RefreshToolSelection = 0x20000;
inline constexpr RefreshFlags RefreshColorRange = 0x40000;
inline constexpr RefreshFlags RefreshToolOptions = 0x80000;
inline constexpr RefreshFlags RefreshLayerScroll = 0x100000;
inline constexpr RefreshFlags RefreshScrollBars = 0x200000;
inline constexpr RefreshFlags RefreshLayerPreview = 0x400000;

// One update of the dispatcher: its bit, and whether it touches the active
// document window (and so is skipped when there is none).
struct TRefreshStep {
    RefreshFlags bit;
    bool needsDocumentWindow;
};

// The order in which UpdatePanels serves the bits: the brush panels, then
// the document window (its view before its layout), then the colour, layer,
// object, fill-layer, navigator, snap and tool panels, last the colour-range
// dialog.
inline constexpr std::array<TRefreshStep, 22> kRefreshServingOrder = { {
    { RefreshBrushPanel, false },
    { RefreshBrushControl, false },
    { RefreshDocument, true },
    { RefreshDocumentLayout, true },
    { RefreshScrollBars, true },
    { RefreshLayerPreview, true },
    { RefreshLayerScroll, true },
    { RefreshColorPanel, false },
    { RefreshColorSync, false },
    { RefreshLayerPanel, false },
    { RefreshLayerPanelLayout, false },
    { RefreshObjectPanel, false },
    { RefreshObjectPanelLayout, false },
    { RefreshFillerPanel, false },
    { RefreshFillerPanelLayout, false },
    { RefreshNavigator, false },
    { RefreshNavigatorLayout, false },
    { RefreshSnapPanel, false },
    { RefreshToolOptions, false },
    { RefreshToolbar, false },
    { RefreshToolSelection, false },
    { RefreshColorRange, false },
} };

// Calls serve(bit) for every bit of mask the dispatcher acts on, in serving
// order, each once; document-window bits only when one is active.
template <class Serve> constexpr void ForEachServedRefresh(RefreshFlags mask, bool documentWindowActive, Serve&& serve)
{
    if (mask == RefreshNone)
        return;
    for (const TRefreshStep& step : kRefreshServingOrder) {
        if ((mask & step.bit) != 0 && (documentWindowActive || !step.needsDocumentWindow))
            serve(step.bit);
    }
}

} // namespace kiln
