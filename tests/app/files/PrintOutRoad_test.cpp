// The print dialog: the paper and the page at its printed size in the
// preview, the labels, and File > "打印(&P)..." through the main window to
// a PDF printer.
#include "app/files/TFormPrintOut.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "platform_qt/QtPrintJob.h"

#include "app/FileDialogAnswer.h"
#include "app/MenuRoad.h"
#include "app/NewPageOfSize.h"
#include "app/PdfPages.h"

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
#include <set>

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

    // The main window with a 700 x 500 page, its print dialog handed PDF
    // printers that come without a file; nullptr when either is missing.
    TFormPrintOut* StartWithAFilelessPdfPrinter()
    {
        StartMainWindow({ "FormNew", "FormPrintOut" });
        auto* dialog = qobject_cast<TFormPrintOut*>(main->FindForm("FormPrintOut"));
        if (!test::NewPageOfSize(*main, "700", "500") || !dialog)
            return nullptr;
        dialog->printerSource = [] {
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            return printer;
        };
        return dialog;
    }

    // A new page twice the paper each way at pageDpi, all black, printed
    // through File > "打印(&P)..." at position (0 "左上", 1 "中间"); false
    // when the page could not be made.
    bool PrintBlackPageTwiceThePaper(
        TFormPrintOut& dialog, const TPrinterPageInfo& info, int32_t pageDpi, int32_t position)
    {
        const int32_t share = info.resolutionX / pageDpi;
        TMDIChild* window = test::NewPageOfSize(*main, std::to_string(info.paperWidth * 2 / share).c_str(),
            std::to_string(info.paperHeight * 2 / share).c_str(), 2);
        CMangaLayer* layer = window ? window->engine->GetLayer(0) : nullptr;
        if (!layer)
            return false;
        window->engine->SetDPI(pageDpi);
        layer->pixels32.Fill(0xFF000000u);
        layer->UpdateAllCaches();
        QTimer::singleShot(0, [&dialog, position] {
            dialog.ComboBoxPos->setCurrentIndex(position);
            QTest::mouseClick(dialog.BitBtnOk, Qt::LeftButton);
        });
        Pick("FilePrintItem", "FileItem");
        return true;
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

    // Centred, the whole page's blue outline stands on the paper: its right
    // column and its bottom row, not the other way about.
    form->ComboBoxPos->setCurrentIndex(1);
    QApplication::processEvents();
    form->PagePosition(x, y);
    ASSERT_GE(x, 0);
    ASSERT_GE(y, 0);
    const auto blue = [&canvas](int32_t cx, int32_t cy) {
        const uint32_t p = canvas.GetPixel(cx, cy);
        return (p & 0xFF) > ((p >> 16) & 0xFF) + 40;
    };
    EXPECT_TRUE(blue(px + x + pageW - 1, py + y + pageH * 3 / 4)) << "right";
    EXPECT_TRUE(blue(px + x + pageW * 3 / 4, py + y + pageH - 1)) << "bottom";
    EXPECT_FALSE(blue(px + x + pageW * 3 / 4, py + y + pageH * 3 / 4)) << "inside";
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
    // As a print from the work tab leaves them: one copy, not to be changed.
    dialog->UpDownNum->setValue(3);
    dialog->UpDownNum->setEnabled(false);
    dialog->EditNum->setEnabled(false);
    bool shown = false;
    QTimer::singleShot(0, [&] {
        shown = dialog->isVisible();
        EXPECT_EQ(dialog->windowTitle().toStdString(), "打印选项");
        EXPECT_EQ(dialog->UpDownNum->value(), 1);
        EXPECT_TRUE(dialog->UpDownNum->isEnabled());
        EXPECT_TRUE(dialog->EditNum->isEnabled());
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

// File > "页面设置(&R)..." is the system's print dialog over the printer the
// print dialog prints on: on a system without a printer it offers the PDF
// file printer, chosen already. A5 landscape and a file chosen there hold:
// File > "打印(&P)..." then shows that paper and writes that file without
// asking, one A5 landscape page.
TEST_F(PrintOutTest, PageSetupChoosesThePrinterAndPaperThePrintUses)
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
    const std::string pdf = scratch / "a5.pdf";
    QString shownPrinter;
    QStringList printers;
    test::AnswerPrintSetup("A5", true, pdf, [&](QDialog& setup) {
        auto* list = setup.findChild<QComboBox*>(QStringLiteral("printers"));
        ASSERT_NE(list, nullptr);
        shownPrinter = list->currentText();
        for (int i = 0; i < list->count(); ++i)
            printers += list->itemText(i);
        test::MenuRoadSuite::SaveScreenshot(setup.grab().toImage(), "page-setup");
    });
    Pick("FilePrintSetItem", "FileItem");
    EXPECT_TRUE(printers.contains(QStringLiteral("Print to File (PDF)"))) << printers.join(", ").toStdString();
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        EXPECT_EQ(shownPrinter.toStdString(), "Print to File (PDF)");
    }
    EXPECT_EQ(dialog->Printer().outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(dialog->Printer().outputFileName().toStdString(), pdf);
    EXPECT_EQ(dialog->Printer().pageLayout().pageSize().id(), QPageSize::A5);
    EXPECT_EQ(dialog->Printer().pageLayout().orientation(), QPageLayout::Landscape);

    bool wide = false, asked = false;
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(dialog->isVisible());
        wide = dialog->PaperImage().width > dialog->PaperImage().height;
        // A file dialog, were one asked, is cancelled.
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* files = qobject_cast<QFileDialog*>(w); files && files->isVisible()) {
                    asked = true;
                    files->reject();
                }
        });
        QTest::mouseClick(dialog->BitBtnOk, Qt::LeftButton);
    });
    Pick("FilePrintItem", "FileItem");
    EXPECT_TRUE(wide) << "the preview's paper lies on its side";
    EXPECT_FALSE(asked) << "the file was chosen with the printer";
    QApplication::processEvents();
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_EQ(test::CountPdfPages(pdf), 1);
    const auto boxes = test::PdfMediaBoxes(pdf);
    ASSERT_EQ(boxes.size(), 1u);
    // A5 is 210 x 148 mm: 595.3 x 419.5 points, wider than high.
    EXPECT_NEAR(boxes[0].first, 595.3, 1.0);
    EXPECT_NEAR(boxes[0].second, 419.5, 1.0);
    EXPECT_TRUE(this->boxes.asked.empty());

    // Cancelled, the print dialog changes nothing.
    test::AnswerPrintSetup("A4", false, "");
    Pick("FilePrintSetItem", "FileItem");
    EXPECT_EQ(dialog->Printer().pageLayout().pageSize().id(), QPageSize::A5);
}

