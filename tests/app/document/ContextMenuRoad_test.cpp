// The document window's context menus as a user meets them: which click
// opens which menu for which tool, what the snap menu shows for each snap
// mode, and the snap mode it sets steering the pen.
#include "app/document/TMDIChild.h"
#include "app/mainwindow/TMainForm.h"

#include "engine/CMangaAlign.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "image/TFilterScope.h"
#include "platform/KeyState.h"
#include "toolstate/TMangaToolMode.h"
#include "view/CMangaView.h"
#include "view/TViewPreviewState.h"

#include "app/MenuRoad.h"
#include "app/NewPageOfSize.h"

#include <QAction>
#include <QMenu>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace kiln {
namespace {

// Drives one open document window with synthetic mouse events and checks the three context menus
// it can raise, along with the state their items read and write. SetUp opens a 600 x 400 page at
// 100% zoom. The tests then put the tool or snap state straight into the shared services, call
// Click to press and release on the canvas, and inspect the menu that comes back. Click hides the
// menu again, so its items are read or triggered afterwards on the hidden menu. After a state
// change a menu has to be opened again before its checks and enabled flags are read.
class ContextMenuRoadTest : public test::MenuRoadSuite {
protected:
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        StartMainWindow({ "FormNew", "FormAlign" });
        window = test::NewPageOfSize(*main, "600", "400", 2);
        // A fatal failure here makes gtest skip the test body, so the tests can dereference the
        // window without checking it.
        ASSERT_NE(window, nullptr);
        Pick("ViewZoom100Item", "ViewItem");
    }
    // Button is the one that changed, held the set still down once the event has happened: a press
    // lists its own button in held, a release does not, and a plain hover passes NoButton for
    // both. The event goes to the canvas, so the point is in canvas coordinates.
    void Mouse(QEvent::Type type, Qt::MouseButton button, QPoint at, Qt::MouseButtons held)
    {
        QWidget* canvas = window->Canvas;
        Send(canvas, QMouseEvent(type, at, canvas->mapToGlobal(at), button, held, {}));
    }
    // A click of the button at the page point, released moved by (dx, dy)
    // window pixels after ms; the menu it opened (hidden again), or null.
    QMenu* Click(Qt::MouseButton button, QPoint at, int dx = 0, int dy = 0, uint32_t ms = 50)
    {
        Mouse(QEvent::MouseButtonPress, button, at, button);
        // The length of the click comes from this counter, not from real waiting, which lets the
        // tests sit exactly on a limit such as 299 against 300 ms.
        ticks += ms;
        const QPoint end = at + QPoint(dx, dy);
        // A still click sends no move at all, so press and release fall on the same point with
        // nothing between them.
        if (dx != 0 || dy != 0)
            Mouse(QEvent::MouseMove, Qt::NoButton, end, button);
        Mouse(QEvent::MouseButtonRelease, button, end, Qt::NoButton);
        QMenu* shown = nullptr;
        // The menu has to be still visible once the release has been handled. Hiding it here lets
        // the next click start with none open, so a menu left over from an earlier click is not
        // taken for a new one.
        for (QMenu* menu : { window->PopupMenuBrush, window->PopupMenuShape, window->PopupMenuDiv })
            if (menu->isVisible()) {
                EXPECT_EQ(shown, nullptr) << "one menu at a time";
                shown = menu;
                menu->hide();
            }
        return shown;
    }
    QPoint At(double x, double y) const { return OnWindow(*window, x, y); }
    TMangaToolMode& Tool() { return services.toolMode; }
    CMangaAlign& Align() { return *services.align; }

    // Set in SetUp; the fixture does not delete it.
    TMDIChild* window = nullptr;
};

// The page's own menu offers Undo and Redo as the history stands when the
// pointer next moves over the page.
TEST_F(ContextMenuRoadTest, ThePagesMenuOffersUndoAndRedoAsTheHistoryStands)
{
    // Moves the pointer with no button held, then reads both items without opening the menu. Each
    // call below passes a different point, so the pointer really travels between two readings.
    const auto offered = [this](QPoint at) {
        Mouse(QEvent::MouseMove, Qt::NoButton, at, Qt::NoButton);
        return std::string(window->PopUndoItem->isEnabled() ? "undo" : "-") + " "
            + (window->PopRedoItem->isEnabled() ? "redo" : "-");
    };
    EXPECT_EQ(offered(At(100, 80)), "- -");
    // Selecting everything is itself a step in the history, so it is enough to make Undo available
    // without drawing.
    Pick("SelectAllItem", "SelectItem");
    EXPECT_EQ(offered(At(112, 87)), "undo -");
    Pick("EditUndoItem", "EditItem");
    EXPECT_EQ(offered(At(131, 95)), "- redo");
    Pick("EditRedoItem", "EditItem");
    EXPECT_EQ(offered(At(140, 99)), "undo -");
}

