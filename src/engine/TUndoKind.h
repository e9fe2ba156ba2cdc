#pragma once
#include <array>
#include <cstdint>

#include "engine/RefreshFlags.h"

namespace kiln {

// The kind of an undo record: which fields of TUndoData it uses and how
// undo and redo put the state back. The numbers are fixed; 24 is unused.
enum class TUndoKind : uint8_t {
    UndoPixels32 = 0,
    UndoPixels8 = 1,
    UndoPixels1 = 2,
    UndoSelection = 3,
    UndoLayer = 4,
    UndoLayerAdd = 5,
    UndoLayerDelete = 6,
    UndoLayerReorder = 7,
    UndoLayerProp = 8,
    UndoLayerCombine = 9,
    UndoLayerMove = 10,
    UndoMoveSelected = 11,
    UndoCopySelected = 12,
    UndoLayersMove = 13,
    UndoLayerPair = 14,
    UndoLayerLinks = 15,
    UndoVectorEdit = 16,
    UndoVectorAdd = 17,
    UndoVectorDelete = 18,
    UndoVectorProp = 19,
    UndoVectorReorder = 20,
    UndoVectorsMove = 21,
    UndoVectorsRotate = 22,
    UndoFillerEdit = 23,
    UndoFillerMove = 25,
    UndoCanvasTurn = 26,
    UndoDocument = 27,
    UndoResolution = 28,
};

// The kinds that keep a rectangle of one layer's tiles.
constexpr bool IsPixelKind(TUndoKind kind)
{
    return kind == TUndoKind::UndoPixels32 || kind == TUndoKind::UndoPixels8 || kind == TUndoKind::UndoPixels1;
}

// Every kind once: its name and the panels its undo or redo leaves stale.
struct TUndoKindInfo {
    TUndoKind kind;
    const char* name;
    RefreshFlags mask;
};

inline constexpr std::array<TUndoKindInfo, 28> kUndoKinds = { {
    { TUndoKind::UndoPixels32, "UndoPixels32", RefreshLayerPanel | RefreshNavigator },
    { TUndoKind::UndoPixels8, "UndoPixels8", RefreshLayerPanel | RefreshNavigator },
    { TUndoKind::UndoPixels1, "UndoPixels1", RefreshLayerPanel | RefreshNavigator },
    { TUndoKind::UndoSelection, "UndoSelection", RefreshDocument },
    { TUndoKind::UndoLayer, "UndoLayer", RefreshNavigatorLayout | RefreshObjectPanelLayout | RefreshLayerPanelLayout },
    { TUndoKind::UndoLayerAdd, "UndoLayerAdd",
        RefreshNavigatorLayout | RefreshObjectPanelLayout | RefreshLayerPanelLayout },
    { TUndoKind::UndoLayerDelete, "UndoLayerDelete",
        RefreshNavigatorLayout | RefreshObjectPanelLayout | RefreshLayerPanelLayout },
    { TUndoKind::UndoLayerReorder, "UndoLayerReorder", RefreshLayerPanel | RefreshNavigatorLayout },
    { TUndoKind::UndoLayerProp, "UndoLayerProp",
        RefreshNavigatorLayout | RefreshObjectPanelLayout | RefreshLayerPanelLayout },
    { TUndoKind::UndoLayerCombine, "UndoLayerCombine", RefreshNavigatorLayout | RefreshLayerPanelLayout },
    { TUndoKind::UndoLayerMove, "UndoLayerMove", RefreshLayerPanel | RefreshNavigator },
    { TUndoKind::UndoMoveSelected, "UndoMoveSelected", RefreshLayerPanel | RefreshNavigator },
    { TUndoKind::UndoCopySelected, "UndoCopySelected", RefreshLayerPanel | RefreshNavigator },
    { TUndoKind::UndoLayersMove, "UndoLayersMove", RefreshLayerPanel | RefreshNavigator | RefreshObjectPanelLayout },
    { TUndoKind::UndoLayerPair, "UndoLayerPair",
        RefreshNavigatorLayout | RefreshObjectPanelLayout | RefreshLayerPanelLayout },
    { TUndoKind::UndoLayerLinks, "UndoLayerLinks", RefreshLayerPanelLayout },
    { TUndoKind::UndoVectorEdit, "UndoVectorEdit",
        RefreshLayerPanel | RefreshNavigatorLayout | RefreshObjectPanelLayout | RefreshFillerPanelLayout },
    // The layer's row counts its objects and shows them in its thumbnail.
    { TUndoKind::UndoVectorAdd, "UndoVectorAdd",
        RefreshLayerPanel | RefreshObjectPanelLayout | RefreshFillerPanelLayout },
    { TUndoKind::UndoVectorDelete, "UndoVectorDelete",
        RefreshLayerPanel | RefreshObjectPanelLayout | RefreshFillerPanelLayout },
    { TUndoKind::UndoVectorProp, "UndoVectorProp",
        RefreshLayerPanel | RefreshNavigatorLayout | RefreshObjectPanelLayout | RefreshFillerPanelLayout },
    { TUndoKind::UndoVectorReorder, "UndoVectorReorder",
        RefreshLayerPanel | RefreshNavigatorLayout | RefreshObjectPanelLayout | RefreshFillerPanelLayout },
    { TUndoKind::UndoVectorsMove, "UndoVectorsMove",
        RefreshLayerPanel | RefreshNavigatorLayout | RefreshObjectPanelLayout | RefreshFillerPanelLayout },
    { TUndoKind::UndoVectorsRotate, "UndoVectorsRotate",
        RefreshLayerPanel | RefreshNavigatorLayout | RefreshObjectPanelLayout | RefreshFillerPanelLayout },
    { TUndoKind::UndoFillerEdit, "UndoFillerEdit",
        RefreshLayerPanel | RefreshNavigatorLayout | RefreshObjectPanelLayout | RefreshFillerPanelLayout },
    { TUndoKind::UndoFillerMove, "UndoFillerMove",
        RefreshLayerPanel | RefreshNavigatorLayout | RefreshObjectPanelLayout | RefreshFillerPanelLayout },
    { TUndoKind::UndoCanvasTurn, "UndoCanvasTurn",
        RefreshLayerPanel | RefreshNavigatorLayout | RefreshObjectPanelLayout },
    { TUndoKind::UndoDocument, "UndoDocument",
        RefreshNavigatorLayout | RefreshObjectPanelLayout | RefreshDocumentLayout | RefreshLayerPanelLayout },
    { TUndoKind::UndoResolution, "UndoResolution", RefreshDocumentLayout },
} };

// The entry of a kind; null for a number no kind has (24, above 28).
constexpr const TUndoKindInfo* FindUndoKind(TUndoKind kind)
{
    for (const TUndoKindInfo& info : kUndoKinds) {
        if (info.kind == kind)
            return &info;
    }
    return nullptr;
}

// The canvas turns of kind 26 by sub-kind: the caption the command passes
// and the canvas rotation (CMangaEngine::RotateCanvas) that undo and redo
// run. The sub-kinds number the turns differently from the rotation.
// The menu kind is what Edit > "图像旋转(&K)" passes for the turn (0 right,
// 1 left, 2 mirror, 3 upside down, 4 half turn).
struct TCanvasTurnInfo {
    const char* caption;
    int32_t undoRotation;
    int32_t redoRotation;
    int32_t menuKind;
};

// The captions are those of UndoCaptions.h.
inline constexpr std::array<TCanvasTurnInfo, 5> kCanvasTurns = { {
    { "Rotate (Right)", 1, 0, 0 },
    { "Rotate (Left)", 0, 1, 1 },
    { "Rotate (180deg)", 4, 4, 4 },
    { "Rotate (Mirror)", 2, 2, 2 },
    { "Rotate (Upside Down)", 3, 3, 3 },
} };

// The sub-kind of the turn of a menu kind; -1 for a number no turn has.
constexpr int32_t FindCanvasTurnOfMenuKind(int32_t menuKind)
{
    for (size_t i = 0; i < kCanvasTurns.size(); ++i)
        if (kCanvasTurns[i].menuKind == menuKind)
            return static_cast<int32_t>(i);
    return -1;
}

} // namespace kiln
