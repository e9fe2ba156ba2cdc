/*
 * Checks the grid dialog against a TMangaGrid in both directions. Fill copies the grid's pixel
 * pair, centimetre pair and zoom into the boxes and opens the page that GridUnit selects, 0 for
 * pixels and 1 for centimetres. Store goes the other way: the page on show decides which pair is
 * read and which unit the grid gets. The reset buttons change only the boxes of their own page.
 */
#include "dialogs/TFormGridSet.h"

#include "engine/TMangaGrid.h"

#include "support/QtTestSuite.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace kiln {
namespace {

class GridSetTest : public test::QtTestSuite { };

TEST_F(GridSetTest, FilledFromTheGridWithItsUnitsPage)
{
    TFormGridSet form(nullptr);
    EXPECT_EQ(form.windowTitle().toStdString(), "网格设置");
    EXPECT_EQ(form.EditZoom->objectName().toStdString(), "EditZoom");
    TMangaGrid grid;
    grid.SetCmSpacing(1.255, 2.5);
    grid.SetPixelSpacing(40, 70);
    grid.GridZoom = 12;
    form.Fill(grid);
    EXPECT_EQ(form.EditWidthPixel->text().toStdString(), "40");
    EXPECT_EQ(form.EditHeightPixel->text().toStdString(), "70");
    // The boxes show two decimals, and the double nearest to 1.255 lies just below it, so the text
    // is 1.25 and not 1.26.
    EXPECT_EQ(form.EditWidthCm->text().toStdString(), "1.25");
    EXPECT_EQ(form.EditHeightCm->text().toStdString(), "2.50");
    EXPECT_EQ(form.PageControl->currentWidget(), form.TabSheetPixel);
    EXPECT_EQ(form.UpDownZoom->value(), 12);
    grid.GridUnit = 1;
    form.Fill(grid);
    EXPECT_EQ(form.PageControl->currentWidget(), form.TabSheetCm);
}

TEST_F(GridSetTest, ResetsTouchOnlyTheirOwnPage)
{
    TFormGridSet form(nullptr);
    // 7 is neither reset value (1.0 or 100), so a box that a button left alone can be told from
    // one it reset.
    for (QLineEdit* edit : { form.EditWidthPixel, form.EditHeightPixel, form.EditWidthCm, form.EditHeightCm })
        edit->setText(QStringLiteral("7"));
    form.UpDownZoom->setValue(30);
    QTest::mouseClick(form.ButtonResetCm, Qt::LeftButton);
    EXPECT_EQ(form.EditWidthCm->text().toStdString(), "1.0");
    EXPECT_EQ(form.EditHeightCm->text().toStdString(), "1.0");
    EXPECT_EQ(form.EditWidthPixel->text().toStdString(), "7");
    EXPECT_EQ(form.UpDownZoom->value(), 30);
    QTest::mouseClick(form.ButtonResetPixel, Qt::LeftButton);
    EXPECT_EQ(form.EditWidthPixel->text().toStdString(), "100");
    EXPECT_EQ(form.EditHeightPixel->text().toStdString(), "100");
}

TEST_F(GridSetTest, OkStoresTheShownPagesPairClampedOrNothing)
{
    // Pixels are held to 5..1000 and centimetres to 0.1..100, so 3 x 5000 is stored as 5 x 1000.
    // One side that is empty, not a number or not finite rejects the whole pair; wantX and wantY
    // are then not read.
    const struct {
        bool pixelPage;
        const char *x, *y;
        bool stored;
        double wantX, wantY;
    } cases[] = {
        { true, "3", "5000", true, 5, 1000 },
        { true, "250", "40", true, 250, 40 },
        { true, "12", "x", false, 0, 0 },
        { true, "", "12", false, 0, 0 },
        { false, "0.05", "250", true, 0.1, 100.0 },
        { false, "2.5", "0.75", true, 2.5, 0.75 },
        { false, "nan", "1", false, 0, 0 },
        { false, "1", "inf", false, 0, 0 },
        { false, "", "1", false, 0, 0 },
    };
    for (const auto& c : cases) {
        TFormGridSet form(nullptr);
        TMangaGrid grid;
        grid.SetPixelSpacing(30, 60);
        grid.SetCmSpacing(3.0, 6.0);
        // Starting from the opposite unit makes a stored pair visible as a change of GridUnit, and
        // a rejected one as no change.
        grid.GridUnit = c.pixelPage ? 1 : 0; // the other page's unit
        form.Fill(grid);
        // This must come after Fill, which turns to the page of the grid's unit and would undo the
        // choice.
        form.PageControl->setCurrentWidget(c.pixelPage ? form.TabSheetPixel : form.TabSheetCm);
        QLineEdit* x = c.pixelPage ? form.EditWidthPixel : form.EditWidthCm;
        QLineEdit* y = c.pixelPage ? form.EditHeightPixel : form.EditHeightCm;
        x->setText(QString::fromLatin1(c.x));
        y->setText(QString::fromLatin1(c.y));
        form.UpDownZoom->setValue(17);
        form.Store(grid);
        const std::string label = std::string(c.x) + " " + c.y;
        EXPECT_EQ(grid.GridZoom, 17) << label << ": the interval is always taken";
        if (!c.stored) {
            // A rejected pair leaves the starting unit and both old spacings; one side of each
            // pair is sampled.
            EXPECT_EQ(grid.GridUnit, c.pixelPage ? 1 : 0) << label;
            EXPECT_EQ(grid.GridPixelX, 30) << label;
            EXPECT_EQ(grid.GridCmY, 6.0) << label;
            continue;
        }
        EXPECT_EQ(grid.GridUnit, c.pixelPage ? 0 : 1) << label;
        EXPECT_DOUBLE_EQ(c.pixelPage ? grid.GridPixelX : grid.GridCmX, c.wantX) << label;
        EXPECT_DOUBLE_EQ(c.pixelPage ? grid.GridPixelY : grid.GridCmY, c.wantY) << label;
        // The other page's pair stays.
        EXPECT_EQ(c.pixelPage ? grid.GridCmX : grid.GridPixelX, c.pixelPage ? 3.0 : 30) << label;
    }
}

} // namespace
} // namespace kiln