// A PDF file printer that came without a file asks for one after OK, at
// every print: cancelled, it writes nothing over the last file.
TEST_F(PrintOutTest, APdfPrinterWithoutAFileAsksAtEveryPrint)
{
    TFormPrintOut* dialog = StartWithAFilelessPdfPrinter();
    ASSERT_NE(dialog, nullptr);
    const std::string pdf = scratch / "asked.pdf";
    // The print file dialog answered; where it started, once it showed.
    const auto print = [&](const std::string& answer, QString& asked) {
        QTimer::singleShot(0, [&] {
            test::AnswerNextFileDialog({ answer, {}, "PrintFileDialog" }, asked);
            QTest::mouseClick(dialog->BitBtnOk, Qt::LeftButton);
        });
        Pick("FilePrintItem", "FileItem");
    };
    QString asked;
    print(pdf, asked);
    EXPECT_FALSE(asked.isEmpty());
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const std::string first = test::ScratchFolder::Slurp(pdf);
    QString askedAgain;
    print("", askedAgain);
    EXPECT_FALSE(askedAgain.isEmpty());
    EXPECT_EQ(test::ScratchFolder::Slurp(pdf), first);
    EXPECT_TRUE(boxes.asked.empty());
}

// A file printer asking for its file starts in the folder of the file
// chosen last in any of the program's file dialogs, here the page's Save
// As, not in one only browsed and cancelled.
TEST_F(PrintOutTest, TheFileDialogStartsInTheFolderOfTheLastFileChosen)
{
    TFormPrintOut* dialog = StartWithAFilelessPdfPrinter();
    ASSERT_NE(dialog, nullptr);
    std::filesystem::create_directories(scratch / "pages");
    std::filesystem::create_directories(scratch / "browsed");
    QString startedIn;
    test::AnswerNextFileDialog({ scratch / "pages/page.mdp" }, startedIn);
    Pick("FileSaveAsItem", "FileItem");
    ASSERT_TRUE(std::filesystem::exists(scratch / "pages/page.mdp"));

    const auto print = [&](const test::FileDialogAnswer& answer) {
        QTimer::singleShot(0, [&] {
            test::AnswerNextFileDialog(answer, startedIn);
            QTest::mouseClick(dialog->BitBtnOk, Qt::LeftButton);
        });
        Pick("FilePrintItem", "FileItem");
    };
    print({ {}, scratch / "browsed" });
    print({});
    EXPECT_EQ(startedIn.toStdString(), scratch / "pages");
    EXPECT_TRUE(boxes.asked.empty());
}

