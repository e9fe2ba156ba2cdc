#pragma once
#include <cstdint>

#include "engine/TChange.h"

namespace kiln {

class CToolContext;

// What a press does with the vector objects of the active layer: the
// vertex insert and edits with their undo records, the text object under
// the pointer. Each document
// window's handler has one. Every edit checks the layer kind, the object
// and each index it touches before it records its undo step.
class CVectorTools {
public:
    // Steps on the active vector layer's objects from the anchor hit state
    // ("Anchor (Add)", the vertex edits); canEdit as the press found it.
    TChange PressAnchors(CToolContext& event, bool canEdit);
    // The first visible text object of the active layer whose integer
    // bounds hold the document point; false for none.
    bool TextObjectAt(const CToolContext& event, int32_t x, int32_t y, int32_t& index) const;
    // Makes the object the active layer's current and only selected one.
    void SelectOnly(CToolContext& event, int32_t index);
    // Snaps a document point to the active guide or grid of the document,
    // at the document's dpi.
    void SnapPoint(const CToolContext& event, double& x, double& y);
    // After a handle, deform or pressure drag of the active layer's current
    // object: the layer's caches, the object's icon, the page.
    void RefreshVectorLayer(CToolContext& event);
};

} // namespace kiln