TEST_F(ContextMenuRoadTest, OnlyAStillRightClickOrAShortMiddleClickWithNoKeyOpensTheToolsMenu)
{
    // One click and the menu it should open, null for none. The rows sit on the limits: a right
    // click may last 900 ms but not move one pixel, while a middle click must end before 300 ms
    // and stay under 10 pixels on each axis. The axes count separately, since 9 and -9 together
    // still open the menu.
    struct Case {
        const char* name;
        uint8_t kind, subMode;
        Qt::MouseButton button;
        int dx, dy;
        uint32_t ms;
        bool shift;
        const char* menu;
    } cases[] = {
        { "brush, still right click", TMangaToolMode::kBrush, 0, Qt::RightButton, 0, 0, 900, false, "PopupMenuBrush" },
        { "right click moved a pixel", TMangaToolMode::kBrush, 0, Qt::RightButton, 1, 0, 50, false, nullptr },
        { "middle, 299 ms", TMangaToolMode::kBrush, 0, Qt::MiddleButton, 0, 0, 299, false, "PopupMenuBrush" },
        { "middle, 300 ms", TMangaToolMode::kBrush, 0, Qt::MiddleButton, 0, 0, 300, false, nullptr },
        { "middle moved 9 and -9", TMangaToolMode::kBrush, 0, Qt::MiddleButton, 9, -9, 50, false, "PopupMenuBrush" },
        { "middle moved 10", TMangaToolMode::kBrush, 0, Qt::MiddleButton, 0, 10, 50, false, nullptr },
        { "Shift held", TMangaToolMode::kBrush, 0, Qt::RightButton, 0, 0, 50, true, nullptr },
        { "bucket", TMangaToolMode::kFill, kBucketSub, Qt::RightButton, 0, 0, 50, false, "PopupMenuShape" },
        { "rectangle selection", TMangaToolMode::kSelect, kSelectRectSub, Qt::RightButton, 0, 0, 50, false,
            "PopupMenuShape" },
        { "polygon fill", TMangaToolMode::kFill, kFillPolygonSub, Qt::RightButton, 0, 0, 50, false, nullptr },
        { "polygon selection", TMangaToolMode::kSelect, kSelectPolygonSub, Qt::RightButton, 0, 0, 50, false, nullptr },
        { "move tool", TMangaToolMode::kMoveLayer, kMoveSub, Qt::RightButton, 0, 0, 50, false, "PopupMenuDiv" },
        { "gradation", TMangaToolMode::kGradation, kGradationSub, Qt::RightButton, 0, 0, 50, false, "PopupMenuDiv" },
        { "hand", TMangaToolMode::kView, kHandSub, Qt::RightButton, 0, 0, 50, false, nullptr },
    };
    for (const Case& c : cases) {
        Tool().kind = c.kind;
        Tool().SetSubMode(c.subMode);
        // Shift is set both in the key table and through the window's own key handler, and both
        // are undone right after the click so the next row starts with no key held.
        if (c.shift) {
            SetKeyDown(VK_SHIFT, true);
            window->FormKeyDown(VK_SHIFT);
        }
        QMenu* menu = Click(c.button, At(210, 130), c.dx, c.dy, c.ms);
        if (c.shift) {
            SetKeyDown(VK_SHIFT, false);
            window->FormKeyUp(VK_SHIFT);
        }
        // No menu becomes "none" on both sides, so neither string is built from a null pointer.
        EXPECT_EQ(menu ? menu->objectName().toStdString() : "none", c.menu ? c.menu : "none") << c.name;
        // No panel frame lies under the pointer on this page.
        for (const char* name : { "RowDivItem", "ColumnDivItem2", "KomaDivItem3" })
            EXPECT_FALSE(window->findChild<QAction*>(name)->isEnabled()) << c.name << " " << name;
    }
}