// A file printer that asks for its file: a path in a folder that is not
// there fails; the next print offers that path whole, and taken as offered
// it is the same path (and fails the same way).
TEST_F(PrintOutTest, AfterAFailedPrintTheFailedPathIsOfferedWhole)
{
    TFormPrintOut* dialog = StartWithAFilelessPdfPrinter();
    ASSERT_NE(dialog, nullptr);
    const std::string missing = scratch / "no such folder/deeper/page.pdf";
    // The file dialog answered: the path typed whole into its name box, or
    // taken as offered when typed is empty.
    QString offered;
    const auto print = [&](const std::string& typed) {
        QTimer::singleShot(0, [&] {
            QTimer::singleShot(0, [&] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* files = qobject_cast<QFileDialog*>(w);
                        files && files->isVisible() && files->objectName() == QLatin1String("PrintFileDialog")) {
                        offered = files->selectedFiles().value(0);
                        if (!typed.empty()) {
                            auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                            ASSERT_NE(name, nullptr);
                            name->setText(QString::fromStdString(typed));
                        }
                        return static_cast<QDialog*>(files)->accept();
                    }
                ADD_FAILURE() << "no file dialog";
            });
            QTest::mouseClick(dialog->BitBtnOk, Qt::LeftButton);
        });
        Pick("FilePrintItem", "FileItem");
    };
    print(missing);
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0], "无法开始打印\n" + missing);

    print("");
    EXPECT_EQ(offered.toStdString(), missing);
    ASSERT_EQ(boxes.asked.size(), 2u);
    EXPECT_EQ(boxes.asked[1], "无法开始打印\n" + missing);
    EXPECT_FALSE(std::filesystem::exists(scratch / "no such folder"));
}

// A PDF file in a folder that does not exist: the job cannot begin. One
// message naming the file, no file, and the program prints on afterwards.
TEST_F(PrintOutTest, AFileThatCannotBeWrittenSaysSo)
{
    StartMainWindow({ "FormNew", "FormPrintOut" });
    ASSERT_NE(test::NewPageOfSize(*main, "700", "500"), nullptr);
    auto* dialog = qobject_cast<TFormPrintOut*>(main->FindForm("FormPrintOut"));
    ASSERT_NE(dialog, nullptr);
    const std::string missing = scratch / "no such folder/page.pdf";
    dialog->printerSource = [&] { return A4PdfPrinter(missing); };
    QTimer::singleShot(0, [&] { QTest::mouseClick(dialog->BitBtnOk, Qt::LeftButton); });
    Pick("FilePrintItem", "FileItem");
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0], "无法开始打印\n" + missing);
    EXPECT_EQ(boxes.lastIcon, kIconWarning);
    EXPECT_EQ(boxes.lastOwner, static_cast<void*>(static_cast<QWidget*>(main.get())));
    EXPECT_FALSE(std::filesystem::exists(scratch / "no such folder"));

    const std::string good = scratch / "good.pdf";
    dialog->Printer().setOutputFileName(QString::fromStdString(good));
    QTimer::singleShot(0, [&] { QTest::mouseClick(dialog->BitBtnOk, Qt::LeftButton); });
    Pick("FilePrintItem", "FileItem");
    EXPECT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(test::CountPdfPages(good), 1);
}

