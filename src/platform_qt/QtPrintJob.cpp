#include "platform_qt/QtPrintJob.h"

#include <QImage>
#include <QPrinter>
#include <QPrinterInfo>

namespace kiln {

QtPrintJob::QtPrintJob(QPrinter& printer)
    : m_printer(printer)
{
}

QtPrintJob::~QtPrintJob()
{
    if (m_painter.isActive())
        m_painter.end();
}

bool QtPrintJob::Begin()
{
    if (!m_painter.begin(&m_printer))
        return false;
    // Without this hint Qt's PDF engine, which a printer on this system
    // prints through as well, stores each band as JPEG: screen tones and
    // line art would reach the paper blurred, the white paper grey.
    m_painter.setRenderHint(QPainter::LosslessImageRendering);
    return true;
}

bool QtPrintJob::NewPage()
{
    return m_painter.isActive() && m_printer.newPage();
}

void QtPrintJob::DrawBand(int32_t x, int32_t y, const uint32_t* pixels, int32_t width, int32_t height)
{
    if (!m_painter.isActive() || !pixels || width < 1 || height < 1)
        return;
    // The band is printed opaque: its alpha byte means nothing on paper.
    const QImage band(
        reinterpret_cast<const uchar*>(pixels), width, height, static_cast<qsizetype>(width) * 4, QImage::Format_RGB32);
    m_painter.drawImage(QPoint(x, y), band);
}

void QtPrintJob::End()
{
    if (m_painter.isActive())
        m_painter.end();
}

std::unique_ptr<QPrinter> OpenCurrentPrinter()
{
    QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
        if (printers.isEmpty())
            return nullptr;
        info = printers.front();
    }
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

std::unique_ptr<QPrinter> OpenCurrentPrinterOrPdf()
{
    if (std::unique_ptr<QPrinter> printer = OpenCurrentPrinter())
        return printer;
    auto pdf = std::make_unique<QPrinter>(QPrinter::HighResolution);
    pdf->setOutputFormat(QPrinter::PdfFormat);
    return pdf;
}

} // namespace kiln
