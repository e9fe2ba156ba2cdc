// The Select menu's width commands as a user meets them: a ring drawn on a
// colour page, the wand inside it, then Select > extend and Select > border
// through their dialogs, each one undo step; and the dialogs' millimetre
// label.
#include "app/document/TMDIChild.h"
#include "app/mainwindow/TMainForm.h"
#include "app/shell/AppServices.h"

#include "dialogs/TFormSelectWidth.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaUndo.h"
#include "engine/TUndoData.h"
#include "toolstate/CMangaControl.h"
#include "toolstate/TMangaToolMode.h"

#include "app/MenuRoad.h"
#include "app/WandRing.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <optional>
#include <string>

namespace kiln {
namespace {

using test::kCx;
using test::kCy;

// Starts from a wand selection inside a drawn ring, sends the width commands through their dialogs
// and measures the result along the ring's centre row. The answer to a dialog has to be queued
// before the menu item is picked, because the pick does not return until the dialog is closed. The
// queued answer leaves the dialog's caption and label in two fields for the test to read
// afterwards. Expected columns are counted from the selection's right edge, measured before the
// command. The label test works on the dialogs directly and needs no page.
class SelectWidthRoadTest : public test::WandRingSuite {
protected:
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        StartMainWindow({ "FormNew", "FormSelectExtend", "FormSelectBorder" });
    }
    static uint8_t Mask(const TMDIChild& window, int32_t x, int32_t y)
    {
        return window.engine->GetActiveSelection()->mask.GetPixel(x, y);
    }
    // The first unselected column of the centre row, right of the centre.
    static int32_t RightEdge(const TMDIChild& window)
    {
        int32_t x = static_cast<int32_t>(kCx);
        // Anything below 255 ends the walk, so a partly selected column already counts as outside.
        // An unselected centre returns the centre column, and a row selected to its end returns
        // the page width.
        while (x < window.engine->width && Mask(window, x, static_cast<int32_t>(kCy)) == 255)
            ++x;
        return x;
    }
    // The next dialog shown: the width typed into its edit, the side chosen
    // when it has one, its millimetre label kept, then OK or Cancel.
    void AnswerNextDialog(const char* name, const char* width, int side, bool ok)
    {
        // The zero timer fires once events are processed again, which is inside the dialog the
        // next pick opens. Only the pointers name and width are captured, so callers pass string
        // literals.
        QTimer::singleShot(0, [this, name, width, side, ok] {
            auto* dialog = main->findChild<TFormSelectWidth*>(QString::fromLatin1(name));
            ASSERT_NE(dialog, nullptr);
            ASSERT_TRUE(dialog->isVisible());
            shownCaption = dialog->windowTitle().toStdString();
            // Typing then replaces the width the dialog opened with instead of adding digits to
            // it.
            dialog->Edit->selectAll();
            QTest::keyClicks(dialog->Edit, QString::fromLatin1(width));
            shownMm = dialog->LabelMm->text().toStdString();
            // The cast gives null for a dialog without a side to choose, and side is then ignored.
            if (auto* border = qobject_cast<TFormSelectBorder*>(dialog))
                border->ComboBox->setCurrentIndex(side);
            QTest::mouseClick(ok ? dialog->BitBtnOk : dialog->BitBtnCancel, Qt::LeftButton);
        });
    }
    std::string shownCaption;
    std::string shownMm;
};

TEST_F(SelectWidthRoadTest, ExtendByFourGrowsTheWandSelectionAndUndoTakesItBack)
{
    TMDIChild* window = RingSelectedByWand();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->undo.PeekUndo()->caption, "Select (Auto)");
    const int steps = window->undo.GetCount();
    const int32_t edge = RightEdge(*window);
    ASSERT_GT(edge, 350);
    // Leaves room on the 600-pixel page for the columns checked to the right of the edge.
    ASSERT_LT(edge, 400);
    const int32_t y = static_cast<int32_t>(kCy);

    AnswerNextDialog("FormSelectExtend", "4", 0, true);
    Pick("SelectExtendItem", "SelectItem");
    EXPECT_EQ(shownCaption, "扩展选区");
    ASSERT_EQ(window->undo.GetCount(), steps + 1);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Select (Extend)");
    // edge is the first unselected column, so four more reach edge + 3: with edge at 360, columns
    // 360 to 363 join. The check at edge + 6 leaves a little room for the rounded outline.
    EXPECT_EQ(Mask(*window, edge + 3, y), 255);
    EXPECT_EQ(Mask(*window, edge + 6, y), 0) << "four pixels, not more";
    EXPECT_EQ(Mask(*window, 10, 10), 0);
    SaveScreenshot(Shown(*window), "select-extend");