// The darkest parts of the preview's paper, inside its outline: left, top,
// right and bottom (one past) in paper-image pixels; all -1 when none.
std::vector<int32_t> PreviewDarkBox(const TFormPrintOut& dialog)
{
    const CImage32& paperImage = dialog.PaperImage();
    const int32_t px = dialog.Canvas().width / 2 - paperImage.width / 2;
    const int32_t py = dialog.Canvas().height / 2 - paperImage.height / 2;
    std::vector<int32_t> box = { -1, -1, -1, -1 };
    for (int32_t y = 1; y + 1 < paperImage.height; ++y)
        for (int32_t x = 1; x + 1 < paperImage.width; ++x) {
            const uint32_t p = dialog.Canvas().GetPixel(px + x, py + y);
            // Black ink; the half-opaque blue outline of the page is not.
            if (((p >> 16) & 0xFF) >= 100 || ((p >> 8) & 0xFF) >= 100 || (p & 0xFF) >= 100)
                continue;
            if (box[0] < 0)
                box = { x, y, x + 1, y + 1 };
            box = { std::min(box[0], x), std::min(box[1], y), std::max(box[2], x + 1), std::max(box[3], y + 1) };
        }
    return box;
}

// A page twice the paper's size each way, with one mark near its corner
// and one at its middle, printed at each position to a PDF: the preview
// shows the mark the print holds where the print holds it. "左上" puts the
// page's corner at the printable corner (the corner mark shows, the middle
// one lies off the paper); "中间" centres the whole page on the paper (the
// middle mark at the paper's middle, the corner mark off it).
TEST_F(PrintOutTest, APageTwiceThePaperPreviewedAsPrinted)
{
    ASSERT_TRUE(test::HasPdftoppm()) << "poppler-utils is not installed";
    StartMainWindow({ "FormNew", "FormPrintOut" });
    auto* dialog = qobject_cast<TFormPrintOut*>(main->FindForm("FormPrintOut"));
    ASSERT_NE(dialog, nullptr);
    // A 75 dpi printer and page: the page prints pixel for pixel.
    constexpr int32_t kDpi = 75;
    TPrinterPageInfo info;
    {
        auto probe = A4PdfPrinter(scratch / "probe75.pdf");
        probe->setResolution(kDpi);
        ASSERT_TRUE(GetPrinterPageInfo(info, probe.get()));
    }
    TMDIChild* window = test::NewPageOfSize(
        *main, std::to_string(info.paperWidth * 2).c_str(), std::to_string(info.paperHeight * 2).c_str(), 2);
    ASSERT_NE(window, nullptr);
    window->engine->SetDPI(kDpi);
    CMangaLayer* layer = window->engine->GetLayer(0);
    ASSERT_NE(layer, nullptr);
    struct Mark {
        int32_t x, y, w, h;
    };
    const Mark corner { 30, 40, 24, 18 };
    const Mark middle { info.paperWidth, info.paperHeight, 40, 30 };
    for (const Mark& m : { corner, middle })
        for (int32_t y = m.y; y < m.y + m.h; ++y)
            for (int32_t x = m.x; x < m.x + m.w; ++x)
                layer->pixels32.SetPixel(x, y, 0xFF000000u);
    layer->UpdateAllCaches();

    struct Case {
        const char* what;
        int32_t position;
        Mark shown; // on the paper, in printer pixels
    };
    const Case cases[] = {
        { "左上", 0, { info.offsetX + corner.x, info.offsetY + corner.y, corner.w, corner.h } },
        { "中间", 1,
            { info.paperWidth / 2 - info.paperWidth + middle.x, info.paperHeight / 2 - info.paperHeight + middle.y,
                middle.w, middle.h } },
    };
    dialog->printerSource = [this] {
        auto printer = A4PdfPrinter(scratch / "unused.pdf");
        printer->setResolution(kDpi);
        return printer;
    };
    ASSERT_TRUE(dialog->HasPrinter());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string pdf = scratch / (std::string("twice-") + std::to_string(c.position) + ".pdf");
        dialog->Printer().setOutputFileName(QString::fromStdString(pdf));
        std::vector<int32_t> preview;
        QTimer::singleShot(0, [&] {
            dialog->ComboBoxPos->setCurrentIndex(c.position);
            preview = PreviewDarkBox(*dialog);
            test::MenuRoadSuite::SaveScreenshot(
                dialog->grab().toImage(), (std::string("print-twice-") + std::to_string(c.position)).c_str());
            QTest::mouseClick(dialog->BitBtnOk, Qt::LeftButton);
        });
        Pick("FilePrintItem", "FileItem");
        ASSERT_EQ(dialog->PageInfo().paperWidth, info.paperWidth);

        const test::PdfPageImage page = test::RenderPdfPage(pdf, 1, kDpi, scratch / "twice-page");
        ASSERT_EQ(page.width, info.paperWidth);
        const std::vector<int32_t> printed = page.DarkBox();
        EXPECT_NEAR(printed[0], c.shown.x, 1);
        EXPECT_NEAR(printed[1], c.shown.y, 1);
        EXPECT_NEAR(printed[2], c.shown.x + c.shown.w, 1);
        EXPECT_NEAR(printed[3], c.shown.y + c.shown.h, 1);
        // The preview against the print, at the preview's scale.
        ASSERT_NE(preview[0], -1) << "no mark in the preview";
        const double sx = static_cast<double>(dialog->PaperImage().width) / info.paperWidth;
        const double sy = static_cast<double>(dialog->PaperImage().height) / info.paperHeight;
        EXPECT_NEAR(preview[0], printed[0] * sx, 2);
        EXPECT_NEAR(preview[1], printed[1] * sy, 2);
        EXPECT_NEAR(preview[2], printed[2] * sx, 2);
        EXPECT_NEAR(preview[3], printed[3] * sy, 2);
    }
    EXPECT_TRUE(boxes.asked.empty());
}

