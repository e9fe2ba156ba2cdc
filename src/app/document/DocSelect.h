#pragma once
#include <cstdint>
#include <string>

namespace kiln {

class TMainForm;

// The Select menu's document commands that need no dialog: each runs its
// edit command on the active document window inside a progress bracket
// (no stop button) and lays the window out again; nothing without a
// window. The edit commands carry every other check.

// The dialogs the width commands ask through: the width dialog
// (TFormSelectExtend) and the border dialog (TFormSelectBorder), shown
// modally with the caption and the page's resolution for their millimetre
// label. The border dialog also gives the side (0 inside, 1 outside, 2 on
// the edge). False for anything but OK.
class ISelectWidthDialogs {
public:
    virtual ~ISelectWidthDialogs() = default;
    virtual bool AskWidth(const std::string& caption, int32_t dpi, int32_t& pixels) = 0;
    virtual bool AskBorder(const std::string& caption, int32_t dpi, int32_t& pixels, int& side) = 0;
};

// Extend, shrink and feather the selection by the width the dialog gives
// ("扩展选区", "收缩选区", "羽化选区"); the border ("描边选区") paints the band
// in the foreground colour. Each runs in a progress bracket and lays the
// window out again; nothing without a window or on Cancel.
void DocSelectExtend(TMainForm& main, ISelectWidthDialogs& dialogs);
void DocSelectShrink(TMainForm& main, ISelectWidthDialogs& dialogs);
void DocSelectGauss(TMainForm& main, ISelectWidthDialogs& dialogs);
void DocSelectBorder(TMainForm& main, ISelectWidthDialogs& dialogs);

// The selection becomes its exact bounding rectangle.
void DocSelectToRect(TMainForm& main);
// The pixels of the layer at layerIndex (-1 for none) become the selection,
// or are added to it.
void DocSelectFromLayer(TMainForm& main, int32_t layerIndex, bool add);

// The Filter menu's cloud (kind 0) and sand ripples (kind 1): value noise
// between the foreground and background colours (their darkness on 8-bit
// layers) over the active layer, or over the selection's tiles, as one
// undo step "Filter (Cloud)" with a new seed from the clock each time.
// From 2048 x 2048 pixels of the layer, or of the selected pixels' bounds,
// it asks first. 1-bit and vector layers are left alone.
void DocDrawCloud(TMainForm& main, int32_t kind);

} // namespace kiln
