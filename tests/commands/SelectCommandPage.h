#pragma once
#include <cstdint>

#include "commands/CommandPage.h"
#include "engine/TUndoData.h"
#include "platform/KeyState.h"
#include "toolstate/CMangaControl.h"

namespace kiln {

// A page for the selection commands: the tool state attached, no key held,
// and the active selection, the last undo step and undo at hand.
struct SelectCommandPage : CommandPage {
    CMangaControl control;
    SelectCommandPage(int32_t width, int32_t height, TLayerKind kind)
        : CommandPage(width, height, kind)
    {
        context.control = &control;
        ClearKeyState();
    }
    ~SelectCommandPage() { ClearKeyState(); }
    CMangaSelect& Selection() { return *doc.GetActiveSelection(); }
    CImageTile8& Mask() { return Selection().mask; }
    const TUndoData* Last() const { return undo.PeekUndo(); }
    void Undo()
    {
        SilentUndoDisplay display;
        ExecuteUndoRedo(0, doc, undo, display);
    }
    // The rectangle selection r, as the rectangle tool leaves it.
    void SelectRect(const NRECT& r, uint8_t value = 255, uint8_t state = 1)
    {
        PaintCoverage(Mask(), r, value);
        Selection().state = state;
        Selection().RebuildMipmap();
    }
};

// The count of the mask's pixels holding value.
inline int64_t CountValue(const CImageTile8& mask, uint8_t value)
{
    int64_t n = 0;
    for (int32_t y = 0; y < mask.Height(); ++y)
        for (int32_t x = 0; x < mask.Width(); ++x)
            n += mask.GetPixel(x, y) == value;
    return n;
}

} // namespace kiln