// A page twice A5 each way, all ink, printed "中间" on A5 to a PDF through
// File > "打印(&P)...": the print fills the printable area and stops at its
// edges, so the paper keeps the margin the printer gives on each side, the
// bottom as the top, the right as the left. Scaled (a 150 dpi page on 300
// dpi, the PDF printer's own margins) and pixel for pixel (on 150 dpi,
// margins of 5 mm beside and 7 mm above and below).
TEST_F(PrintOutTest, APageTwiceThePaperCentredKeepsEveryMargin)
{
    ASSERT_TRUE(test::HasPdftoppm()) << "poppler-utils is not installed";
    StartMainWindow({ "FormNew", "FormPrintOut" });
    auto* dialog = qobject_cast<TFormPrintOut*>(main->FindForm("FormPrintOut"));
    ASSERT_NE(dialog, nullptr);
    QMarginsF own;
    {
        QPrinter fresh(QPrinter::HighResolution);
        fresh.setOutputFormat(QPrinter::PdfFormat);
        own = fresh.pageLayout().margins(QPageLayout::Millimeter);
    }
    struct Case {
        const char* what;
        int32_t pageDpi;
        int32_t printerDpi;
        QMarginsF margins;
    };
    const Case cases[] = {
        { "scaled, the printer's own margins", 150, 300, own },
        { "pixel for pixel, 5 and 7 mm", 150, 150, QMarginsF(5, 7, 5, 7) },
    };
    dialog->printerSource = [] {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        return printer;
    };
    ASSERT_TRUE(dialog->HasPrinter());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string pdf = scratch / (std::string("twice-a5-") + std::to_string(c.printerDpi) + ".pdf");
        QPrinter& printer = dialog->Printer();
        printer.setOutputFileName(QString::fromStdString(pdf));
        printer.setPageSize(QPageSize(QPageSize::A5));
        printer.setPageMargins(c.margins, QPageLayout::Millimeter);
        printer.setResolution(c.printerDpi);
        TPrinterPageInfo info;
        ASSERT_TRUE(GetPrinterPageInfo(info, &printer));
        ASSERT_GT(info.offsetX, 0);
        ASSERT_GT(info.offsetY, 0);

        ASSERT_TRUE(PrintBlackPageTwiceThePaper(*dialog, info, c.pageDpi, 1));

        const test::PdfPageImage page = test::RenderPdfPage(pdf, 1, c.printerDpi, scratch / "twice-a5-page");
        // The PDF holds the paper in points: rendered, it may round to a
        // pixel more than the printer's own size.
        ASSERT_NEAR(page.width, info.paperWidth, 1);
        ASSERT_NEAR(page.height, info.paperHeight, 1);
        const std::vector<int32_t> ink = page.DarkBox();
        EXPECT_NEAR(ink[0], info.offsetX, 1) << "left";
        EXPECT_NEAR(ink[1], info.offsetY, 1) << "top";
        EXPECT_NEAR(page.width - ink[2], info.offsetX, 1) << "right";
        EXPECT_NEAR(page.height - ink[3], info.offsetY, 1) << "bottom";
    }
    EXPECT_TRUE(boxes.asked.empty());
}

