// The print dialog: the paper and the page at its printed size in the
// preview, the labels, and File > "打印(&P)..." through the main window to
// a PDF printer.
#include "app/files/TFormPrintOut.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "platform_qt/QtPrintJob.h"

#include "app/MenuRoad.h"
#include "app/NewPageOfSize.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QSpinBox>
#include <filesystem>
#include <gtest/gtest.h>
#include <locale>
#include <sstream>

namespace kiln {
namespace {

// An A4 printer at 600 dpi writing a PDF, with unequal margins on the left
// (5 mm) and at the top (7 mm).
std::unique_ptr<QPrinter> A4PdfPrinter(const std::string& path)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(path));
    printer->setResolution(600);
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setPageMargins(QMarginsF(5, 7, 5, 7), QPageLayout::Millimeter);
    return printer;
}

class PrintOutTest : public test::MenuRoadSuite {
protected:
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        form = std::make_unique<TFormPrintOut>(nullptr);
        form->printerSource = [this] { return A4PdfPrinter(scratch / "unused.pdf"); };
        TPrinterPageInfo probe;
        auto printer = A4PdfPrinter(scratch / "probe.pdf");
        ASSERT_TRUE(GetPrinterPageInfo(probe, printer.get()));
        paper = probe;
    }
    std::unique_ptr<CMangaEngine> Page(int32_t width, int32_t height, int32_t dpi)
    {
        auto page = std::make_unique<CMangaEngine>(nullptr, &system);
        EXPECT_TRUE(page->NewCanvas(width, height, TLayerKind::Bits32));
        page->SetDPI(dpi);
        return page;
    }

    CMangaSystem system;
    std::unique_ptr<TFormPrintOut> form;
    TPrinterPageInfo paper;
};

TEST_F(PrintOutTest, ThePageTakesItsPrintedShareOfThePaper)
{
    ASSERT_EQ(paper.resolutionX, 600);
    struct Case {
        const char* what;
        int32_t width;
        int32_t height;
        int32_t dpi;
        double share;
    };
    const Case cases[] = {
        { "the paper's size at the printer's dpi", paper.paperWidth, paper.paperHeight, 600, 1.0 },
        { "the same pixels at twice the dpi", paper.paperWidth, paper.paperHeight, 1200, 0.5 },
        { "a quarter of the paper", paper.paperWidth / 2, paper.paperHeight / 2, 600, 0.5 },
        { "twice the paper, cut at its edge", paper.paperWidth * 2, paper.paperHeight, 600, 1.0 },
        { "a page at 1 dpi, cut", 4960, 7016, 1, 1.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto page = Page(c.width, c.height, c.dpi);
        ASSERT_TRUE(form->Setup(*page));
        const CImage32& paperImage = form->PaperImage();
        // A4 fitted into 200 x 256 by its height.
        EXPECT_EQ(paperImage.height, 256);
        EXPECT_NEAR(paperImage.width, 256.0 * paper.paperWidth / paper.paperHeight, 1.0);
        EXPECT_NEAR(form->PageImage().width, paperImage.width * c.share, 1.0);
        EXPECT_NEAR(form->PageImage().height, paperImage.height * c.share, 1.0);
        EXPECT_LE(form->PageImage().width, paperImage.width);
        EXPECT_LE(form->PageImage().height, paperImage.height);
    }
    EXPECT_TRUE(boxes.asked.empty());
}

TEST_F(PrintOutTest, PositionLabelsAndPreview)
{
    auto page = Page(paper.paperWidth, paper.paperHeight, 1200);
    // A black block in the top-left quarter of the page.
    CImageTile32& pixels = page->GetLayer(0)->pixels32;
    for (int32_t y = 0; y < paper.paperHeight / 4; ++y)
        for (int32_t x = 0; x < paper.paperWidth / 4; ++x)
            pixels.SetPixel(x, y, 0xFF000000u);
    page->GetLayer(0)->UpdateAllCaches();
    ASSERT_TRUE(form->Setup(*page));
    EXPECT_EQ(form->LabelPaperX->text().toStdString(), "21.0cm (" + std::to_string(paper.paperWidth) + "px)");
    EXPECT_EQ(form->LabelPaperY->text().toStdString(), "29.7cm (" + std::to_string(paper.paperHeight) + "px)");
    EXPECT_EQ(form->LabelMarginX->text().toStdString(), "0.5cm (" + std::to_string(paper.offsetX) + "px)");
    EXPECT_EQ(form->LabelMarginY->text().toStdString(), "0.7cm (" + std::to_string(paper.offsetY) + "px)");
    EXPECT_EQ(form->LabelDpi->text().toStdString(), "600 dpi");

    const CImage32& paperImage = form->PaperImage();
    const int32_t pageW = form->PageImage().width, pageH = form->PageImage().height;
    int32_t x = 0, y = 0;
    form->ComboBoxPos->setCurrentIndex(1);
    form->PagePosition(x, y);
    EXPECT_EQ(x, paperImage.width / 2 - pageW / 2);
    EXPECT_EQ(y, paperImage.height / 2 - pageH / 2);
    form->ComboBoxPos->setCurrentIndex(0);
    form->PagePosition(x, y);
    EXPECT_EQ(x, static_cast<int32_t>(paper.offsetX * static_cast<double>(paperImage.width) / paper.paperWidth));
    EXPECT_EQ(y, static_cast<int32_t>(paper.offsetY * static_cast<double>(paperImage.height) / paper.paperHeight));
    EXPECT_GT(x, 0);
    EXPECT_GT(y, x) << "the top margin is the larger";

    // The paper centred on the checkerboard: white margin, the black block
    // at the printable corner, the checker outside the paper.
    const CImageView& canvas = form->Canvas();
    const int32_t px = 100 - paperImage.width / 2, py = 128 - paperImage.height / 2;
    EXPECT_EQ(canvas.GetPixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(canvas.GetPixel(4, 0), 0xFFE8E8E8u);
    EXPECT_EQ(canvas.GetPixel(px + 1, py + y + 3), 0xFFFFFFFFu) << "left margin";
    EXPECT_EQ(canvas.GetPixel(px + x + 4, py + y + 4) & 0xFFFFFF, 0u) << "the block";
    EXPECT_EQ(canvas.GetPixel(px + x + pageW / 2 + 4, py + y + pageH / 2 + 4), 0xFFFFFFFFu) << "the page past it";
}

TEST_F(PrintOutTest, WithoutAPrinterOnlyTheMessage)
{
    form->printerSource = [] { return std::unique_ptr<QPrinter>(); };
    auto page = Page(800, 600, 600);
    EXPECT_FALSE(form->Setup(*page));
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0], "无法获取打印机");
    EXPECT_EQ(boxes.lastIcon, kIconWarning);
}

