// The palette window driven through its own window and dialog: its files,
// the grid's clicks and drags, add, edit and delete, and the road from the
// colour panel through a swatch to a stroke.
#include "app/panels/colour/TFormPalette.h"

#include "app/document/TMDIChild.h"
#include "app/files/NewDocument.h"
#include "app/mainwindow/MainMenu.h"
#include "app/mainwindow/PanelRequests.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/panels/colour/TFormColor.h"
#include "app/shell/FormTable.h"
#include "app/shell/ShellSteps.h"
#include "dialogs/TFormNew.h"
#include "dialogs/TFormPaletteProp.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "engine/TUndoData.h"
#include "platform/Clock.h"
#include "platform_qt/CBitmapWindow.h"
#include "toolstate/CMangaControl.h"

#include "app/MainFormFixture.h"
#include "app/ScreenShown.h"
#include "support/ScratchFolder.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <vector>

namespace kiln {
namespace {

// Window y at which the first row of swatches begins; Swatch() adds it to each row's offset.
constexpr int kGridTop = 25;

// The tests' clock. It is never set back, so its value carries over from one test to the next;
// DragMouse gets its address and can move the time on during a drag.
uint32_t g_ticks = 1000;
uint32_t FakeTicks()
{
    return g_ticks;
}

// Each test gets a fresh main window with the colour panel, the palette and the two dialogs that
// the tests answer. The tests send events to the real widgets, then read the palette's groups and
// view and the shared colours in services.control.
class FormPaletteTest : public test::MainFormSuite {
protected:
    // The fake clock is in place before any window is made. A failed ASSERT here keeps the test
    // body from running, so the tests use both pointers unchecked.
    void SetUp() override
    {
        test::MainFormSuite::SetUp();
        SetTickSource(FakeTicks);
        main = test::MakeScratchMainForm(scratch, services);
        main->resize(900, 700);
        main->show();
        test::CreateForms(*main, { "FormColor", "FormPalette", "FormPaletteProp", "FormNew" });
        colour = qobject_cast<TFormColor*>(main->FindForm("FormColor"));
        palette = qobject_cast<TFormPalette*>(main->FindForm("FormPalette"));
        ASSERT_NE(colour, nullptr);
        ASSERT_NE(palette, nullptr);
        // A fixed size keeps the number of columns and rows small and known; the test of the
        // palette's place relies on the height of 100.
        palette->resize(200, 100);
        QApplication::processEvents();
    }
    // The fake clock stays until the base class has taken the windows down, and is then withdrawn
    // so that no later suite runs on it.
    void TearDown() override
    {
        test::MainFormSuite::TearDown();
        SetTickSource(nullptr);
    }

    static void Send(QWidget* target, QEvent&& event) { QApplication::sendEvent(target, &event); }
    // Sends a press, the moves and the release as one path. The press point goes in front of the
    // moves: a click on entry 5 with moves to 3 and 2 becomes the path 5, 3, 2. Without moves, the
    // path is the press point alone.
    static void Click(QWidget* target, QPoint p, Qt::MouseButton button, std::vector<QPoint> moves = {})
    {
        moves.insert(moves.begin(), p);
        test::DragMouse(target, button, moves, &g_ticks);
    }
    // The centre of entry i's swatch in the window.
    QPoint Swatch(int i) const
    {
        // Swatches lie 14 pixels apart, and 7 is half of that. With 10 columns, entry 13 is in
        // column 3 of row 1, at (49, 46). The lower limit of 1 avoids a division by zero. No
        // scroll offset is added, so the point is right only while the grid is at its top.
        const int columns = std::max(palette->view.columns, 1);
        return QPoint((i % columns) * 14 + 7, kGridTop + (i / columns) * 14 + 7);
    }
    // Replaces a group's entries and makes it the current one. QComboBox does not emit activated
    // when the index is set from code, so the handler is called directly.
    void Fill(int group, const TPaletteGroup& entries)
    {
        palette->groups[static_cast<size_t>(group)] = entries;
        palette->ComboBox->setCurrentIndex(group);
        palette->ComboBoxSelect(group);
    }
    // Answers the entry dialog when it shows.
    void AnswerDialog(const QString& name, const QString& r, const QString& g, const QString& b, bool ok = true)
    {
        // Must be queued before the click that opens the dialog: the timer fires only once an
        // event loop runs, which is the dialog's own. The strings are captured by value because
        // AnswerDialog has returned by then.
        QTimer::singleShot(0, [=, this] {
            auto* dialog = qobject_cast<TFormPaletteProp*>(main->FindForm("FormPaletteProp"));
            ASSERT_NE(dialog, nullptr);
            ASSERT_TRUE(dialog->isVisible());
            // What the dialog offered is kept before it is typed over, so a test can check the
            // initial values after the dialog has closed.
            shownName = dialog->EditName->text();
            shownR = dialog->EditR->text();
            shownG = dialog->EditG->text();
            shownB = dialog->EditB->text();
            dialog->EditName->setText(name);
            dialog->EditR->setText(r);
            dialog->EditG->setText(g);
            dialog->EditB->setText(b);
            QTest::mouseClick(ok ? dialog->BitBtnOk : dialog->BitBtnCancel, Qt::LeftButton);
        });
    }
    // The names in list order, which is how the tests see that an entry has moved.
    std::vector<std::string> Names(int group) const
    {
        std::vector<std::string> out;
        for (const CMangaPalette& e : palette->groups[static_cast<size_t>(group)])
            out.push_back(e.name);
        return out;
    }
    CMangaControl& Control() { return *services.control; }

