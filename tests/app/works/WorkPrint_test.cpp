// 管理 > 导出 > "打印(&P)..." of the work tab through the main window: the
// raster options fixed at grey, the print dialog with one copy, each page
// read from its file, numbered and printed as a sheet of one job; to a job
// recorder and to a PDF printer.
#include "app/files/TFormPrintOut.h"
#include "dialogs/TFormRasterizeOption.h"
#include "engine/CMangaLayer.h"
#include "image/CImageTile.h"
#include "platform/PrintJob.h"

#include "app/PdfPages.h"
#include "app/WorkTabFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrinter>
#include <QSpinBox>
#include <QTimer>
#include <fstream>
#include <map>
#include <set>

namespace kiln {
namespace {

// An A3 printer at 100 dpi writing a PDF: a page of the test's work fits on
// it whole, and the recorder can look at every pixel it receives.
std::unique_ptr<QPrinter> PdfPrinter(const std::string& path)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(path));
    printer->setResolution(100);
    printer->setPageSize(QPageSize(QPageSize::A3));
    printer->setPageMargins(QMarginsF(5, 7, 5, 7), QPageLayout::Millimeter);
    return printer;
}

// What the printer received: the jobs begun and ended, and each sheet's
// bands drawn into a picture of its own, white where nothing came.
struct TPrintedJobs {
    struct Sheet {
        int32_t bands = 0;
        std::map<std::pair<int32_t, int32_t>, uint32_t> ink; // (x, y) -> pixel, non-white only
        int32_t right = 0; // one past the rightmost pixel drawn
        int32_t bottom = 0;
    };
    int32_t begun = 0;
    int32_t ended = 0;
    std::vector<Sheet> sheets;
    void Clear() { *this = TPrintedJobs(); }
};

class RecordingJob : public IPrintJob {
public:
    explicit RecordingJob(TPrintedJobs& out)
        : m_out(out)
    {
    }
    bool Begin() override
    {
        ++m_out.begun;
        m_out.sheets.emplace_back();
        return true;
    }
    bool NewPage() override
    {
        m_out.sheets.emplace_back();
        return true;
    }
    void DrawBand(int32_t x, int32_t y, const uint32_t* pixels, int32_t width, int32_t height) override
    {
        TPrintedJobs::Sheet& job = m_out.sheets.back();
        ++job.bands;
        job.right = std::max(job.right, x + width);
        job.bottom = std::max(job.bottom, y + height);
        for (int32_t row = 0; row < height; ++row)
            for (int32_t col = 0; col < width; ++col)
                if (const uint32_t p = pixels[size_t(row) * size_t(width) + size_t(col)]; (p & 0xFFFFFF) != 0xFFFFFF)
                    job.ink[{ x + col, y + row }] = p;
    }
    void End() override { ++m_out.ended; }

private:
    TPrintedJobs& m_out;
};