// File > "打印(&P)..." on a new A4 page at 600 dpi with a stroke: the
// preview shows the page filling the paper, stroke included, and OK
// writes the PDF.
TEST_F(PrintOutTest, PrintingAStrokeThroughTheFileMenu)
{
    StartMainWindow({ "FormNew", "FormPrintOut" });
    TMDIChild* window = NewA4Page();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->engine->GetDPI(), 600);
    Pick("ViewZoom25Item", "ViewItem");
    // A stroke down the middle of the page, from (2000, 3200) about 960
    // pixels long.
    Drag(*window, OnWindow(*window, 2000, 3200), QPoint(0, 20));
    const uint32_t ink = window->engine->PickLayerColor(2000, 3600);
    ASSERT_NE(ink, window->engine->PickLayerColor(3000, 3600));

    auto* dialog = qobject_cast<TFormPrintOut*>(main->FindForm("FormPrintOut"));
    ASSERT_NE(dialog, nullptr);
    const std::string pdf = scratch / "page.pdf";
    dialog->printerSource = [&] { return A4PdfPrinter(pdf); };
    bool shown = false;
    QTimer::singleShot(0, [&] {
        shown = dialog->isVisible();
        EXPECT_EQ(dialog->windowTitle().toStdString(), "打印选项");
        EXPECT_EQ(dialog->UpDownNum->value(), 1);
        const CImage32& paperImage = dialog->PaperImage();
        EXPECT_EQ(dialog->PageImage().width, paperImage.width);
        // The stroke on the paper's scale, from the page's corner on it:
        // ink there and none a little to its right.
        const CImageView& canvas = dialog->Canvas();
        const double scale = static_cast<double>(paperImage.width) / 4960;
        int32_t x = 0, y = 0;
        dialog->PagePosition(x, y);
        x += 100 - paperImage.width / 2;
        y += 128 - paperImage.height / 2;
        const auto inked = [&](double fromX, double toX) {
            int count = 0;
            for (int32_t py = y + static_cast<int32_t>(3300 * scale); py < y + static_cast<int32_t>(4000 * scale); ++py)
                for (int32_t px = x + static_cast<int32_t>(fromX * scale); px < x + static_cast<int32_t>(toX * scale);
                     ++px)
                    count += canvas.GetPixel(px, py) != 0xFFFFFFFFu ? 1 : 0;
            return count;
        };
        EXPECT_GT(inked(1850, 2150), 10);
        EXPECT_EQ(inked(2400, 3600), 0);
        test::MenuRoadSuite::SaveScreenshot(dialog->grab().toImage(), "print-dialog");
        dialog->UpDownNum->setValue(2);
        QTest::mouseClick(dialog->BitBtnOk, Qt::LeftButton);
    });
    ASSERT_TRUE(Enabled("FilePrintItem", "FileItem"));
    Pick("FilePrintItem", "FileItem");
    EXPECT_TRUE(shown);
    EXPECT_EQ(dialog->Printer().copyCount(), 2);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_GT(std::filesystem::file_size(pdf), 500u);
}