// "打印机" names the printer: the PDF file printer by the name the system's
// print dialog gives it and, when it has one, its file; the whole path in
// the tip, the file's name at the end of the line.
TEST_F(PrintOutTest, ThePrinterLineNamesThePdfPrinterAndItsFile)
{
    const std::string file = scratch / "a folder with a long name to be shortened/named.pdf";
    const QString name = QStringLiteral("Print to File (PDF)");
    struct Case {
        const char* what;
        std::string file;
        QString tip;
    };
    const Case cases[] = {
        { "with its file", file, name + QStringLiteral(": ") + QString::fromStdString(file) },
        { "its file asked after OK", "", name },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form = std::make_unique<TFormPrintOut>(nullptr);
        form->printerSource = [&] { return A4PdfPrinter(c.file); };
        auto page = Page(800, 600, 600);
        ASSERT_TRUE(form->Setup(*page));
        const QString text = form->LabelPrinterName->text();
        EXPECT_EQ(form->LabelPrinterName->toolTip(), c.tip);
        EXPECT_TRUE(text.startsWith(name)) << text.toStdString();
        if (!c.file.empty()) {
            EXPECT_TRUE(text.endsWith(QStringLiteral("/named.pdf"))) << text.toStdString();
        }
        EXPECT_LE(form->LabelPrinterName->fontMetrics().horizontalAdvance(text), form->LabelPrinterName->width());
    }
}

// A mark at an uneven place of the page printed "左上" to a PDF with
// unequal margins lands where the preview puts it: the page's corner at
// the printable area's corner, the margin counted once.
TEST_F(PrintOutTest, TopLeftPrintsWhereThePreviewShows)
{
    ASSERT_TRUE(test::HasPdftoppm()) << "poppler-utils is not installed";
    StartMainWindow({ "FormNew", "FormPrintOut" });
    TMDIChild* window = test::NewPageOfSize(*main, "700", "500", 2);
    ASSERT_NE(window, nullptr);
    // A 150 dpi printer: the page prints pixel for pixel.
    window->engine->SetDPI(150);
    CMangaLayer* layer = window->engine->GetLayer(0);
    ASSERT_NE(layer, nullptr);
    constexpr int32_t markX = 230, markY = 90, markW = 40, markH = 25;
    for (int32_t y = markY; y < markY + markH; ++y)
        for (int32_t x = markX; x < markX + markW; ++x)
            layer->pixels32.SetPixel(x, y, 0xFF000000u);
    layer->UpdateAllCaches();

    auto* dialog = qobject_cast<TFormPrintOut*>(main->FindForm("FormPrintOut"));
    ASSERT_NE(dialog, nullptr);
    const std::string pdf = scratch / "mark.pdf";
    dialog->printerSource = [&] {
        auto printer = A4PdfPrinter(pdf);
        printer->setResolution(150);
        return printer;
    };
    int32_t previewX = 0, previewY = 0;
    double scaleX = 0, scaleY = 0;
    QTimer::singleShot(0, [&] {
        ASSERT_EQ(dialog->ComboBoxPos->currentIndex(), 0) << "左上";
        dialog->PagePosition(previewX, previewY);
        scaleX = static_cast<double>(dialog->PaperImage().width) / dialog->PageInfo().paperWidth;
        scaleY = static_cast<double>(dialog->PaperImage().height) / dialog->PageInfo().paperHeight;
        QTest::mouseClick(dialog->BitBtnOk, Qt::LeftButton);
    });
    Pick("FilePrintItem", "FileItem");
    const TPrinterPageInfo& info = dialog->PageInfo();
    ASSERT_EQ(info.resolutionX, 150);
    ASSERT_GT(info.offsetY, info.offsetX) << "the top margin is the larger";
    // The preview: the page's corner at the printable corner, to a pixel
    // of the preview.
    EXPECT_NEAR(previewX / scaleX, info.offsetX, 1 / scaleX);
    EXPECT_NEAR(previewY / scaleY, info.offsetY, 1 / scaleY);

    // The PDF at the printer's resolution: the mark at the same place, to
    // a pixel.
    const test::PdfPageImage page = test::RenderPdfPage(pdf, 1, 150, scratch / "mark-page");
    ASSERT_EQ(page.width, info.paperWidth);
    const std::vector<int32_t> box = page.DarkBox();
    EXPECT_NEAR(box[0], info.offsetX + markX, 1);
    EXPECT_NEAR(box[1], info.offsetY + markY, 1);
    EXPECT_NEAR(box[2] - box[0], markW, 1);
    EXPECT_NEAR(box[3] - box[1], markH, 1);
}

