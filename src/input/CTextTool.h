#pragma once
#include "input/CObjectTool.h"

namespace kiln {

// The text tool: it places a text on a vector layer, or picks the one under
// the pointer and moves it as the object tool moves objects.
class CTextTool : public CObjectTool {
public:
    // The object steps, then the pick of the text under the pointer, which
    // becomes the only chosen object and starts its move.
    TChange Press(CToolContext& ev, const TToolPress& p) override;
    // The text tool has no hover test and no box.
    void Hover(CToolContext&, int32_t, int32_t) override { }
    void Move(CToolContext&) override { }
    TToolTraits Traits(const CToolContext&) const override { return { .editsLayer = true, .placesText = true }; }
    TCursorId Cursor(const CToolContext& ev, TCursorId id) const override;
    TToolHint Hint(const CToolContext& ev, const CMangaLayer* layer) const override;

    // The text object under the pointer, while the text tool is current, no
    // hand key is held and the active layer is not locked.
    bool TextUnderPointer(const CToolContext& ev, int32_t& index) const;
};

} // namespace kiln