class WorkPrintTest : public PageNumberTest {
protected:
    void SetUp() override
    {
        PageNumberTest::SetUp();
        test::CreateForms(*main, { "FormRasterizeOption", "FormPrintOut" });
        raster = qobject_cast<TFormRasterizeOption*>(main->FindForm("FormRasterizeOption"));
        print = qobject_cast<TFormPrintOut*>(main->FindForm("FormPrintOut"));
        ASSERT_NE(raster, nullptr);
        ASSERT_NE(print, nullptr);
        print->printerSource = [this] { return PdfPrinter(scratch / "work.pdf"); };
        layers->printJobSource = [this](QPrinter&) { return std::make_unique<RecordingJob>(printed); };
    }
    // Four pages from 1 that print numbers: index 1 (page 2) a spread over
    // index 2 (page 3), index 3 made through the add-page dialog, index 0
    // without a document. Page windows are closed: printing reads files.
    void MakeBook()
    {
        // Paper large enough that the numbers land inside the canvas.
        CMangaViewProject& work = OpenPaperWork();
        work.width = 4000;
        work.height = 5000;
        work.nombreInfo.nombrePos = 1;
        work.pages[1].spread = true;
        for (const int index : { 1, 3 }) {
            work.selected = index;
            Answer<TFormPageAdd>("FormPageAdd", nullptr);
            ASSERT_TRUE(layers->OpenPage(index));
            ASSERT_TRUE(work.pages[size_t(index)].hasGuide);
        }
        work.pages[1].spread = true;
        for (TMDIChild* window : main->findChildren<TMDIChild*>())
            window->close();
        QApplication::processEvents();
    }
    // Answers the raster options, then the print dialog, in the order they
    // show; check runs in each.
    void AnswerBoth(std::function<void(TFormRasterizeOption&)> first, std::function<void(TFormPrintOut&)> second,
        bool okFirst = true, bool okSecond = true)
    {
        auto* poll = new QTimer(main.get());
        poll->setInterval(5);
        auto step = std::make_shared<int>(0);
        QObject::connect(poll, &QTimer::timeout, [=, this] {
            if (*step == 0 && raster->isVisible()) {
                ++*step;
                if (first)
                    first(*raster);
                okFirst ? raster->accept() : raster->reject();
                if (!okFirst)
                    poll->deleteLater();
            } else if (*step == 1 && print->isVisible()) {
                ++*step;
                if (second)
                    second(*print);
                okSecond ? print->accept() : print->reject();
                poll->deleteLater();
            }
        });
        poll->start();
    }
    void PrintWork()
    {
        emit layers->ManageItem->aboutToShow();
        Pick("ManageExportPrintItem", "ManageItem");
        QApplication::processEvents();
    }
    // Ink of the job left and right of the middle of a page of the work's
    // paper printed from the printable corner.
    std::pair<size_t, size_t> InkHalves(const TPrintedJobs::Sheet& job) const
    {
        const int32_t middle = layers->project.GetPaperWidthPixels() * 100 / layers->project.dpi / 2;
        size_t left = 0, right = 0;
        for (const auto& [at, pixel] : job.ink)
            (at.first < middle ? left : right) += 1;
        return { left, right };
    }

    TFormRasterizeOption* raster = nullptr;
    TFormPrintOut* print = nullptr;
    TPrintedJobs printed;
};

TEST_F(WorkPrintTest, OneJobASheetPerPageTheSpreadOnceAndBlankSheetsOnlyWhenAsked)
{
    MakeBook();
    bool rasterShown = false, printShown = false;
    AnswerBoth(
        [&](TFormRasterizeOption& form) {
            rasterShown = true;
            EXPECT_EQ(form.ComboBoxBpp->currentIndex(), 1) << "8bpp (灰度)";
            EXPECT_FALSE(form.ComboBoxBpp->isEnabled());
            EXPECT_TRUE(form.CheckBoxHalftone->isEnabled());
        },
        [&](TFormPrintOut& form) {
            printShown = true;
            EXPECT_EQ(form.UpDownNum->value(), 1);
            EXPECT_FALSE(form.UpDownNum->isEnabled());
            EXPECT_FALSE(form.EditNum->isEnabled());
            EXPECT_GT(form.PageImage().width, 0) << "set up from the first created page";
        });
    ASSERT_TRUE(layers->ManageExportEmptyItem->isChecked());
    // As a print of one page leaves it: copies chosen and open to change.
    print->UpDownNum->setValue(4);
    print->UpDownNum->setEnabled(true);
    print->EditNum->setEnabled(true);
    PrintWork();
    EXPECT_TRUE(rasterShown);
    EXPECT_TRUE(printShown);
    EXPECT_EQ(print->Printer().copyCount(), 1);
    // Page 1 blank, the spread of pages 2 and 3, page 4: three sheets of
    // one job, begun and ended once.
    EXPECT_EQ(printed.begun, 1);
    EXPECT_EQ(printed.ended, 1);
    ASSERT_EQ(printed.sheets.size(), 3u);
    EXPECT_EQ(printed.sheets[0].bands, 0) << "a blank sheet is all white, unnumbered";
    const auto [left, right] = InkHalves(printed.sheets[1]);
    EXPECT_GT(left, 0u) << "page 2's number";
    EXPECT_GT(right, 0u) << "page 3's number";
    EXPECT_GT(printed.sheets[2].ink.size(), 0u) << "page 4's number";
    const size_t spreadInk = printed.sheets[1].ink.size(), pageInk = printed.sheets[2].ink.size();

    // Without "导出空白页面(&E)" the page without a document is left out.
    layers->ManageExportEmptyItem->trigger();
    ASSERT_FALSE(layers->ManageExportEmptyItem->isChecked());
    printed.Clear();
    AnswerBoth(nullptr, nullptr);
    PrintWork();
    EXPECT_EQ(printed.sheets.size(), 2u);
    EXPECT_EQ(printed.begun, 1);

    // Without numbers only the guides' frames print.
    layers->project.nombre = false;
    printed.Clear();
    AnswerBoth(nullptr, nullptr);
    PrintWork();
    ASSERT_EQ(printed.sheets.size(), 2u);
    EXPECT_LE(printed.sheets[0].ink.size(), spreadInk);
    EXPECT_LT(printed.sheets[1].ink.size(), pageInk);
    EXPECT_TRUE(boxes.asked.empty());
}