TEST_F(ContextMenuRoadTest, TheSnapMenuChecksTheModeAndOffersWhatTheModeUses)
{
    // The mode and fixedCenter are what goes in; the other four say which items must be enabled.
    // The curve mode appears twice because the item that ends a fixed centre is offered only while
    // one is set.
    struct Case {
        int8_t mode;
        bool fixedCenter, centre, way, curve, curveEnd;
    } cases[] = {
        { kSnapNone, false, false, false, false, false },
        { kSnapParallel, false, false, true, false, false },
        { kSnapXY, false, false, false, false, false },
        { kSnap3D, false, false, false, false, false },
        { kSnapRadial, false, true, false, false, false },
        { kSnapCircles, false, true, false, false, false },
        { kSnapCurve, false, false, false, true, false },
        { kSnapCurve, true, false, false, true, true },
    };
    for (const Case& c : cases) {
        Align().SetSnapMode(c.mode);
        Align().fixedCenter = c.fixedCenter;
        // Set for the curve mode alone, so the check mark tested below has to follow this value:
        // on in the two curve rows, off in the others.
        Align().fixedLength = c.mode == kSnapCurve;
        ASSERT_EQ(Click(Qt::RightButton, At(200, 100)), window->PopupMenuBrush) << int(c.mode);
        // An item's index in snapItems is the value of its mode, so exactly the item at c.mode may
        // be checked.
        for (size_t i = 0; i < window->snapItems.size(); ++i)
            EXPECT_EQ(window->snapItems[i]->isChecked(), int8_t(i) == c.mode) << int(c.mode) << " " << i;
        EXPECT_EQ(window->ItemSnapCenter->isEnabled(), c.centre) << int(c.mode);
        EXPECT_EQ(window->ItemSnapWay->isEnabled(), c.way) << int(c.mode);
        EXPECT_EQ(window->ItemCurveSnapCenter->isEnabled(), c.curve) << int(c.mode);
        EXPECT_EQ(window->ItemCurveSnapFixed->isEnabled(), c.curve) << int(c.mode);
        EXPECT_EQ(window->ItemCurveSnapFixed->isChecked(), c.mode == kSnapCurve) << int(c.mode);
        EXPECT_EQ(window->ItemCurveSnapCenterEnd->isEnabled(), c.curveEnd) << int(c.mode);
    }
    // The text is the caption, a tab and the key. Matching up to the tab pins the whole caption
    // and leaves the key to the loop below.
    EXPECT_TRUE(window->snapItems[0]->text().startsWith(QStringLiteral("无对齐\t")));
    // Each mode's item names the key that picks the same mode: "1" for none
    // up to "5" for the radial guide.
    for (size_t i = 0; i <= size_t(kSnapRadial); ++i)
        EXPECT_TRUE(window->snapItems[i]->text().endsWith(QStringLiteral("\t") + QLatin1Char(char('1' + i))))
            << window->snapItems[i]->text().toStdString();
    EXPECT_TRUE(window->ItemSnapWay->text().startsWith(QStringLiteral("指定对齐方向\t")));

    // A curve being placed takes the right click as its own.
    Align().placing = true;
    // The same click at the same point opened the brush menu in each row above, so the placing
    // flag alone makes the difference.
    EXPECT_EQ(Click(Qt::RightButton, At(200, 100)), nullptr);
    Align().placing = false;
}

