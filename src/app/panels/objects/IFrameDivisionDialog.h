#pragma once
#include <cstdint>
#include <string>

namespace kiln {

// What the panel-division dialog gives back: the rows and columns, the two
// margins as typed, and the margin unit (0 millimetres, 1 pixels).
struct TFrameDivisionAnswer {
    int32_t rows = 1;
    int32_t columns = 1;
    std::string marginX;
    std::string marginY;
    int32_t unit = 0;
};

// The panel-division dialog, shown modally by the document window's
// "分割画格(&D)..." items; false for anything but OK.
class IFrameDivisionDialog {
public:
    virtual ~IFrameDivisionDialog() = default;
    virtual bool Ask(TFrameDivisionAnswer& answer) = 0;
};

} // namespace kiln
