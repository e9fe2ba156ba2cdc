#pragma once
#include <cstdint>

class QPrinter;

namespace kiln {

// A printer's page in device pixels, inches and centimetres. The printable
// area is the paper less the unprintable left and top margins taken on both
// sides: what the dialog shows and what "中间" centres the page on. The
// page rectangle is the part of the paper the printer really prints on, from
// the same corner (the left and top margins) to the right and bottom
// margins, which may be wider or narrower; a print is cut at its edges.
struct TPrinterPageInfo {
    int32_t resolutionX = 0;
    int32_t resolutionY = 0;
    int32_t paperWidth = 0;
    int32_t paperHeight = 0;
    double paperWidthInch = 0.0;
    double paperHeightInch = 0.0;
    double paperWidthCm = 0.0;
    double paperHeightCm = 0.0;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    double offsetXInch = 0.0;
    double offsetYInch = 0.0;
    double offsetXCm = 0.0;
    double offsetYCm = 0.0;
    int32_t printableWidth = 0;
    int32_t printableHeight = 0;
    double printableWidthInch = 0.0;
    double printableHeightInch = 0.0;
    double printableWidthCm = 0.0;
    double printableHeightCm = 0.0;
    int32_t pageRectWidth = 0;
    int32_t pageRectHeight = 0;
};

// Fills info from the printer's resolution, paper size and margins. False,
// info untouched, without a printer, for one Qt reports invalid, or for a
// resolution of 0 (nothing could be divided by it).
bool GetPrinterPageInfo(TPrinterPageInfo& info, QPrinter* printer);

} // namespace kiln