// The four numbers of the first page's /MediaBox in a PDF, in points.
std::vector<double> MediaBox(const std::string& path)
{
    const std::string pdf = test::ScratchFolder::Slurp(path);
    const size_t at = pdf.find("/MediaBox");
    std::vector<double> box;
    if (at == std::string::npos)
        return box;
    const size_t open = pdf.find('[', at), close = pdf.find(']', at);
    if (open == std::string::npos || close == std::string::npos || close < open)
        return box;
    std::istringstream numbers(pdf.substr(open + 1, close - open - 1));
    numbers.imbue(std::locale::classic());
    for (double v = 0; numbers >> v;)
        box.push_back(v);
    return box;
}

// Answers the next visible file dialog of that name with path, or cancels
// it when path is empty.
void AnswerFileDialog(const char* name, const std::string& path, bool* asked)
{
    QTimer::singleShot(0, [name, path, asked] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(w);
                dialog && dialog->isVisible() && dialog->objectName() == QLatin1String(name)) {
                *asked = true;
                if (path.empty())
                    return static_cast<QDialog*>(dialog)->reject();
                dialog->selectFile(QString::fromStdString(path));
                return static_cast<QDialog*>(dialog)->accept();
            }
        ADD_FAILURE() << "no file dialog " << name;
    });
}

// On a system without a printer the print dialog prints on a PDF printer.
TEST_F(PrintOutTest, WithoutASystemPrinterAPdfFilePrinter)
{
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "this system has a printer";
    const std::unique_ptr<QPrinter> printer = OpenCurrentPrinterOrPdf();
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(printer->outputFormat(), QPrinter::PdfFormat);
    EXPECT_TRUE(printer->outputFileName().isEmpty());
}

// File > "页面设置(&R)..." chooses A5 landscape on the printer the print
// dialog prints on; File > "打印(&P)..." then shows that paper, and a
// printer that writes PDF files asks for the file after OK: the PDF's page
// is A5 landscape. The next print asks again and, cancelled, writes
// nothing over the first file.
TEST_F(PrintOutTest, PageSetupChoosesThePaperThePrintUses)
{
    StartMainWindow({ "FormNew", "FormPrintOut" });
    TMDIChild* window = test::NewPageOfSize(*main, "700", "500");
    ASSERT_NE(window, nullptr);
    auto* dialog = qobject_cast<TFormPrintOut*>(main->FindForm("FormPrintOut"));
    ASSERT_NE(dialog, nullptr);
    // What a system without a printer gives.
    dialog->printerSource = [] {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setPageSize(QPageSize(QPageSize::A4));
        return printer;
    };

    ASSERT_TRUE(Enabled("FilePrintSetItem", "FileItem"));
    bool setupShown = false;
    QTimer::singleShot(0, [&] {
        QDialog* setup = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == QLatin1String("PageSetupDialog"))
                setup = qobject_cast<QDialog*>(w);
        ASSERT_NE(setup, nullptr);
        setupShown = true;
        auto* size = setup->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
        auto* landscape = setup->findChild<QRadioButton*>(QStringLiteral("landscape"));
        ASSERT_TRUE(size && landscape);
        const int a5 = size->findText(QStringLiteral("A5"));
        ASSERT_GE(a5, 0);
        size->setCurrentIndex(a5);
        landscape->click();
        test::MenuRoadSuite::SaveScreenshot(setup->grab().toImage(), "page-setup");
        setup->accept();
    });
    Pick("FilePrintSetItem", "FileItem");
    EXPECT_TRUE(setupShown);
    EXPECT_EQ(dialog->Printer().pageLayout().pageSize().id(), QPageSize::A5);
    EXPECT_EQ(dialog->Printer().pageLayout().orientation(), QPageLayout::Landscape);

    const std::string pdf = scratch / "a5.pdf";
    const auto print = [&](const std::string& answer, bool& asked) {
        bool wide = false;
        QTimer::singleShot(0, [&] {
            ASSERT_TRUE(dialog->isVisible());
            wide = dialog->PaperImage().width > dialog->PaperImage().height;
            AnswerFileDialog("PrintFileDialog", answer, &asked);
            QTest::mouseClick(dialog->BitBtnOk, Qt::LeftButton);
        });
        Pick("FilePrintItem", "FileItem");
        EXPECT_TRUE(wide) << "the preview's paper lies on its side";
    };
    bool asked = false;
    print(pdf, asked);
    EXPECT_TRUE(asked);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const std::vector<double> box = MediaBox(pdf);
    ASSERT_EQ(box.size(), 4u);
    // A5 is 210 x 148 mm: 595.3 x 419.5 points, wider than high.
    EXPECT_NEAR(box[2] - box[0], 595.3, 1.0);
    EXPECT_NEAR(box[3] - box[1], 419.5, 1.0);

    const std::string first = test::ScratchFolder::Slurp(pdf);
    bool askedAgain = false;
    print("", askedAgain);
    EXPECT_TRUE(askedAgain);
    EXPECT_EQ(test::ScratchFolder::Slurp(pdf), first);
    EXPECT_TRUE(boxes.asked.empty());
}

} // namespace
} // namespace kiln