TEST_F(ContextMenuRoadTest, SnapItemsSetTheCentresAtThePressAndTheShapeItemsTheGuide)
{
    Align().SetSnapMode(kSnapRadial);
    ASSERT_EQ(Click(Qt::RightButton, At(231, 117)), window->PopupMenuBrush);
    // Copied before the item is triggered, so the centre is compared with the press that opened
    // the menu.
    const CVector2<double> press = window->input.pressDoc;
    window->ItemSnapCenter->trigger();
    // The radial centre is kept in whole page pixels, cut toward zero: a press at 231.6 gives 231.
    // The curve's centre further down keeps its fraction and is compared uncut.
    EXPECT_EQ(Align().centerX, static_cast<int32_t>(std::trunc(press.x)));
    EXPECT_EQ(Align().centerY, static_cast<int32_t>(std::trunc(press.y)));

    Align().SetSnapMode(kSnapCurve);
    ASSERT_EQ(Click(Qt::RightButton, At(87, 301)), window->PopupMenuBrush);
    window->ItemCurveSnapCenter->trigger();
    EXPECT_TRUE(Align().fixedCenter);
    EXPECT_EQ(Align().fixedRotationCenter.x, window->input.pressDoc.x);
    EXPECT_EQ(Align().fixedRotationCenter.y, window->input.pressDoc.y);
    // The menu is opened again because setting the centre changes what it offers; the item that
    // ends the centre was disabled before.
    ASSERT_EQ(Click(Qt::RightButton, At(87, 301)), window->PopupMenuBrush);
    ASSERT_TRUE(window->ItemCurveSnapCenterEnd->isEnabled()) << "a centre is set now";
    window->ItemCurveSnapCenterEnd->trigger();
    EXPECT_FALSE(Align().fixedCenter);
    // The item flips the setting, so the test compares with the value before the trigger and does
    // not assume which way it starts.
    const bool fixed = Align().fixedLength;
    window->ItemCurveSnapFixed->trigger();
    EXPECT_NE(Align().fixedLength, fixed);

    window->snapItems[kSnapParallel]->trigger();
    EXPECT_EQ(Align().GetSnapMode(), kSnapParallel);
    ASSERT_EQ(Click(Qt::RightButton, At(150, 160)), window->PopupMenuBrush);
    // Does two things at once: it starts placing the direction and marks the press, cut to whole
    // pixels, as the point it starts from.
    window->ItemSnapWay->trigger();
    EXPECT_TRUE(Align().placing);
    EXPECT_EQ(Align().parallelMarkX, static_cast<int32_t>(std::trunc(window->input.pressDoc.x)));
    EXPECT_EQ(Align().parallelMarkY, static_cast<int32_t>(std::trunc(window->input.pressDoc.y)));
    // Has to clear the placing flag as well as the mode, since a right click during placing opens
    // no menu and the shape menu is asked for next.
    window->SnapOff();
    EXPECT_EQ(Align().GetSnapMode(), kSnapNone);
    EXPECT_FALSE(Align().placing);

    Tool().kind = TMangaToolMode::kFill;
    Tool().SetSubMode(kFillRectSub);
    ASSERT_EQ(Click(Qt::RightButton, At(150, 160)), window->PopupMenuShape);
    EXPECT_TRUE(window->guideItems[kGuideNone]->isChecked());
    window->guideItems[kGuideRulerMm]->trigger();
    EXPECT_EQ(Align().GetGuide(), kGuideRulerMm);
    // Opened a second time so that the check marks reflect the guide just chosen.
    ASSERT_EQ(Click(Qt::RightButton, At(150, 160)), window->PopupMenuShape);
    EXPECT_TRUE(window->guideItems[kGuideRulerMm]->isChecked());
    EXPECT_FALSE(window->guideItems[kGuideNone]->isChecked());
}

// Each menu fills in only its own items: opening one leaves every item of
// the other two as the user last saw it.
TEST_F(ContextMenuRoadTest, OpeningOneToolsMenuLeavesTheOtherMenusItemsAlone)
{
    struct Case {
        const char* name;
        uint8_t kind, subMode;
        QMenu* menu;
    } cases[] = {
        { "bucket", TMangaToolMode::kFill, kBucketSub, window->PopupMenuShape },
        { "pen", TMangaToolMode::kBrush, 0, window->PopupMenuBrush },
        { "move tool", TMangaToolMode::kMoveLayer, kMoveSub, window->PopupMenuDiv },
        { "rectangle selection", TMangaToolMode::kSelect, kSelectRectSub, window->PopupMenuShape },
    };
    // Takes down each item's text and check mark in order. Enabled flags are not part of the
    // record, so a change in those alone goes unnoticed here.
    const auto items = [](const QMenu* menu) {
        std::vector<std::string> shown;
        for (const QAction* item : menu->actions())
            shown.push_back((item->text() + (item->isChecked() ? " [x]" : "")).toStdString());
        return shown;
    };
    std::map<const QMenu*, std::vector<std::string>> before;
    // Recorded before the first click, so the first row already has a state to compare the two
    // unopened menus with.
    for (const Case& c : cases)
        before[c.menu] = items(c.menu);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tool().kind = c.kind;
        Tool().SetSubMode(c.subMode);
        ASSERT_EQ(Click(Qt::RightButton, At(150, 160)), c.menu);
        for (const auto& [menu, shown] : before)
            if (menu != c.menu) {
                EXPECT_EQ(items(menu), shown) << menu->objectName().toStdString();
            }
        // Opening a menu may rewrite its own items. Without this new record, the next row would
        // compare that menu with its state before it was opened and fail for a permitted change.
        before[c.menu] = items(c.menu);
    }
}

