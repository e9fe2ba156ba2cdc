// The free transform of a selection as a user meets it: Select >
// Transform opens the document window's transform panel, a box corner
// dragged outwards scales the selected pixels, and the panel's buttons turn,
// apply or cancel it.
#include "app/document/TMDIChild.h"
#include "app/mainwindow/TMainForm.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "engine/TUndoData.h"
#include "view/CMangaView.h"
#include "view/TViewPreviewState.h"

#include "app/MenuRoad.h"
#include "app/WandRing.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <numbers>
#include <set>

namespace kiln {
namespace {

using test::kCx;
using test::kCy;
using test::kRadius;

// Drives one document window's transform through its whole life: opened, changed, then applied or
// cancelled. The checks read three places that must agree: the active layer's pixels, the view's
// preview values (scale, shift, angle) and the undo list. The first test goes through menu, mouse
// and panel on a wand selection. The others start from a small striped page whose transform is
// already open, and set the preview or the angle directly where a drag would only add noise.
constexpr double kDegree = std::numbers::pi / 180;

class TransformRoadTest : public test::WandRingSuite {
protected:
    // The qualified call runs MenuRoadSuite's set-up directly, so a SetUp added to WandRingSuite
    // would not run for these tests.
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        StartMainWindow({ "FormNew" });
    }
    // Reads the active layer itself, not the composited canvas, so pixels lifted into an open
    // transform read as 0 here even while the preview shows them.
    static uint32_t Pixel(const TMDIChild& window, int32_t x, int32_t y)
    {
        return window.engine->GetActiveLayer()->pixels32.GetPixel(x, y);
    }
    // A 32-bit page of its own: 96 x 64, a 20 x 10 block at (30, 20) whose
    // columns alternate between two greens, the whole layer lifted.
    TMDIChild* StripedPage()
    {
        TMDIChild* window = CreateDocumentWindow(*main, "striped");
        window->engine->NewCanvas(96, 64, TLayerKind::Bits32);
        CImageTile32& pixels = window->engine->GetActiveLayer()->pixels32;
        // Even columns are light and odd ones dark: column 30 is kLight, column 49 kDark. The
        // pixels are written straight into the layer, which leaves the undo list empty; the cancel
        // test relies on that.
        for (int32_t y = 20; y < 30; ++y)
            for (int32_t x = 30; x < 50; ++x)
                pixels.SetPixel(x, y, x % 2 ? kDark : kLight);
        window->StartTransform();
        return window;
    }
    static constexpr uint32_t kDark = 0xFF206020u;
    static constexpr uint32_t kLight = 0xFF60E060u;
};

TEST_F(TransformRoadTest, ACornerDraggedOutScalesTheWandSelectionInOneStepThatUndoTakesBack)
{
    TMDIChild* window = RingSelectedByWand();
    ASSERT_NE(window, nullptr);
    // The inside filled with the ink, so that its growth shows.
    Pick("EditFillItem", "EditItem");
    // Counted after the fill, so that applying has to add exactly one step to it.
    const int steps = window->undo.GetCount();
    // The ring's ink on its right side, and the white page outside it.
    const int32_t ringX = static_cast<int32_t>(kCx + kRadius), y = static_cast<int32_t>(kCy);
    const uint32_t ink = Pixel(*window, ringX, y);
    const uint32_t outside = Pixel(*window, ringX + 20, y);
    // If the two colours were equal, the checks after applying and undoing could not tell grown
    // ink from untouched page.
    ASSERT_NE(ink, outside);
    ASSERT_EQ(Pixel(*window, static_cast<int32_t>(kCx), y), ink) << "the inside filled";

    Pick("SelectTransformItem", "SelectItem");
    ASSERT_TRUE(window->IsTransformOpen());
    EXPECT_TRUE(window->PanelTransform->isVisible());
    // Apply and Cancel side by side at the bar's right end.
    for (const QPushButton* button : { window->BitBtnOk, window->BitBtnCancel }) {
        EXPECT_TRUE(button->isVisible()) << button->objectName().toStdString();
        EXPECT_EQ(button->parentWidget(), window->PanelTransform) << button->objectName().toStdString();
    }
    EXPECT_LT(window->BitBtnOk->geometry().right(), window->BitBtnCancel->x());
    EXPECT_GT(window->BitBtnOk->x(), window->CheckBoxFilter->geometry().right());
    EXPECT_FALSE(window->BitBtnOk->isEnabled());
    EXPECT_TRUE(window->CheckBoxFilter->isEnabled()) << "a 32-bit layer may be filtered";
    // The item's text is read after the menu's click handler has run; with a transform open the
    // same item offers to apply it. The part after the tab, where a shortcut stands, is cut off
    // before comparing.
    main->SelectItemClick(); // the Select menu opened again
    EXPECT_EQ(Item("SelectTransformItem")->text().section(QLatin1Char('\t'), 0, 0).toStdString(), "应用变换(&T)");

    // The bottom-right corner of the box, dragged 48 right and 36 down.
    const NRECT box = window->view.Preview().sourceRect;
    // The last argument is the step of one mouse move: twelve moves of (4, 3) make the 48 and 36.
    Drag(*window, OnWindow(*window, box.x + box.width, box.y + box.height), QPoint(4, 3));
    const double scale = window->view.Preview().transformScaleX;
    EXPECT_GT(scale, 1.2);
    EXPECT_EQ(window->view.Preview().transformScaleY, scale) << "a corner scales both axes alike";
    EXPECT_TRUE(window->BitBtnOk->isEnabled());
    SaveScreenshot(Shown(*window), "transform-box");

    QTest::mouseClick(window->BitBtnOk, Qt::LeftButton);
    EXPECT_FALSE(window->IsTransformOpen());
    EXPECT_FALSE(window->PanelTransform->isVisible());
    EXPECT_FALSE(window->view.Preview().transformPreview);
    // Asserted, since the next line looks into the newest undo entry.
    ASSERT_EQ(window->undo.GetCount(), steps + 1);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Layer Transform");
    // The filled inside, grown by about 1.4, now reaches past the ring but
    // not as far as 160 pixels out.
    EXPECT_EQ(Pixel(*window, ringX + 20, y), ink);
    EXPECT_EQ(Pixel(*window, static_cast<int32_t>(kCx) + 160, y), outside);
    SaveScreenshot(Shown(*window), "transform-applied");

    Pick("EditUndoItem", "EditItem");
    EXPECT_EQ(Pixel(*window, ringX + 20, y), outside);
    EXPECT_EQ(Pixel(*window, ringX, y), ink);
    EXPECT_NE(window->undo.PeekUndo()->caption, "Layer Transform");
    EXPECT_TRUE(window->undo.CanRedo());
}

TEST_F(TransformRoadTest, TheTurnButtonsStepToTheNextQuarterAndBackLeavesApplyOff)
{
    TMDIChild* window = StripedPage();
    // The button is a pointer to member, so the table names it without a window and the loop
    // applies it to the one at hand.
    struct Case {
        const char* name;
        double from;
        QToolButton* TMDIChild::*button;
        double to;
    } cases[] = {
        { "right from 0", 0, &TMDIChild::SpeedButtonRight, 90 },
        { "right from 100", 100, &TMDIChild::SpeedButtonRight, 180 },
        { "right from 270", 270, &TMDIChild::SpeedButtonRight, 0 },
        { "left from 0", 0, &TMDIChild::SpeedButtonLeft, 270 },
        { "left from 100", 100, &TMDIChild::SpeedButtonLeft, 90 },
        { "left from 90", 90, &TMDIChild::SpeedButtonLeft, 0 },
    };
    for (const Case& c : cases) {
        // The view keeps radians; the table is in degrees, hence the small tolerance when
        // converting back.
        window->view.SetTransformAngle(c.from * kDegree);
        QTest::mouseClick(window->*c.button, Qt::LeftButton);
        EXPECT_NEAR(window->view.GetTransformAngle() / kDegree, c.to, 1e-9) << c.name;
        // Nothing is moved or scaled on this page, so the angle alone decides whether there is
        // something to apply.
        EXPECT_EQ(window->BitBtnOk->isEnabled(), c.to != 0) << c.name;
    }
    window->view.SetTransformAngle(0);
    QTest::mouseClick(window->SpeedButtonRight, Qt::LeftButton);
    QTest::mouseClick(window->SpeedButtonLeft, Qt::LeftButton);
    // Compared exactly, unlike the table's cases: the way back must end on zero itself, without a
    // rounding remainder.
    EXPECT_EQ(window->view.GetTransformAngle(), 0.0);
    EXPECT_FALSE(window->BitBtnOk->isEnabled()) << "right then left changes nothing";
}

TEST_F(TransformRoadTest, CancelAfterAMovePutsThePixelsBackAndHidesThePanel)
{
    TMDIChild* window = StripedPage();
    ASSERT_TRUE(window->IsTransformOpen());
    EXPECT_EQ(Pixel(*window, 31, 21), 0u) << "lifted out while the box is open";
    // An odd shift swaps the stripes. Had the move been put down, (47, 24) would hold the light
    // pixel from (30, 29); finding kDark there shows that the original column 47 is back.
    window->view.Preview().transformX = 17;
    window->view.Preview().transformY = -5;
    QTest::mouseClick(window->BitBtnCancel, Qt::LeftButton);
    EXPECT_FALSE(window->IsTransformOpen());
    EXPECT_FALSE(window->view.Preview().transformPreview);
    EXPECT_EQ(Pixel(*window, 31, 21), kDark);
    EXPECT_EQ(Pixel(*window, 30, 29), kLight);
    EXPECT_EQ(Pixel(*window, 30 + 17, 29 - 5), kDark) << "what was there before stays";
    EXPECT_EQ(Pixel(*window, 51 + 17, 21), 0u) << "nothing put down at the moved place";
    // A cancelled transform leaves no undo step behind.
    EXPECT_FALSE(window->undo.CanUndo());
}

TEST_F(TransformRoadTest, ApplyWithTheFilterBoxClearedSamplesNearest)
{
    for (const bool filter : { false, true }) {
        TMDIChild* window = StripedPage();
        // Stretching by 1.5 makes the 20 columns about 30 wide and lets samples fall between two
        // source columns, where filtering and nearest sampling differ.
        window->view.Preview().transformScaleX = 1.5;
        window->view.Preview().transformX = 3;
        window->CheckBoxFilter->setChecked(filter);
        window->ApplyTransform();
        ASSERT_FALSE(window->IsTransformOpen());
        std::set<uint32_t> colours;
        // Row 25 runs through the middle of the block, and columns 20 to 69 leave room for the
        // stretched and shifted stripes. Empty pixels are skipped so that only put-down colours
        // count.
        for (int32_t x = 20; x < 70; ++x)
            if (const uint32_t p = Pixel(*window, x, 25); p != 0)
                colours.insert(p);
        if (filter) {
            EXPECT_GT(colours.size(), 2u) << "filtering blends neighbours";
        } else {
            // Equality of the sets asks for both greens as well as for no third colour.
            EXPECT_EQ(colours, (std::set<uint32_t> { kDark, kLight })) << "nearest keeps the two greens";
        }
        window->close();
    }
}

} // namespace
} // namespace kiln