    Pick("EditUndoItem", "EditItem");
    EXPECT_EQ(Mask(*window, edge, y), 0);
    EXPECT_EQ(Mask(*window, edge - 1, y), 255);

    // Cancel: the page is left alone.
    const TUndoData* undone = window->undo.PeekUndo();
    AnswerNextDialog("FormSelectExtend", "9", 0, false);
    Pick("SelectShrinkItem", "SelectItem");
    EXPECT_EQ(shownCaption, "收缩选区");
    // Compared by address, so a new step would be noticed even if it had the same caption.
    EXPECT_EQ(window->undo.PeekUndo(), undone);
    EXPECT_EQ(Mask(*window, edge - 1, y), 255);
}

TEST_F(SelectWidthRoadTest, TheOutsideBorderPaintsThreePixelsRedInOneStep)
{
    TMDIChild* window = RingSelectedByWand();
    ASSERT_NE(window, nullptr);
    const int steps = window->undo.GetCount();
    const int32_t edge = RightEdge(*window);
    const int32_t y = static_cast<int32_t>(kCy);
    // Read before the command, to show later that the border did not reach into the selection.
    const uint32_t inside = window->engine->GetActiveLayer()->pixels32.GetPixel(edge - 1, y);
    // Given without alpha; the painted pixels are expected opaque, as 0xffe01020.
    services.control->SetForeColor(0xe01020u);

    AnswerNextDialog("FormSelectBorder", "3", 1, true);
    Pick("SelectBorderItem", "SelectItem");
    EXPECT_EQ(shownCaption, "描边选区");
    ASSERT_EQ(window->undo.GetCount(), steps + 1);
    const CImageTile32& pixels = window->engine->GetActiveLayer()->pixels32;
    // With edge at 360 the border covers columns 360, 361 and 362, all outside the selection.
    for (int32_t x = edge; x < edge + 3; ++x)
        EXPECT_EQ(pixels.GetPixel(x, y), 0xffe01020u) << x;
    EXPECT_NE(pixels.GetPixel(edge + 4, y), 0xffe01020u) << "three pixels wide";
    EXPECT_EQ(pixels.GetPixel(edge - 1, y), inside) << "the inside is left alone";
    EXPECT_EQ(Mask(*window, edge - 1, y), 255) << "the selection stays";
    SaveScreenshot(Shown(*window), "select-border");
}

// The millimetre label follows the width at the page's resolution, and
// without a page it is left as it reads.
TEST_F(SelectWidthRoadTest, TheMillimetreLabel)
{
    struct Case {
        // Empty stands for no page, which differs from a page whose resolution is 0.
        std::optional<int32_t> dpi;
        int pixels;
        const char* label;
    };
    // The label is pixels * 25.4 / dpi to two places: 100 pixels at 350 dpi are 7.257, shown as
    // 7.26. A resolution of 0 shows 0.00 instead of dividing. The order matters, as the last case
    // expects the text the one before it left.
    const Case cases[] = {
        { 600, 1, "( 0.04 mm )" }, { 600, 10, "( 0.42 mm )" }, { 350, 100, "( 7.26 mm )" }, { 0, 10, "( 0.00 mm )" },
        { std::nullopt, 50, "( 0.00 mm )" }, // the last one, unchanged
    };
    for (const char* name : { "FormSelectExtend", "FormSelectBorder" }) {
        auto* dialog = main->findChild<TFormSelectWidth*>(QString::fromLatin1(name));
        ASSERT_NE(dialog, nullptr);
        // The text before any update, so each dialog is checked here ahead of its first case.
        EXPECT_EQ(dialog->LabelMm->text().toStdString(), "( xx mm )");
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(c.pixels));
            // Set before the width, so that any label update the new value causes already uses
            // this resolution.
            dialog->documentDpi = c.dpi;
            dialog->UpDownPixel->setValue(c.pixels);
            dialog->UpdateMmLabel();
            EXPECT_EQ(dialog->LabelMm->text().toStdString(), c.label);
        }
    }
}

} // namespace
} // namespace kiln
