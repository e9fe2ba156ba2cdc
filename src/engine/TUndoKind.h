#pragma once
#include <cstdint>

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

} // namespace kiln