// Margins of 5 mm at the left and top, 30 mm at the right and 40 mm at the
// bottom, chosen on the PDF printer: a page of ink twice A5 each way,
// printed through File > "打印(&P)..." at either position, pixel for pixel
// and scaled, fills the page rectangle and stops at its edges, so every
// margin stays white as wide as it was chosen.
TEST_F(PrintOutTest, UnequalMarginsStayWhiteOnEverySide)
{
    ASSERT_TRUE(test::HasPdftoppm()) << "poppler-utils is not installed";
    StartMainWindow({ "FormNew", "FormPrintOut" });
    auto* dialog = qobject_cast<TFormPrintOut*>(main->FindForm("FormPrintOut"));
    ASSERT_NE(dialog, nullptr);
    dialog->printerSource = [] {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        return printer;
    };
    ASSERT_TRUE(dialog->HasPrinter());
    struct Case {
        const char* what;
        int32_t pageDpi;
        int32_t printerDpi;
        int32_t position;
    };
    const Case cases[] = {
        { "pixel for pixel, 左上", 150, 150, 0 },
        { "pixel for pixel, 中间", 150, 150, 1 },
        { "scaled, 左上", 75, 150, 0 },
        { "scaled, 中间", 75, 150, 1 },
    };
    const QMarginsF chosen(5, 5, 30, 40);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string pdf = scratch / (std::string("margins-") + std::to_string(&c - cases) + ".pdf");
        QPrinter& printer = dialog->Printer();
        printer.setOutputFileName(QString::fromStdString(pdf));
        printer.setPageSize(QPageSize(QPageSize::A5));
        printer.setResolution(c.printerDpi);
        printer.setPageMargins(chosen, QPageLayout::Millimeter);
        TPrinterPageInfo info;
        ASSERT_TRUE(GetPrinterPageInfo(info, &printer));

        ASSERT_TRUE(PrintBlackPageTwiceThePaper(*dialog, info, c.pageDpi, c.position));

        const test::PdfPageImage page = test::RenderPdfPage(pdf, 1, c.printerDpi, scratch / "margins-page");
        ASSERT_NEAR(page.width, info.paperWidth, 1);
        ASSERT_NEAR(page.height, info.paperHeight, 1);
        // Qt keeps the margins in whole points, and the page rendered from
        // its size in points may be a pixel larger than the printer's.
        const std::vector<int32_t> ink = page.DarkBox();
        const auto pixels = [&c](double mm) { return mm / 25.4 * c.printerDpi; };
        EXPECT_NEAR(ink[0], pixels(chosen.left()), 3) << "left";
        EXPECT_NEAR(ink[1], pixels(chosen.top()), 3) << "top";
        EXPECT_NEAR(page.width - ink[2], pixels(chosen.right()), 3) << "right";
        EXPECT_NEAR(page.height - ink[3], pixels(chosen.bottom()), 3) << "bottom";
    }
    EXPECT_TRUE(boxes.asked.empty());
}