TEST_F(WorkPrintTest, ColourPagesPrintGrey)
{
    CMangaViewProject& work = OpenWork(2, 1);
    TMDIChild* window = SavePage("0001.mdp", 300, 200, 150);
    ASSERT_NE(window, nullptr);
    CMangaLayer* layer = window->engine->GetLayer(0);
    ASSERT_NE(layer, nullptr);
    for (int32_t y = 20; y < 120; ++y)
        for (int32_t x = 30; x < 200; ++x)
            layer->pixels32.SetPixel(x, y, 0xFFE02010u);
    layer->UpdateAllCaches();
    ASSERT_TRUE(SaveDocumentInPlace(*main, *window, scratch / "work/0001.mdp", false));
    window->close();
    work.pages[0].filename = "0001.mdp";
    AnswerBoth(nullptr, nullptr);
    PrintWork();
    ASSERT_EQ(printed.sheets.size(), 2u);
    const TPrintedJobs::Sheet& job = printed.sheets[0];
    ASSERT_GT(job.ink.size(), 1000u);
    size_t coloured = 0;
    for (const auto& [at, pixel] : job.ink) {
        const uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
        coloured += r != g || g != b;
    }
    EXPECT_EQ(coloured, 0u);
    // The block's corner at the page's size on paper, from the printable
    // area's corner the job draws from.
    int32_t left = 1 << 30, top = 1 << 30;
    for (const auto& [at, pixel] : job.ink) {
        left = std::min(left, at.first);
        top = std::min(top, at.second);
    }
    EXPECT_NEAR(left, 30 * 100 / 150, 1);
    EXPECT_NEAR(top, 20 * 100 / 150, 1);
}

TEST_F(WorkPrintTest, NoPrinterCancelledDialogsAndNoPagesPrintNothing)
{
    MakeBook();
    const auto refuse = [this] {
        QTimer::singleShot(0, [this] {
            for (QDialog* form : { static_cast<QDialog*>(raster), static_cast<QDialog*>(print) })
                if (form->isVisible()) {
                    ADD_FAILURE() << form->objectName().toStdString() << " showed";
                    form->reject();
                }
        });
    };
    print->printerSource = [] { return std::unique_ptr<QPrinter>(); };
    refuse();
    PrintWork();
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0], "无法获取打印机");
    EXPECT_EQ(boxes.lastIcon, kIconWarning);

    print->printerSource = [this] { return PdfPrinter(scratch / "work.pdf"); };
    AnswerBoth(nullptr, nullptr, false);
    PrintWork();
    AnswerBoth(nullptr, nullptr, true, false);
    PrintWork();
    EXPECT_EQ(printed.begun, 0);

    // A work without pages: the command refuses.
    layers->project.pages.clear();
    refuse();
    PrintWork();
    EXPECT_EQ(printed.begun, 0);
    EXPECT_EQ(boxes.asked.size(), 1u);
}

TEST_F(WorkPrintTest, FirstCreatedPage)
{
    CMangaViewProject& work = OpenWork(3, 1);
    EXPECT_EQ(layers->FirstCreatedPage(), &work.pages[0]) << "none has a document";
    work.pages[2].filename = "0003.mdp";
    EXPECT_EQ(layers->FirstCreatedPage(), &work.pages[2]);
    work.pages[1].filename = "0002.mdp";
    EXPECT_EQ(layers->FirstCreatedPage(), &work.pages[1]);
    work.pages.clear();
    EXPECT_EQ(layers->FirstCreatedPage(), nullptr);
}