// Lines part each menu's groups: the snap modes from the centres, the
// centres from the curve ruler's items, the guides or those from the frame
// division; one per gap, none at either end.
TEST_F(ContextMenuRoadTest, LinesPartEachMenusGroups)
{
    struct Case {
        uint8_t kind, subMode;
        QMenu* menu;
        const char* layout; // an item "o", a line "-"
    } cases[] = {
        { TMangaToolMode::kBrush, 0, window->PopupMenuBrush, "ooooooo-oo-ooo-ooo" },
        { TMangaToolMode::kSelect, kSelectRectSub, window->PopupMenuShape, "oooo-ooo" },
        { TMangaToolMode::kMoveLayer, kMoveSub, window->PopupMenuDiv, "ooo" },
    };
    for (const Case& c : cases) {
        Tool().kind = c.kind;
        Tool().SetSubMode(c.subMode);
        ASSERT_EQ(Click(Qt::RightButton, At(150, 160)), c.menu);
        std::string layout;
        // For the brush menu this gives seven snap modes, two centre items, three curve items and
        // three frame divisions, with three lines between them: 18 characters in all.
        for (const QAction* item : c.menu->actions())
            layout += item->isSeparator() ? '-' : 'o';
        EXPECT_EQ(layout, c.layout) << c.menu->objectName().toStdString();
    }
}

TEST_F(ContextMenuRoadTest, HorizontalAndVerticalSnapStraightensADiagonalPenDrag)
{
    Tool().Clear(); // the pen
    const QPoint at = At(200, 150);
    // Sent by hand and not through Click, which would hide the menu before its position and
    // picture could be taken.
    Mouse(QEvent::MouseButtonPress, Qt::RightButton, at, Qt::RightButton);
    Mouse(QEvent::MouseButtonRelease, Qt::RightButton, at, Qt::NoButton);
    ASSERT_TRUE(window->PopupMenuBrush->isVisible()) << "the snap menu at the pointer";
    // The horizontal and vertical offsets together must stay below 3 pixels: 1 and 1 pass, 2 and 1
    // do not.
    EXPECT_LT((window->PopupMenuBrush->pos() - window->Canvas->mapToGlobal(at)).manhattanLength(), 3);
    EXPECT_TRUE(window->findChild<QAction*>("ItemSnapNone")->isChecked());
    SaveScreenshot(test::ShownCanvas(*window), "context-menu");
    window->findChild<QAction*>("ItemSnapXY")->trigger();
    // Triggering an item from code does not close its menu, so it is hidden before the pen is used
    // on the page.
    window->PopupMenuBrush->hide();
    EXPECT_EQ(Align().GetSnapMode(), kSnapXY);

    // 72 right and 24 down: mostly across, so the line runs level.
    Drag(*window, At(150, 200), QPoint(6, 2));
    const CImageTile32& pixels = window->engine->GetActiveLayer()->pixels32;
    // A point far from the stroke, which starts at (150, 200) and reaches at most (222, 224),
    // serves as the blank colour.
    const uint32_t page = pixels.GetPixel(300, 350);
    EXPECT_NE(pixels.GetPixel(210, 200), page) << "along the level line";
    // Without the snap the line would fall 1 pixel for every 3 across: 60 pixels right of the
    // start it would be 20 down, at this very point. The next check lies on the same diagonal, 65
    // across and about 21 down.
    EXPECT_EQ(pixels.GetPixel(210, 220), page) << "not down the diagonal";
    EXPECT_EQ(pixels.GetPixel(215, 221), page);
}

// A filter dialog's preview covers the visible part of the layer; the
// selection mask comes along only when the page has one.
TEST_F(ContextMenuRoadTest, FilterPreviewAreaTakesTheSelectionOnlyWhenThereIsOne)
{
    TFilterScope scope;
    // A marker that must not be dereferenced. It shows that the call itself writes null when the
    // page has no selection, and does not merely leave the field alone.
    scope.mask = reinterpret_cast<const CImageTile8*>(&scope); // anything but null
    window->GetFilterPreviewArea(scope);
    EXPECT_EQ(scope.mask, nullptr);
    EXPECT_EQ(scope.area, window->view.GetPreviewRect());

    // A single pixel set directly in the mask is enough for the page to count as having a
    // selection.
    window->engine->GetActiveSelection()->mask.SetPixel(210, 130, 255);
    // At half size the view works from a reduced copy, so the mask handed out can be told apart
    // from the page's full-size one by its address.
    Pick("ViewZoom50Item", "ViewItem");
    window->GetFilterPreviewArea(scope);
    ASSERT_NE(scope.mask, nullptr);
    EXPECT_EQ(scope.mask, window->view.Preview().previewSelection);
    EXPECT_NE(scope.mask, &window->engine->GetActiveSelection()->mask) << "the level the view shows at half size";
}

} // namespace
} // namespace kiln
