#pragma once
#include <QPainter>
#include <memory>

#include "platform/PrintJob.h"

class QPrinter;

namespace kiln {

// A print job on a QPrinter: one QPainter for the whole job, each band
// drawn with drawImage in the printer's device pixels (the painter's own
// coordinates on a printer), from the corner of the printable area, and
// stored without loss. The printer, with its copy count, stays the
// caller's.
class QtPrintJob : public IPrintJob {
public:
    explicit QtPrintJob(QPrinter& printer);
    ~QtPrintJob() override;

    bool Begin() override;
    bool NewPage() override;
    void DrawBand(int32_t x, int32_t y, const uint32_t* pixels, int32_t width, int32_t height) override;
    void End() override;

private:
    QPrinter& m_printer;
    QPainter m_painter;
};

// The system's current printer (its default, else the first it lists) at
// its full resolution; null when the system knows no printer.
std::unique_ptr<QPrinter> OpenCurrentPrinter();
// The current printer, or, on a system without one, a printer that writes
// a PDF file (named before each job) on the default paper.
std::unique_ptr<QPrinter> OpenCurrentPrinterOrPdf();

} // namespace kiln
