#pragma once
#include "app/document/DocSelect.h"

namespace kiln {

class TFormSelectBorder;
class TFormSelectExtend;
class TFormSelectWidth;

// One width dialog asked: the caption set, the millimetre label made for
// the page's resolution, then shown modally; after OK the spin box's
// position. The dialog keeps it for the next use.
bool AskSelectWidth(TFormSelectWidth& dialog, const std::string& caption, int32_t dpi, int32_t& pixels);

// The width questions of the Select menu asked through the main window's
// width and border dialogs: the caption set, the millimetre label made for
// the page's resolution, then shown modally; after OK the spin box's
// position (and the border combo's index).
class TSelectWidthDialogs : public ISelectWidthDialogs {
public:
    TSelectWidthDialogs(TFormSelectExtend& extend, TFormSelectBorder& border);
    bool AskWidth(const std::string& caption, int32_t dpi, int32_t& pixels) override;
    bool AskBorder(const std::string& caption, int32_t dpi, int32_t& pixels, int& side) override;

private:
    TFormSelectExtend& extend;
    TFormSelectBorder& border;
};

} // namespace kiln
