#pragma once
#include <cstdint>

class QPrinter;
class QWidget;

namespace kiln {

class CMangaEngine;
class TMainForm;
struct TPrintArea;
struct TPrinterPageInfo;

// The print dialog "打印选项" as File > "打印(&P)..." uses it: it measures the
// current printer, offers the copies and the position, and owns the
// printer.
class IPrintOutDialog {
public:
    virtual ~IPrintOutDialog() = default;
    // The current printer's page read in and shown; false, after its
    // message "无法获取打印机", without a printer.
    virtual bool Setup(CMangaEngine& document) = 0;
    // Copies back at 1, modal; false unless OK (and, for a printer that
    // writes PDF files, a file named). copies 1..1000, position 0 "左上"
    // or 1 "中间".
    virtual bool Execute(int32_t& copies, int32_t& position) = 0;
    virtual QPrinter& Printer() = 0;
    virtual const TPrinterPageInfo& PageInfo() const = 0;
};

// The resolution, printable offset and size and the page rectangle of the
// measured page.
TPrintArea PrintAreaOf(const TPrinterPageInfo& info);

// The message of a print job that could not begin (the printer refused,
// or its PDF file cannot be written, which it names), over owner.
void ReportPrintNotStarted(QWidget* owner, const QPrinter& printer);

// File > "打印(&P)...": the active page through the dialog to its printer,
// the copies as the printer's copy count of one job. Nothing without an
// active page, a printer or OK; a job that does not begin (or an engine
// busy with other work) is reported.
void DocPrintPage(TMainForm& main, IPrintOutDialog& dialog);

} // namespace kiln