TEST_F(WorkPrintTest, APageThatCannotBeReadIsLeftOut)
{
    CMangaViewProject& work = OpenWork(2, 1);
    std::ofstream(scratch / "work/0001.mdp") << "not a page";
    work.pages[0].filename = "0001.mdp";
    CMangaEngine document(main->align, main->system);
    EXPECT_FALSE(layers->LoadPageDocument(document, work.pages[0]));
    AnswerBoth(nullptr, nullptr);
    PrintWork();
    EXPECT_EQ(printed.sheets.size(), 1u) << "only the blank second page";
    EXPECT_TRUE(boxes.asked.empty());
}

// A work of three sheets, each with a mark at a place of its own, printed
// to a PDF file and A5 landscape chosen in the system's print dialog: one
// file of three A5 landscape pages, each showing its own sheet's mark.
TEST_F(WorkPrintTest, ThreeSheetsAreOnePdfOfThreePages)
{
    ASSERT_TRUE(test::HasPdftoppm()) << "poppler-utils is not installed";
    CMangaViewProject& work = OpenWork(3, 1);
    work.nombre = false;
    const int32_t marks[3][2] = { { 20, 30 }, { 150, 60 }, { 60, 110 } };
    for (int i = 0; i < 3; ++i) {
        const std::string name = "000" + std::to_string(i + 1) + ".mdp";
        TMDIChild* window = SavePage(name, 300, 200, 100);
        ASSERT_NE(window, nullptr);
        CMangaLayer* layer = window->engine->GetLayer(0);
        ASSERT_NE(layer, nullptr);
        for (int32_t y = marks[i][1]; y < marks[i][1] + 20; ++y)
            for (int32_t x = marks[i][0]; x < marks[i][0] + 30; ++x)
                layer->pixels32.SetPixel(x, y, 0xFF000000u);
        layer->UpdateAllCaches();
        ASSERT_TRUE(SaveDocumentInPlace(*main, *window, scratch / ("work/" + name), false));
        work.pages[size_t(i)].filename = name;
    }
    layers->printJobSource = nullptr;
    // A system without a printer: the PDF file printer, no file named.
    print->printerSource = [] {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setResolution(100);
        return printer;
    };
    const std::string pdf = scratch / "book.pdf";
    test::AnswerPrintSetup("A5", true, pdf);
    Pick("FilePrintSetItem", "FileItem");
    for (TMDIChild* window : main->findChildren<TMDIChild*>())
        window->close();
    QApplication::processEvents();
    AnswerBoth(nullptr, nullptr);
    PrintWork();

    ASSERT_EQ(test::CountPdfPages(pdf), 3);
    const auto sizes = test::PdfMediaBoxes(pdf);
    ASSERT_EQ(sizes.size(), 3u);
    for (const auto& [width, height] : sizes) {
        EXPECT_NEAR(width, 595.3, 1.0) << "A5 on its side";
        EXPECT_NEAR(height, 419.5, 1.0);
    }
    const TPrinterPageInfo& info = print->PageInfo();
    ASSERT_EQ(info.resolutionX, 100);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i + 1);
        const test::PdfPageImage page = test::RenderPdfPage(pdf, i + 1, 100, scratch / "book-page");
        ASSERT_GT(page.width, page.height);
        const std::vector<int32_t> box = page.DarkBox();
        EXPECT_NEAR(box[0], info.offsetX + marks[i][0], 1);
        EXPECT_NEAR(box[1], info.offsetY + marks[i][1], 1);
        EXPECT_NEAR(box[2] - box[0], 30, 1);
        EXPECT_NEAR(box[3] - box[1], 20, 1);
    }
    EXPECT_TRUE(boxes.asked.empty());
}

// A PDF file in a folder that does not exist: one message, nothing
// printed.
TEST_F(WorkPrintTest, AFileThatCannotBeWrittenSaysSo)
{
    MakeBook();
    layers->printJobSource = nullptr;
    const std::string missing = scratch / "gone/work.pdf";
    print->printerSource = [&] { return PdfPrinter(missing); };
    AnswerBoth(nullptr, nullptr);
    PrintWork();
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0], "无法开始打印\n" + missing);
    // Over the main window, as the page's print: the job was the program's.
    EXPECT_EQ(boxes.lastOwner, static_cast<void*>(static_cast<QWidget*>(main.get())));
    EXPECT_FALSE(std::filesystem::exists(scratch / "gone"));
}

