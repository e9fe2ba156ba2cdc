#pragma once
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrinter>
#include <QRadioButton>
#include <QTimer>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <locale>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kiln::test {

// What the tests read of a PDF the printer wrote: its page objects, the
// size of each page and, through poppler's pdftoppm, a page as grey pixels.

inline std::string PdfText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The page objects ("/Type /Page", not the "/Pages" tree node).
inline int CountPdfPages(const std::string& path)
{
    const std::string pdf = PdfText(path);
    int pages = 0;
    for (size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1))
        pages += pdf.compare(at, 12, "/Type /Pages") != 0 ? 1 : 0;
    return pages;
}

// Width and height in points of every /MediaBox, in file order.
inline std::vector<std::pair<double, double>> PdfMediaBoxes(const std::string& path)
{
    const std::string pdf = PdfText(path);
    std::vector<std::pair<double, double>> boxes;
    for (size_t at = pdf.find("/MediaBox"); at != std::string::npos; at = pdf.find("/MediaBox", at + 1)) {
        const size_t open = pdf.find('[', at), close = pdf.find(']', at);
        if (open == std::string::npos || close == std::string::npos || close < open)
            break;
        std::istringstream numbers(pdf.substr(open + 1, close - open - 1));
        numbers.imbue(std::locale::classic());
        double v[4] = {};
        if (numbers >> v[0] >> v[1] >> v[2] >> v[3])
            boxes.emplace_back(v[2] - v[0], v[3] - v[1]);
    }
    return boxes;
}

// One page rendered grey at dpi; empty when pdftoppm is missing or fails.
struct PdfPageImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> grey;
    uint8_t At(int32_t x, int32_t y) const { return grey[size_t(y) * size_t(width) + size_t(x)]; }
    // The box of pixels darker than mid-grey: left, top, right, bottom (one
    // past); all -1 when the page is blank.
    std::vector<int32_t> DarkBox() const
    {
        std::vector<int32_t> box = { -1, -1, -1, -1 };
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                if (At(x, y) < 128) {
                    if (box[0] < 0)
                        box = { x, y, x + 1, y + 1 };
                    box = { std::min(box[0], x), std::min(box[1], y), std::max(box[2], x + 1),
                        std::max(box[3], y + 1) };
                }
        return box;
    }
};

inline PdfPageImage RenderPdfPage(const std::string& path, int page, int dpi, const std::string& scratchPrefix)
{
    PdfPageImage image;
    const std::string out = scratchPrefix + ".pgm";
    const std::string command = "pdftoppm -gray -singlefile -r " + std::to_string(dpi) + " -f " + std::to_string(page)
        + " -l " + std::to_string(page) + " '" + path + "' '" + scratchPrefix + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0)
        return image;
    const std::string pgm = PdfText(out);
    std::istringstream header(pgm);
    std::string magic;
    int max = 0;
    if (!(header >> magic >> image.width >> image.height >> max) || magic != "P5" || max != 255)
        return {};
    const size_t start = static_cast<size_t>(header.tellg()) + 1;
    const size_t size = size_t(image.width) * size_t(image.height);
    if (pgm.size() < start + size)
        return {};
    image.grey.assign(pgm.begin() + std::ptrdiff_t(start), pgm.begin() + std::ptrdiff_t(start + size));
    return image;
}

// A PDF file printer at 72 dpi, where a device pixel is a point: paper
// and margins given in whole pixels stay whole, so a page rendered back at
// 72 dpi lies on the pixel grid and poppler copies each band pixel for
// pixel rather than resampling it.
inline std::unique_ptr<QPrinter> PointPdfPrinter(const std::string& path, QSize paper, QMargins margins)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(path));
    printer->setResolution(72);
    printer->setPageLayout(
        QPageLayout(QPageSize(paper, QString(), QPageSize::ExactMatch), QPageLayout::Portrait, margins.toMarginsF()));
    return printer;
}

// A page read back one pixel per device pixel of a printer at dpi: rendered
// at four times dpi and taken at the middle of each 4 x 4 block. Below four
// times an image's own size poppler resamples it, blending neighbouring
// pixels into greys; from there up it copies each pixel whole.
inline PdfPageImage RenderPdfPageAtDevicePixels(
    const std::string& path, int page, int dpi, const std::string& scratchPrefix)
{
    const PdfPageImage fine = RenderPdfPage(path, page, dpi * 4, scratchPrefix);
    PdfPageImage image;
    image.width = fine.width / 4;
    image.height = fine.height / 4;
    image.grey.resize(size_t(image.width) * size_t(image.height));
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x)
            image.grey[size_t(y) * size_t(image.width) + size_t(x)] = fine.At(x * 4 + 2, y * 4 + 2);
    return image;
}

inline bool HasPdftoppm()
{
    return std::system("pdftoppm -v >/dev/null 2>&1") == 0;
}

// Answers the system print dialog File > "页面设置(&R)..." shows: the PDF
// file printer, paper (a name of the paper list, "A5") on its side when
// landscape, through the printer properties dialog, the file typed in;
// inDialog runs in the dialog before it is answered. Cancels when file is
// empty.
inline void AnswerPrintSetup(
    const std::string& paper, bool landscape, const std::string& file, std::function<void(QDialog&)> inDialog = nullptr)
{
    // Polled: the menu's own event loop may run a zero timer before the
    // dialog shows.
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [=] {
        QDialog* setup = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == QLatin1String("PrintSetupDialog"))
                setup = qobject_cast<QDialog*>(w);
        if (!setup)
            return;
        poll->stop();
        poll->deleteLater();
        if (inDialog)
            inDialog(*setup);
        if (file.empty())
            return setup->reject();
        auto* printers = setup->findChild<QComboBox*>(QStringLiteral("printers"));
        ASSERT_NE(printers, nullptr);
        printers->setCurrentIndex(printers->findText(QStringLiteral("Print to File (PDF)")));
        // The properties dialog is modal in its turn: answered from the
        // event loop it runs.
        QTimer::singleShot(0, [=] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* properties = qobject_cast<QDialog*>(w); properties && properties->isVisible()
                    && properties != setup && properties->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"))) {
                    auto* size = properties->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
                    size->setCurrentIndex(size->findText(QString::fromStdString(paper)));
                    properties
                        ->findChild<QRadioButton*>(landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"))
                        ->click();
                    return properties->accept();
                }
            ADD_FAILURE() << "no printer properties dialog";
        });
        setup->findChild<QAbstractButton*>(QStringLiteral("properties"))->click();
        setup->findChild<QLineEdit*>(QStringLiteral("filename"))->setText(QString::fromStdString(file));
        setup->accept();
    });
    poll->start();
}

} // namespace kiln::test
