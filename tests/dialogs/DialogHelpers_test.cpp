#include "dialogs/ChooseColorDialog.h"
#include "dialogs/GetPrinterPageInfo.h"

#include "support/QtTestSuite.h"
#include "support/ScratchFolder.h"

#include <QColorDialog>
#include <QPageLayout>
#include <QPrinter>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace kiln {
namespace {

class ChooseColorDialogTest : public test::QtTestSuite {
protected:
    // The custom colours live as long as the process; each run of the test
    // starts from the black ones a fresh run has.
    void SetUp() override { ResetCustomColours(); }
    // Runs answer on the colour dialog once it is up.
    static void WhenShown(std::function<void(QColorDialog&)> answer)
    {
        QTimer::singleShot(0, [answer] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QColorDialog*>(w); dialog && dialog->isVisible())
                    return answer(*dialog);
        });
    }
};

TEST_F(ChooseColorDialogTest, PassesRedInTheLowByteAndKeepsCustomColoursForTheRun)
{
    uint32_t colour = 0xAA3366FF; // red FF, green 66, blue 33; the top byte is ignored
    QColor shown;
    WhenShown([&](QColorDialog& d) {
        shown = d.currentColor();
        EXPECT_EQ(QColorDialog::customColor(5), QColor(0, 0, 0)); // black at the first call
        QColorDialog::setCustomColor(5, QColor(1, 2, 3));
        d.setCurrentColor(QColor(0x12, 0x34, 0x56));
        d.accept();
    });
    ASSERT_TRUE(ChooseColorDialog(nullptr, colour));
    EXPECT_EQ(shown, QColor(0xFF, 0x66, 0x33));
    EXPECT_EQ(colour, 0x00563412u);

    // Cancel leaves the colour; the custom colour set last time is there.
    QColor custom;
    WhenShown([&](QColorDialog& d) {
        custom = QColorDialog::customColor(5);
        d.setCurrentColor(Qt::white);
        d.reject();
    });
    EXPECT_FALSE(ChooseColorDialog(nullptr, colour));
    EXPECT_EQ(colour, 0x00563412u);
    EXPECT_EQ(custom, QColor(1, 2, 3));
}

class GetPrinterPageInfoTest : public test::QtTestSuite {
protected:
    // The page of an A4 PDF printer at 300 dpi with margins in millimetres.
    static bool A4PdfPageAt300(const test::ScratchFolder& dir, const QMarginsF& margins, TPrinterPageInfo& info)
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(dir / "out.pdf"));
        printer.setResolution(300);
        printer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, margins, QPageLayout::Millimeter));
        return GetPrinterPageInfo(info, &printer);
    }
};

TEST_F(GetPrinterPageInfoTest, PageOfAPdfPrinterInPixelsInchesAndCentimetres)
{
    test::ScratchFolder dir;
    TPrinterPageInfo info;
    ASSERT_TRUE(A4PdfPageAt300(dir, QMarginsF(10, 20, 10, 20), info));
    EXPECT_EQ(info.resolutionX, 300);
    EXPECT_EQ(info.resolutionY, 300);
    EXPECT_NEAR(info.paperWidth, 2480, 1); // 210 mm
    EXPECT_NEAR(info.paperHeight, 3508, 1); // 297 mm
    EXPECT_NEAR(info.paperWidthInch, 8.27, 0.01);
    EXPECT_NEAR(info.paperHeightCm, 29.7, 0.01);
    EXPECT_NEAR(info.offsetX, 118, 3); // 10 mm
    EXPECT_NEAR(info.offsetY, 236, 3); // 20 mm, kept by Qt in whole points
    EXPECT_NEAR(info.offsetXCm, 1.0, 0.03);
    EXPECT_EQ(info.printableWidth, info.paperWidth - 2 * info.offsetX);
    EXPECT_EQ(info.printableHeight, info.paperHeight - 2 * info.offsetY);
    EXPECT_NEAR(info.printableWidthCm, 19.0, 0.05);
    EXPECT_NEAR(info.printableHeightInch, info.paperHeightInch - 2 * info.offsetYInch, 1e-12);

    // The page rectangle runs from the left and top margins to the right
    // and bottom ones, here equal to them.
    EXPECT_EQ(info.pageRectWidth, info.printableWidth);
    EXPECT_EQ(info.pageRectHeight, info.printableHeight);

    TPrinterPageInfo untouched;
    untouched.paperWidth = 7;
    EXPECT_FALSE(GetPrinterPageInfo(untouched, nullptr));
    EXPECT_EQ(untouched.paperWidth, 7);
}

// Margins wider at the right (30 mm) and the bottom (45 mm) than at the
// left (10 mm) and the top (20 mm): the labels keep the left and top ones
// on both sides, the page rectangle ends at the right and bottom ones.
TEST_F(GetPrinterPageInfoTest, ThePageRectangleEndsAtTheRightAndBottomMargins)
{
    test::ScratchFolder dir;
    TPrinterPageInfo info;
    ASSERT_TRUE(A4PdfPageAt300(dir, QMarginsF(10, 20, 30, 45), info));
    EXPECT_NEAR(info.offsetX, 118, 3); // 10 mm
    EXPECT_NEAR(info.offsetY, 236, 3); // 20 mm
    EXPECT_EQ(info.printableWidth, info.paperWidth - 2 * info.offsetX);
    EXPECT_EQ(info.printableHeight, info.paperHeight - 2 * info.offsetY);
    EXPECT_NEAR(info.pageRectWidth, 2480 - 118 - 354, 4); // 210 - 10 - 30 mm
    EXPECT_NEAR(info.pageRectHeight, 3508 - 236 - 531, 4); // 297 - 20 - 45 mm
}

} // namespace
} // namespace kiln