// Margins of 13 and 17 pixels at the left and top, 40 and 55 at the right
// and bottom, on a PDF printer, and a page larger than the paper: black
// around a block of screen tone, dots one pixel wide on every fourth column
// and third row. Printed from the work at either position, the sheet is the
// page as placed, cut at the page rectangle: ink to its edges and not
// past them, every margin pure white, and only the page's black and white,
// the dots where the page has them.
TEST_F(WorkPrintTest, UnequalMarginsStayWhiteAndTheToneKeepsItsTwoLevels)
{
    ASSERT_TRUE(test::HasPdftoppm()) << "poppler-utils is not installed";
    CMangaViewProject& work = OpenWork(1, 1);
    work.nombre = false;
    constexpr int32_t kWidth = 1300, kHeight = 1800, kDpi = 72;
    const auto black = [](int32_t x, int32_t y) {
        const bool inTone = x >= 60 && x < 260 && y >= 90 && y < 330;
        return !inTone || (x % 4 == 1 && y % 3 == 0);
    };
    TMDIChild* window = SavePage("0001.mdp", kWidth, kHeight, kDpi);
    ASSERT_NE(window, nullptr);
    CMangaLayer* layer = window->engine->GetLayer(0);
    ASSERT_NE(layer, nullptr);
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            layer->pixels32.SetPixel(x, y, black(x, y) ? 0xFF000000u : 0xFFFFFFFFu);
    layer->UpdateAllCaches();
    ASSERT_TRUE(SaveDocumentInPlace(*main, *window, scratch / "work/0001.mdp", false));
    window->close();
    QApplication::processEvents();
    work.pages[0].filename = "0001.mdp";

    layers->printJobSource = nullptr;
    const QSize paper(420, 600);
    const QMargins margins(13, 17, 40, 55);
    print->printerSource = [&] { return test::PointPdfPrinter(scratch / "unused.pdf", paper, margins); };
    ASSERT_TRUE(print->HasPrinter());
    for (const int32_t position : { 0, 1 }) {
        SCOPED_TRACE(position == 0 ? "左上" : "中间");
        const std::string pdf = scratch / ("margins-" + std::to_string(position) + ".pdf");
        print->Printer().setOutputFileName(QString::fromStdString(pdf));
        AnswerBoth(nullptr, [&](TFormPrintOut& form) { form.ComboBoxPos->setCurrentIndex(position); });
        PrintWork();

        const test::PdfPageImage page = test::RenderPdfPageAtDevicePixels(pdf, 1, kDpi, scratch / "margins-page");
        ASSERT_EQ(page.width, paper.width());
        ASSERT_EQ(page.height, paper.height());
        const std::vector<int32_t> rect
            = { margins.left(), margins.top(), paper.width() - margins.right(), paper.height() - margins.bottom() };
        EXPECT_EQ(page.DarkBox(), rect);
        // The page's corner on the paper, as the print dialog places it.
        const int32_t x0 = position == 0 ? margins.left() : paper.width() / 2 - kWidth / 2;
        const int32_t y0 = position == 0 ? margins.top() : paper.height() / 2 - kHeight / 2;
        int64_t wrongOnPage = 0, greyPaper = 0;
        std::set<int> levels;
        for (int32_t y = 0; y < page.height; ++y)
            for (int32_t x = 0; x < page.width; ++x) {
                const int level = page.At(x, y);
                if (x < rect[0] || x >= rect[2] || y < rect[1] || y >= rect[3]) {
                    greyPaper += level != 255;
                    continue;
                }
                levels.insert(level);
                wrongOnPage += level != (black(x - x0, y - y0) ? 0 : 255);
            }
        EXPECT_EQ(levels, (position == 0 ? std::set<int> { 0, 255 } : std::set<int> { 0 }));
        EXPECT_EQ(wrongOnPage, 0);
        EXPECT_EQ(greyPaper, 0);
    }
    EXPECT_TRUE(boxes.asked.empty());
}

} // namespace
} // namespace kiln