// A page of a 1-bit screen tone and black line art printed to a PDF
// through File > "打印(&P)...", pixel for pixel and scaled, and rendered back:
// every printed pixel is the page's own black or white where the page
// puts it, and the paper around the page is pure white. A lossy code would
// blur the dots into greys and tint the paper.
TEST_F(PrintOutTest, AOneBitPagePrintsItsOwnTwoLevels)
{
    ASSERT_TRUE(test::HasPdftoppm()) << "poppler-utils is not installed";
    StartMainWindow({ "FormNew", "FormPrintOut" });
    auto* dialog = qobject_cast<TFormPrintOut*>(main->FindForm("FormPrintOut"));
    ASSERT_NE(dialog, nullptr);
    // Margins of 13 and 17 pixels at the left and top, 40 and 55 at the
    // right and bottom.
    dialog->printerSource
        = [this] { return test::PointPdfPrinter(scratch / "unused.pdf", QSize(700, 900), QMargins(13, 17, 40, 55)); };
    ASSERT_TRUE(dialog->HasPrinter());
    // The tone: dots two pixels wide and one high, every fifth column and
    // third row, over a block of the page; the line art: a rule across the
    // top and one down the right, three and two pixels thick.
    constexpr int32_t kWidth = 310, kHeight = 230;
    const auto black = [](int32_t x, int32_t y) {
        const bool tone = x >= 20 && x < 190 && y >= 40 && y < 200 && x % 5 < 2 && y % 3 == 0;
        const bool rules = (y >= 11 && y < 14) || (x >= 260 && x < 262);
        return tone || rules;
    };
    struct Case {
        const char* what;
        int32_t pageDpi;
        int32_t printerDpi;
        int32_t position;
    };
    const Case cases[] = {
        { "pixel for pixel, 左上", 72, 72, 0 },
        { "scaled, 中间", 36, 72, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMDIChild* window
            = test::NewPageOfSize(*main, std::to_string(kWidth).c_str(), std::to_string(kHeight).c_str(), 0);
        ASSERT_NE(window, nullptr);
        window->engine->SetDPI(c.pageDpi);
        CMangaLayer* layer = window->engine->GetLayer(0);
        ASSERT_NE(layer, nullptr);
        ASSERT_EQ(layer->kind, TLayerKind::Bits1);
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x)
                layer->pixels1.SetPixel(x, y, black(x, y) ? 1 : 0);
        layer->UpdateAllCaches();

        const std::string pdf = scratch / (std::string("tone-") + std::to_string(&c - cases) + ".pdf");
        QPrinter& printer = dialog->Printer();
        printer.setOutputFileName(QString::fromStdString(pdf));
        QTimer::singleShot(0, [&] {
            dialog->ComboBoxPos->setCurrentIndex(c.position);
            QTest::mouseClick(dialog->BitBtnOk, Qt::LeftButton);
        });
        Pick("FilePrintItem", "FileItem");

        const TPrinterPageInfo& info = dialog->PageInfo();
        ASSERT_EQ(info.resolutionX, c.printerDpi);
        const test::PdfPageImage page = test::RenderPdfPageAtDevicePixels(pdf, 1, c.printerDpi, scratch / "tone-page");
        ASSERT_NEAR(page.width, info.paperWidth, 1);
        const int32_t share = c.printerDpi / c.pageDpi;
        const int32_t printedW = kWidth * share, printedH = kHeight * share;
        const int32_t x0 = c.position == 0 ? info.offsetX : info.paperWidth / 2 - printedW / 2;
        const int32_t y0 = c.position == 0 ? info.offsetY : info.paperHeight / 2 - printedH / 2;
        int64_t wrongOnPage = 0, greyPaper = 0;
        std::set<int> levels;
        for (int32_t y = 0; y < page.height; ++y)
            for (int32_t x = 0; x < page.width; ++x) {
                const int level = page.At(x, y);
                const bool onPage = x >= x0 && x < x0 + printedW && y >= y0 && y < y0 + printedH;
                if (!onPage) {
                    greyPaper += level != 255;
                    continue;
                }
                levels.insert(level);
                wrongOnPage += level != (black((x - x0) / share, (y - y0) / share) ? 0 : 255);
            }
        EXPECT_EQ(levels, (std::set<int> { 0, 255 }));
        EXPECT_EQ(wrongOnPage, 0);
        EXPECT_EQ(greyPaper, 0);
    }
    EXPECT_TRUE(boxes.asked.empty());
}

} // namespace
} // namespace kiln
