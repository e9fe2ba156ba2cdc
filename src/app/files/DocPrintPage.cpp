/*
 * Prints the active page on the printer that the print dialog owns. Setup has to succeed before
 * Execute asks for copies and position, and only then do the measured page, as a TPrintArea, and
 * the position go to the renderer. A failed Setup or a cancel ends without a further message; a
 * renderer that returns false leads to ReportPrintNotStarted.
 */
#include "app/files/DocPrintPage.h"

#include "app/document/TMDIChild.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "commands/DocRenderToPrinter.h"
#include "dialogs/GetPrinterPageInfo.h"
#include "engine/CMangaEngine.h"
#include "platform_qt/QtPrintJob.h"
#include "util/AppMessageBox.h"

#include <QPrinter>

namespace kiln {

TPrintArea PrintAreaOf(const TPrinterPageInfo& info)
{
    TPrintArea area;
    area.dpiX = info.resolutionX;
    area.dpiY = info.resolutionY;
    area.offsetX = info.offsetX;
    area.offsetY = info.offsetY;
    area.printableWidth = info.printableWidth;
    area.printableHeight = info.printableHeight;
    area.pageRectWidth = info.pageRectWidth;
    area.pageRectHeight = info.pageRectHeight;
    return area;
}

void ReportPrintNotStarted(QWidget* owner, const QPrinter& printer)
{
    std::string text = "无法开始打印";
    // Only PDF output adds its file name; for other output the message stays one line.
    if (printer.outputFormat() == QPrinter::PdfFormat)
        text += "\n" + printer.outputFileName().toStdString();
    AppMessageBox(owner, text, kIconWarning, kButtonsOk);
}

void DocPrintPage(TMainForm& main, IPrintOutDialog& dialog)
{
    TMDIChild* window = ActiveDocumentWindow(main);
    if (!window || !window->engine || !dialog.Setup(*window->engine))
        return;
    int32_t copies = 1, position = PrintTopLeft;
    if (!dialog.Execute(copies, position))
        return;
    QPrinter& printer = dialog.Printer();
    // Set before the job is made from this printer, because the renderer is not given the number
    // of copies.
    printer.setCopyCount(copies);
    QtPrintJob job(printer);
    if (!DocRenderToPrinter(job, *window->engine, PrintAreaOf(dialog.PageInfo()), position))
        ReportPrintNotStarted(&main, printer);
}

} // namespace kiln
