/*
 * Reads a QPrinter's resolution, paper and page rectangles and turns them into one set of sizes in
 * three units. Pixels come first, inches are pixels divided by the dpi of their own axis, and
 * centimetres are the inches times 2.54.
 */
#include "dialogs/GetPrinterPageInfo.h"

#include <QPrinter>

namespace kiln {

bool GetPrinterPageInfo(TPrinterPageInfo& info, QPrinter* printer)
{
    if (!printer || !printer->isValid())
        return false;
    const int32_t dpiX = printer->logicalDpiX();
    const int32_t dpiY = printer->logicalDpiY();
    if (dpiX <= 0 || dpiY <= 0)
        return false;
    const QRect paper = printer->paperRect(QPrinter::DevicePixel).toRect();
    const QRect page = printer->pageRect(QPrinter::DevicePixel).toRect();

    TPrinterPageInfo r;
    r.resolutionX = dpiX;
    r.resolutionY = dpiY;
    r.paperWidth = paper.width();
    r.paperHeight = paper.height();
    // The cast keeps the division out of integers: 4960 pixels at 600 dpi give about 8.27 inches,
    // not 8.
    r.paperWidthInch = static_cast<double>(r.paperWidth) / dpiX;
    r.paperHeightInch = static_cast<double>(r.paperHeight) / dpiY;
    r.paperWidthCm = r.paperWidthInch * 2.54;
    r.paperHeightCm = r.paperHeightInch * 2.54;
    r.offsetX = page.x() - paper.x();
    r.offsetY = page.y() - paper.y();
    r.offsetXInch = static_cast<double>(r.offsetX) / dpiX;
    r.offsetYInch = static_cast<double>(r.offsetY) / dpiY;
    r.offsetXCm = r.offsetXInch * 2.54;
    r.offsetYCm = r.offsetYInch * 2.54;
    // The left margin counts for both sides: paper 4960 wide with an offset of 100 gives 4760,
    // whatever the right margin is.
    r.printableWidth = r.paperWidth - 2 * r.offsetX;
    r.printableHeight = r.paperHeight - 2 * r.offsetY;
    r.printableWidthInch = r.paperWidthInch - 2 * r.offsetXInch;
    r.printableHeightInch = r.paperHeightInch - 2 * r.offsetYInch;
    r.printableWidthCm = r.paperWidthCm - 2 * r.offsetXCm;
    r.printableHeightCm = r.paperHeightCm - 2 * r.offsetYCm;
    r.pageRectWidth = page.width();
    r.pageRectHeight = page.height();
    info = r;
    return true;
}

} // namespace kiln