    TFormColor* colour = nullptr;
    TFormPalette* palette = nullptr;
    // The texts the entry dialog held when it opened, from the latest AnswerDialog that ran.
    QString shownName, shownR, shownG, shownB;
};

TPaletteGroup Seven()
{
    TPaletteGroup group;
    // Only the red channel rises, by 0x11 an entry: e0 is 0xFF102030, e4 is 0xFF542030 and e6 is
    // 0xFF762030. Nothing carries into the alpha, and no two colours are equal, so a colour
    // identifies its entry.
    for (int i = 0; i < 7; ++i)
        group.push_back({ 0xFF102030u + static_cast<uint32_t>(i) * 0x00110000u, "e" + std::to_string(i) });
    return group;
}

TEST_F(FormPaletteTest, FilesAreReadAtCreationAndWrittenOrRemovedAtClose)
{
    const std::string folder = main->settingsFolder;
    ASSERT_FALSE(folder.empty());
    std::filesystem::create_directories(folder);
    // File names are appended to the folder as they are, so settingsFolder has to end in a
    // separator. Binary mode keeps the bytes exact for the comparisons after saving.
    const auto put = [&](const std::string& name, const std::string& text) {
        std::ofstream(folder + name, std::ios::binary) << text;
    };
    put("palette.xml", "<Palette><Color r=\"255\" g=\"0\" b=\"0\" name=\"Red\" /></Palette>");
    put("paletteB.xml", "<Palette><Color r=\"1\" g=\"2\" b=\"3\" /></Palette>");
    const std::string damaged = "<Palette><Color r=\"1\"";
    put("paletteC.xml", damaged);
    const std::string foreign = "<Brushes />";
    put("paletteD.xml", foreign);
    // Group 0's file has no letter; groups 1 to 5 take A to E. So B, C and D below are groups 2, 3
    // and 4.
    EXPECT_EQ(palette->PaletteFileName(0), folder + "palette.xml");
    EXPECT_EQ(palette->PaletteFileName(5), folder + "paletteE.xml");

    // The fixture's palette was created before these files were written, so a second one is made
    // to read them.
    TFormPalette next(*main);
    next.FormCreate(main->config);
    ASSERT_EQ(next.groups[0].size(), 1u);
    EXPECT_EQ(next.groups[0][0].color, 0xFFFF0000u);
    // The entry in this file has no name attribute and is still read.
    EXPECT_EQ(next.groups[2].size(), 1u);
    // Both kinds of bad file are flagged: XML that breaks off, and whole XML with another root
    // element.
    EXPECT_TRUE(next.unreadable[3]);
    EXPECT_TRUE(next.unreadable[4]);

    // Group B emptied, group A given an entry, C and D touched: only the
    // files the program read or made change.
    next.groups[2].clear();
    // Group A had no file, so this entry has to create one.
    next.groups[1].push_back({ 0xFF808080u, "NONAME" });
    next.groups[3].push_back({ 0xFF000000u, "lost" });
    next.groups[4].clear();
    palette->groups = {};
    // One flag for each of the six groups. As C and D show below, a flagged group's file is
    // neither rewritten nor removed, so a save by the fixture's own palette would leave the folder
    // alone too.
    palette->unreadable = { true, true, true, true, true, true };
    next.SaveSettings(main->config);
    EXPECT_FALSE(std::filesystem::exists(folder + "paletteB.xml"));
    EXPECT_NE(test::ScratchFolder::Slurp(folder + "paletteA.xml")
                  .find("<Color r=\"128\" g=\"128\" b=\"128\" name=\"NONAME\" />"),
        std::string::npos);
    // Group C holds an entry and D is empty, yet both files keep their exact bytes: the flag
    // outweighs what the group holds.
    EXPECT_EQ(test::ScratchFolder::Slurp(folder + "paletteC.xml"), damaged);
    EXPECT_EQ(test::ScratchFolder::Slurp(folder + "paletteD.xml"), foreign);
    EXPECT_NE(test::ScratchFolder::Slurp(folder + "palette.xml").find("name=\"Red\""), std::string::npos);
    int32_t height = 0;
    // The same save also stores the window's size. Only the presence of the key is checked, not
    // its value.
    EXPECT_TRUE(main->config.GetInt("PaletteWindow", "Height", height));
}

TEST_F(FormPaletteTest, RightClickTakesTheBackgroundAndARightDragMovesAnEntry)
{
    Fill(1, Seven());
    const uint32_t fore = Control().GetForeColor();
    // The drag ends on the swatch where it began, so it counts as a click: the background is
    // taken, the order stays and nothing is selected.
    Click(palette, Swatch(4), Qt::RightButton, { Swatch(4) });
    EXPECT_EQ(Control().GetBackColor(), palette->groups[1][4].color);
    EXPECT_EQ(Control().GetForeColor(), fore);
    EXPECT_EQ(Names(1), (std::vector<std::string> { "e0", "e1", "e2", "e3", "e4", "e5", "e6" }));
    EXPECT_FALSE(palette->view.HasSelection());
    // The list's first entry as much as any other.
    Click(palette, Swatch(0), Qt::RightButton, { Swatch(0) });
    EXPECT_EQ(Control().GetBackColor(), palette->groups[1][0].color);
    // Shows that the check before it could not have passed on the colour left by the click on
    // entry 4.
    EXPECT_NE(palette->groups[1][0].color, palette->groups[1][4].color);

    // Read before the drag, because the move changes which entry is at index 5.
    const uint32_t five = palette->groups[1][5].color;
    // e5 is taken out and put in at index 2, so e2, e3 and e4 each move one place on. Unlike the
    // plain right click, the move sets the foreground, and the selection goes with the entry to
    // its new index.
    Click(palette, Swatch(5), Qt::RightButton, { Swatch(3), Swatch(2) });
    EXPECT_EQ(Names(1), (std::vector<std::string> { "e0", "e1", "e5", "e2", "e3", "e4", "e6" }));
    EXPECT_EQ(Control().GetForeColor(), five);
    EXPECT_EQ(palette->view.selected, 2);
    EXPECT_EQ(palette->LabelName->text(), "e5");
    EXPECT_EQ(colour->LabelRGB->text(), '#' + TFormColor::ColorToHexText(five));
}

TEST_F(FormPaletteTest, TheClickedOfTwoEqualEntriesIsSelectedUntilTheForegroundChanges)
{
    // Two entries of one colour, so the colour alone cannot tell which of them was clicked.
    Fill(0, { { 0xFF00FF00u, "first" }, { 0xFF00FF00u, "second" } });
    Fill(2, { { 0xFF0000FFu, "blue" } });
    // The second Fill left group 2 current, so group 0 is chosen again before the click.
    palette->ComboBox->setCurrentIndex(0);
    palette->ComboBoxSelect(0);
    Click(palette, Swatch(1), Qt::LeftButton);
    EXPECT_EQ(palette->view.selected, 1);
    EXPECT_EQ(palette->LabelName->text(), "second");
    EXPECT_EQ(Control().GetForeColor(), 0xFF00FF00u);
    // Back and forth between groups: the first of the colour.
    palette->ComboBoxSelect(2);
    // The foreground is still green and group 2 has only blue, so nothing matches. On the way back
    // the entry is looked up by colour, which finds index 0 and not the clicked index 1.
    EXPECT_EQ(palette->view.selected, -1);
    palette->ComboBoxSelect(0);
    EXPECT_EQ(palette->view.selected, 0);
    EXPECT_EQ(palette->LabelName->text(), "first");
}

TEST_F(FormPaletteTest, AddEditAndDelete)
{
    Fill(3, {});
    Control().SetForeColor(0xFF123456u);
    // SetForeColor is followed by the notice by hand, since the panels follow the notice.
    emit services.notices.colourChanged();
    // Red typed as 300 keeps 44; a green that is no number stops there.
    AnswerDialog("Mine", "300", "x", "9");
    QTest::mouseClick(palette->SpeedButtonAdd, Qt::LeftButton);
    EXPECT_EQ(shownName, "NONAME");
    // Each box shows its own channel of 0x123456.
    EXPECT_EQ(shownR, "18");
    EXPECT_EQ(shownG, "52");
    EXPECT_EQ(shownB, "86");
    ASSERT_EQ(palette->groups[3].size(), 1u);
    // 300 less 256 is 44, or 0x2C. The green text ends the reading, so the valid 9 for blue is not
    // used either, and 0x34 and 0x56 stay from the foreground.
    EXPECT_EQ(palette->groups[3][0].color, 0xFF2C3456u);
    EXPECT_EQ(palette->groups[3][0].name, "Mine");
    // Adding also makes the new entry's colour the foreground, which is why the entry is then the
    // selected one.
    EXPECT_EQ(Control().GetForeColor(), 0xFF2C3456u);
    EXPECT_EQ(palette->view.selected, 0);
    EXPECT_TRUE(palette->SpeedButtonDelete->isEnabled());

    // Cancel adds nothing; a double click on the swatch edits it, the
    // foreground unchanged.
    AnswerDialog("no", "1", "1", "1", false);
    QTest::mouseClick(palette->SpeedButtonAdd, Qt::LeftButton);
    EXPECT_EQ(palette->groups[3].size(), 1u);
    Send(palette,
        QMouseEvent(QEvent::MouseMove, Swatch(0), palette->mapToGlobal(Swatch(0)), Qt::NoButton, Qt::NoButton, {}));
    EXPECT_EQ(palette->StatusBar->currentMessage(), "Mine");
    // The 100 ms check keeps the mark while the pointer is over the grid.
    QCursor::setPos(palette->mapToGlobal(Swatch(0)));
    emit services.requests.pointerLeaveCheck();
    EXPECT_EQ(palette->view.hover, 0);
    AnswerDialog("Edited", "1", "2", "3");
    Send(palette,
        QMouseEvent(QEvent::MouseButtonDblClick, Swatch(0), palette->mapToGlobal(Swatch(0)), Qt::LeftButton,
            Qt::LeftButton, {}));
    EXPECT_EQ(shownName, "Mine");
    EXPECT_EQ(shownR, "44");
    EXPECT_EQ(shownG, "52");
    EXPECT_EQ(shownB, "86");
    EXPECT_EQ(palette->groups[3][0].color, 0xFF010203u);
    EXPECT_EQ(palette->groups[3][0].name, "Edited");
    EXPECT_EQ(Control().GetForeColor(), 0xFF2C3456u);

    // Once it has left, the mark and the status text go.
    QCursor::setPos(palette->mapToGlobal(QPoint(5, 5)));
    emit services.requests.pointerLeaveCheck();
    EXPECT_EQ(palette->view.hover, -1);
    EXPECT_EQ(palette->StatusBar->currentMessage(), "");

    // The entry is now 0x010203 while the foreground is still 0x2C3456, yet Delete removes it:
    // editing a colour does not lose the selection. With the group empty, the button goes grey and
    // the name is cleared.
    QTest::mouseClick(palette->SpeedButtonDelete, Qt::LeftButton);
    EXPECT_TRUE(palette->groups[3].empty());
    EXPECT_FALSE(palette->SpeedButtonDelete->isEnabled());
    EXPECT_EQ(palette->LabelName->text(), "");
}

// Another group picked from the list shows its own swatches on the screen
// at once, and the scroll bar its length: a long group scrolls, a short
// one does not.
TEST_F(FormPaletteTest, AGroupPickedFromTheListShowsItsSwatchesAndScrollsByItsLength)
{
    // A window 200 pixels wide has room for at most 14 columns, so 300 entries need at least 22
    // rows, or 308 pixels, far more than the window's height of 100.
    TPaletteGroup blues;
    for (int i = 0; i < 300; ++i)
        blues.push_back({ 0xFF1030D0u, "b" + std::to_string(i) });
    palette->groups[1] = Seven();
    palette->groups[2] = blues;
    palette->show();
    // Long, short, long: the scroll bar has to lose its range and get it back.
    for (const int group : { 2, 1, 2 }) {
        palette->ComboBox->setCurrentIndex(group);
        // Emitted by hand because setCurrentIndex does not do it. This tests the signal's
        // connection, which Fill goes round by calling the handler.
        emit palette->ComboBox->activated(group);
        QApplication::processEvents();
        const QPoint at = Swatch(3);
        // The alpha is forced to full because a picture of the screen need not carry one, while
        // the entries' colours do.
        EXPECT_EQ(test::OnTheScreen(palette).pixel(at) | 0xFF000000u, palette->groups[size_t(group)][3].color) << group;
        EXPECT_EQ(palette->ScrollBar->maximum() > 0, group == 2) << group;
    }
}

TEST_F(FormPaletteTest, TheForegroundBoxIsOutlinedAtItsPlace)
{
    palette->Repaint();
    const QImage shown = palette->grab().toImage();
    // The 18-pixel box at (44, 4): its black frame, the panel's ground
    // just outside.
    const int y = 4 + 9;
    // The box covers columns 44 to 61, so the frame is at 44 and 61, and 43 and 62 are the first
    // pixels outside. The checks at column 52 do the same for the top edge, at rows 4 and 3.
    EXPECT_EQ(shown.pixel(44, y), 0xFF000000u);
    EXPECT_EQ(shown.pixel(44 + 17, y), 0xFF000000u);
    EXPECT_NE(shown.pixel(43, y), 0xFF000000u);
    EXPECT_NE(shown.pixel(44 + 18, y), 0xFF000000u);
    EXPECT_EQ(shown.pixel(52, 4), 0xFF000000u);
    EXPECT_NE(shown.pixel(52, 3), 0xFF000000u);
}

TEST_F(FormPaletteTest, PlacedBelowTheColourPanelAndNamedByTheLabels)
{
    // The width is taken from the colour panel; the height stays as SetUp made it.
    palette->ResetPosition();
    EXPECT_EQ(palette->width(), colour->width());
    EXPECT_EQ(palette->height(), 100);
    // The frame's rectangle is used because x() and y() of a top-level window include its frame,
    // so the two windows meet edge to edge.
    const QRect panel = colour->frameGeometry();
    if (QGuiApplication::primaryScreen()->virtualGeometry().height() < 1000) {
        // A low screen: beside the colour panel, just above the status bar.
        EXPECT_EQ(palette->x(), panel.x() - palette->frameGeometry().width());
        EXPECT_EQ(palette->y(),
            main->ClampBelowMenu(
                main->y() + main->height() - palette->frameGeometry().height() - main->StatusBar->height() - 4));
    } else {
        EXPECT_EQ(palette->x(), panel.x());
        EXPECT_EQ(palette->y(), panel.y() + panel.height());
    }
    EXPECT_TRUE(palette->visibleFlag);

    main->groupLabels.palette[2] = "Skin";
    // A choice other than the first, to show that renaming the items keeps the current group.
    palette->ComboBox->setCurrentIndex(4);
    RunShellStep(*main, TShellStep::RefreshGroupNames);
    EXPECT_EQ(palette->ComboBox->itemText(0), "--");
    // Label 2 names item 2. The items without a label keep their defaults, such as "E" for group
    // 5.
    EXPECT_EQ(palette->ComboBox->itemText(2), "Skin");
    EXPECT_EQ(palette->ComboBox->itemText(5), "E");
    EXPECT_EQ(palette->ComboBox->currentIndex(), 4);
}

TEST_F(FormPaletteTest, KeysAndTheWheelReachThePageEvenFromTheGroupList)
{
    ASSERT_TRUE(NewDocumentWithPresets(services, 400, 300, 600, 2, -1));
    TMDIChild* window = ActiveDocumentWindow(*main);
    ASSERT_NE(window, nullptr);
    // A QComboBox would by itself use a typed letter to find an item and the wheel to change the
    // choice, so it is tested as well as the window.
    for (QWidget* target : { static_cast<QWidget*>(palette), static_cast<QWidget*>(palette->ComboBox) }) {
        Send(target, QKeyEvent(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier));
        EXPECT_TRUE(window->input.Keys().IsOnlyKeyDown(0x42)) << target->objectName().toStdString();
        Send(target, QKeyEvent(QEvent::KeyRelease, Qt::Key_B, Qt::NoModifier));
        EXPECT_TRUE(window->input.Keys().IsNoKeyDown());
        // Read anew for each target, as the first one's wheel turn has already changed the zoom.
        const double zoom = window->view.Info().Zoom();
        const int group = palette->ComboBox->currentIndex();
        Send(target,
            QWheelEvent(QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                Qt::NoModifier, Qt::NoScrollPhase, false));
        EXPECT_LT(window->view.Info().Zoom(), zoom) << target->objectName().toStdString();
        EXPECT_EQ(palette->ComboBox->currentIndex(), group) << "the wheel does not change the group";
    }
}

// As a user meets it: red picked in the colour panel and added; black
// picked; a click on the red swatch; a stroke.
TEST_F(FormPaletteTest, ARedSwatchDrawsARedStroke)
{
    // Queued before the menu item is triggered, so that the click on OK happens while the dialog
    // is open.
    QTimer::singleShot(0, [this] {
        auto* form = qobject_cast<TFormNew*>(main->FindForm("FormNew"));
        ASSERT_NE(form, nullptr);
        QTest::mouseClick(form->BitBtnOk, Qt::LeftButton);
    });
    // Stands in for opening the menu, which is when its items are brought up to date.
    emit main->mainMenu->Submenu("FileItem")->aboutToShow();
    main->mainMenu->Item("FileNewItem")->trigger();
    QApplication::processEvents();
    TMDIChild* window = ActiveDocumentWindow(*main);
    ASSERT_NE(window, nullptr);
    emit main->mainMenu->Submenu("ViewItem")->aboutToShow();
    main->mainMenu->Item("ViewZoom100Item")->trigger();
    QApplication::processEvents();

    // Red: the square's top-right corner.
    Click(colour, QPoint(52 + 100, 4 + 30), Qt::LeftButton, { QPoint(52 + 200, 4 - 20) });
    ASSERT_EQ(Control().GetForeColor(), 0xFFFF0000u);
    AnswerDialog("Red", "255", "0", "0");
    QTest::mouseClick(palette->SpeedButtonAdd, Qt::LeftButton);
    ASSERT_EQ(palette->groups[0].size(), 1u);
    EXPECT_EQ(palette->groups[0][0].color, 0xFFFF0000u);
    // Black: the bottom-left corner.
    Click(colour, QPoint(52 + 60, 4 + 60), Qt::LeftButton, { QPoint(52 - 30, 4 + 200) });
    ASSERT_EQ(Control().GetForeColor(), 0xFF000000u);
    // Group 0 holds only red, so black matches nothing. The click that follows therefore has to
    // bring back both the selection and the colour.
    EXPECT_EQ(palette->view.selected, -1);
    Click(palette, Swatch(0), Qt::LeftButton);
    EXPECT_EQ(Control().GetForeColor(), 0xFFFF0000u);
    EXPECT_EQ(colour->LabelRGB->text(), "#FF0000");

    QWidget* canvas = window->Canvas;
    const QPoint c = canvas->rect().center();
    std::vector<QPoint> path;
    // Starts at 1 because Click puts in the first point itself; the path runs from 100 pixels left
    // of the centre to 100 right of it.
    for (int i = 1; i <= 10; ++i)
        path.push_back(c + QPoint(-100 + 20 * i, (i % 3) * 4));
    Click(canvas, c + QPoint(-100, 0), Qt::LeftButton, path);
    ASSERT_EQ(window->undo.GetCount(), 1);
    // The whole drag is one undo step, and its rectangle limits the pixels to be searched.
    const NRECT area = window->undo.PeekUndo()->rect;
    int red = 0, other = 0;
    const CMangaLayer* layer = window->engine->GetActiveLayer();
    // Fully transparent pixels are skipped. The rest are compared without their alpha, so the
    // stroke's soft edges count as red too.
    for (int32_t y = area.y; y < area.y + area.height; ++y)
        for (int32_t x = area.x; x < area.x + area.width; ++x)
            if (const uint32_t p = layer->pixels32.GetPixel(x, y); p >> 24)
                ((p & 0xFFFFFFu) == 0xFF0000u ? red : other)++;
    EXPECT_GT(red, 200);
    EXPECT_EQ(other, 0);
    // Pictures are saved only when the variable is set. It must name a folder that exists, since
    // saving does not create one.
    if (const char* shots = std::getenv("PW_TEST_SHOTS")) {
        palette->grab().save(QString::fromUtf8(shots) + "/palette-window.png");
        colour->grab().save(QString::fromUtf8(shots) + "/palette-road-colour.png");
        canvas->grab().save(QString::fromUtf8(shots) + "/palette-road-stroke.png");
    }
}

} // namespace
} // namespace kiln
