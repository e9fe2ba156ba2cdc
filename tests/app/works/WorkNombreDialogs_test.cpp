// The work's page-number dialogs through the main window: "页码设置(&O)..."
// and "调整单个页面的位置(&A)..." writing live into the work and the open
// page, put back on Cancel and written to the work file on OK; and the page
// preview popup of the work tab's list on the platform's clock.
#include "app/works/TFormNombreAdjust.h"
#include "app/works/TFormPagePreview.h"
#include "app/works/TFormProjectExport.h"
#include "dialogs/TImageBox.h"
#include "image/CFontList.h"

#include "app/WorkTabFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

namespace kiln {
namespace {

// Each text goes through three readings: the size, the edge as an integer and the edge as a real.
// The size is ranged as typed, 1 to 1000, so 0.99 and 1000.5 fail. The real edge is ranged after
// truncation, 0 to 256, so 256.9 passes as 256 and -0.99 as 0, while 257 and -1 fail.
TEST(NombreTextTest, OnlyNumbersAWorkFileHoldsCount)
{
    // Expected return values: size for NombreSizeFromText, edgeInt and edgeReal for
    // NombreEdgeFromText with its flag false and true. "10.5" tells the last two apart, as it is
    // no integer but a usable real.
    struct Case {
        const char* text;
        bool size;
        bool edgeInt;
        bool edgeReal;
    };
    const Case cases[] = {
        { "10", true, true, true },
        { " 12 ", true, true, true },
        { "10.5", true, false, true },
        { "abc", false, false, false },
        { "", false, true, true }, // the empty text reads as 0: too small a size, no edge
        { "nan", false, false, false },
        { "inf", false, false, false },
        { "-inf", false, false, false },
        { "1e308", false, false, false },
        { "2000", false, false, false },
        { "0.5", false, false, true },
        { "256", true, true, true },
        { "257", true, false, false },
        { "-1", false, false, false },
        // The ends of each range count, a hair past them does not.
        { "1", true, true, true },
        { "0.99", false, false, true },
        { "1000", true, false, false },
        { "1000.5", false, false, false },
        { "256.9", true, false, true },
        { "-0.99", false, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // -7 lies outside both accepted ranges, so finding it afterwards proves that a refused
        // text stored nothing.
        double size = -7.0;
        int32_t edge = -7;
        EXPECT_EQ(NombreSizeFromText(QString::fromLatin1(c.text), size), c.size);
        if (!c.size) {
            EXPECT_EQ(size, -7.0) << "left alone";
        }
        EXPECT_EQ(NombreEdgeFromText(QString::fromLatin1(c.text), false, edge), c.edgeInt);
        // The integer reading may have stored a value, as "10" does, so the marker is set again
        // before the real reading is checked for leaving it alone.
        edge = -7;
        EXPECT_EQ(NombreEdgeFromText(QString::fromLatin1(c.text), true, edge), c.edgeReal);
        if (!c.edgeReal) {
            EXPECT_EQ(edge, -7) << "left alone";
        }
    }
    int32_t edge = 0;
    ASSERT_TRUE(NombreEdgeFromText(QStringLiteral("7.9"), true, edge));
    EXPECT_EQ(edge, 7) << "truncated";
}

// Both dialogs are driven against a work open in the main window. Settings() and the tests' own
// lambdas look at the work while a dialog is still up, which is how live writing is told from
// writing at OK.
class NombreDialogTest : public PageNumberTest {
protected:
    // The base fixture comes first because main is used right after it. The forms have to be
    // created before FindForm can return them, and a failed cast shows as a null pointer here
    // rather than as a crash in a test.
    void SetUp() override
    {
        PageNumberTest::SetUp();
        // Two installed faces, so a choice shows.
        main->fonts.AddFont("DejaVu Sans", TFontFace { "DejaVu Sans", 0 });
        main->fonts.AddFont("DejaVu Sans Mono", TFontFace { "DejaVu Sans Mono", 0 });
        test::CreateForms(*main, { "FormProjectExport", "FormNombreAdjust" });
        settings = qobject_cast<TFormProjectExport*>(main->FindForm("FormProjectExport"));
        offsets = qobject_cast<TFormNombreAdjust*>(main->FindForm("FormNombreAdjust"));
        ASSERT_NE(settings, nullptr);
        ASSERT_NE(offsets, nullptr);
    }
    // The numbered page, its work set apart from the dialog's defaults.
    TMDIChild* Page()
    {
        TMDIChild* window = OpenNumberedPage();
        // A reference into the open work, so the assignments below change the work itself. They
        // bypass the dialog and the work file, which is why the open page has to be refreshed by
        // hand at the end.
        CMangaNombreInfo& info = layers->project.nombreInfo;
        info.nombreFont = "DejaVu Sans";
        info.nombreSize = 12.0;
        info.nombreAdjustX = 2;
        info.nombreAdjustY = -3;
        info.nombreEdgeEnabled = false;
        info.nombreEdgePixel = 4;
        // Index 2 is the page whose own offsets the single-page dialog test reads through
        // pages[2], so the two must stay in step.
        layers->project.selected = 2;
        if (window)
            layers->RefreshWindowPageNumbers(*window);
        return window;
    }
    // Opens the settings from the work tab's menu; fill runs in the shown
    // dialog, which then closes with OK or Cancel.
    void Settings(std::function<void(TFormProjectExport&)> fill, bool ok)
    {
        // The answer is armed before the command is picked, since fill has to run while the dialog
        // is showing. The menu's aboutToShow is emitted by hand, before the item's enabled state
        // is checked.
        Answer<TFormProjectExport>("FormProjectExport", fill, ok);
        emit layers->ManageItem->aboutToShow();
        ASSERT_TRUE(layers->ManageExportOptionItem->isEnabled());
        Pick("ManageExportOptionItem", "ManageItem");
    }
    // The face's index in the installed list.
    int Face(const char* name) const
    {
        // -1 stays in place when the face is missing, and the expectation reports it. Tests use
        // the result as an index into ComboBoxFont, so the combo must list the faces in the same
        // order as main->fonts.
        int32_t index = -1;
        EXPECT_TRUE(main->fonts.Find(name, index));
        return index;
    }
    std::string FileText() const { return test::ScratchFolder::Slurp(layers->project.path); }
    static void TypeInto(QWidget* edit, const char* text)
    {
        // Selecting everything makes the first key replace the old text. The keys arrive one by
        // one, so live handlers see each prefix: "22" is read as "2" first, and "2.5" passes
        // through "2" and "2.".
        if (auto* line = qobject_cast<QLineEdit*>(edit))
            line->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(text));
    }

    TFormProjectExport* settings = nullptr;
    TFormNombreAdjust* offsets = nullptr;
};

TEST_F(NombreDialogTest, TheDialogOpensWithTheWorksSettings)
{
    ASSERT_NE(Page(), nullptr);
    // These three differ from what Page() sets, so the dialog has to read the work at opening and
    // cannot pass with values from an earlier state. 14.9 also shows that the size is cut to 14,
    // not rounded to 15.
    layers->project.nombreInfo.nombreFont = "DejaVu Sans Mono";
    layers->project.nombreInfo.nombreSize = 14.9;
    layers->project.nombreInfo.nombreEdgeEnabled = true;
    Settings(
        [](TFormProjectExport& form) {
            EXPECT_EQ(form.windowTitle().toStdString(), "页码设置 (作品)");
            EXPECT_EQ(form.ComboBoxAlign->currentIndex(), 1);
            EXPECT_EQ(form.ComboBoxFont->currentText().toStdString(), "DejaVu Sans Mono");
            EXPECT_GE(form.ComboBoxFont->count(), 2);
            EXPECT_EQ(form.ComboBoxPt->currentText(), QStringLiteral("14")) << "truncated";
            EXPECT_TRUE(form.CheckBoxEdge->isChecked());
            EXPECT_TRUE(form.ComboBoxEdge->isEnabled());
            EXPECT_EQ(form.ComboBoxEdge->currentText(), QStringLiteral("4"));
            EXPECT_EQ(form.UpDownInside->value(), 2);
            EXPECT_EQ(form.UpDownUpper->value(), -3);
            EXPECT_TRUE(form.UpDownInside->isEnabled());
            // The preview: mid-grey with the digits in black ink and the
            // white edge round them.
            const CImageView& preview = form.Preview();
            // Only exact colours are counted. Pixels blended at the rim of a digit fall into none
            // of the three sums, so the limits below are loose lower bounds and not exact areas.
            int grey = 0, black = 0, white = 0;
            for (int32_t y = 0; y < preview.height; ++y)
                for (int32_t x = 0; x < preview.width; ++x) {
                    const uint32_t p = preview.GetPixel(x, y);
                    grey += p == 0xFF808080u;
                    black += p == 0xFF000000u;
                    white += p == 0xFFFFFFFFu;
                }
            EXPECT_GT(grey, preview.width * preview.height / 2);
            EXPECT_GT(black, 20);
            EXPECT_GT(white, 20);
            test::MenuRoadSuite::SaveScreenshot(form.grab().toImage(), "page_number_settings");
        },
        false);
}

TEST_F(NombreDialogTest, HiddenDisablesTheOffsetsAndWritesAtOnceAndCancelPutsItBack)
{
    TMDIChild* window = Page();
    ASSERT_NE(window, nullptr);
    // Taken before the dialog opens, and checked against (-1, -1) so that the later comparisons
    // start from a real place on the page.
    const QPoint outside = NumberAt(*window);
    ASSERT_NE(outside, QPoint(-1, -1));
    const std::string before = FileText();
    QPoint hidden;
    Settings(
        [&](TFormProjectExport& form) {
            form.ComboBoxAlign->setCurrentIndex(3);
            // QComboBox emits activated for a user's choice but not for setCurrentIndex, so the
            // signal is sent by hand to run the handler that a click would.
            emit form.ComboBoxAlign->activated(3);
            EXPECT_FALSE(form.UpDownInside->isEnabled());
            EXPECT_FALSE(form.UpDownUpper->isEnabled());
            EXPECT_FALSE(form.LabelInside->isEnabled());
            EXPECT_EQ(layers->project.nombreInfo.nombrePos, 3);
            // Has to be read inside the dialog: once Settings() returns, Cancel has already put
            // the number back.
            hidden = NumberAt(*window);
        },
        false);
    EXPECT_NE(hidden, outside) << "the open page showed the hidden place at once";
    EXPECT_EQ(layers->project.nombreInfo.nombrePos, 1);
    EXPECT_EQ(NumberAt(*window), outside);
    EXPECT_EQ(FileText(), before) << "Cancel writes nothing";
}

// The controls are read in a fixed order with the size ahead of the edge width, and a bad size
// ends the reading there. Position, offsets, face and the edge switch are still stored, while the
// size stays 12 and the edge width stays 4.
TEST_F(NombreDialogTest, ASizeThatIsNoNumberKeepsSizeAndEdgeWhileTheRestIsWritten)
{
    ASSERT_NE(Page(), nullptr);
    // A reference and not a copy, so the same name shows the live values inside the dialog and the
    // final ones after it.
    const CMangaNombreInfo& info = layers->project.nombreInfo;
    for (const char* size : { "abc", "nan", "inf" }) {
        SCOPED_TRACE(size);
        Settings(
            [&](TFormProjectExport& form) {
                TypeInto(form.ComboBoxPt->lineEdit(), size);
                // 6 is a usable edge on its own. It is there to show that the width is not reached
                // after a bad size, so 4 must survive.
                form.ComboBoxEdge->setEditText(QStringLiteral("6"));
                // click() toggles, so the edge has to be off when the dialog opens. That is why
                // the end of each round switches it off again in the work.
                form.CheckBoxEdge->click();
                form.ComboBoxFont->setCurrentIndex(Face("DejaVu Sans Mono"));
                emit form.ComboBoxFont->activated(form.ComboBoxFont->currentIndex());
                form.ComboBoxAlign->setCurrentIndex(2);
                emit form.ComboBoxAlign->activated(2);
                TypeInto(form.EditInsideMm, "7");
                EXPECT_EQ(info.nombrePos, 2);
                EXPECT_EQ(info.nombreAdjustX, 7);
                EXPECT_EQ(info.nombreFont, "DejaVu Sans Mono");
                EXPECT_TRUE(info.nombreEdgeEnabled);
                EXPECT_DOUBLE_EQ(info.nombreSize, 12.0);
                EXPECT_EQ(info.nombreEdgePixel, 4) << "the step ended at the size";
            },
            true);
        // OK reads the controls again, with the same stop.
        EXPECT_EQ(info.nombrePos, 2);
        EXPECT_EQ(info.nombreAdjustX, 7);
        EXPECT_EQ(info.nombreAdjustY, -3);
        EXPECT_EQ(info.nombreFont, "DejaVu Sans Mono");
        EXPECT_TRUE(info.nombreEdgeEnabled);
        EXPECT_DOUBLE_EQ(info.nombreSize, 12.0);
        EXPECT_EQ(info.nombreEdgePixel, 4);
        // A second project loaded from the work file shows that OK wrote to disk and did not just
        // leave the values in memory. Load needs the changed flag as an argument, but its result
        // does not matter here.
        CMangaViewProject read;
        bool changed = false;
        ASSERT_TRUE(read.Load(layers->project.path, changed));
        EXPECT_EQ(read.nombreInfo.nombrePos, 2);
        EXPECT_EQ(read.nombreInfo.nombreAdjustX, 7);
        EXPECT_DOUBLE_EQ(read.nombreInfo.nombreSize, 12.0);
        EXPECT_EQ(read.nombreInfo.nombreEdgePixel, 4);
        // Back to a state the next round changes again.
        layers->project.nombreInfo.nombreEdgeEnabled = false;
        // Face and inside offset go back to Page()'s values, so the next round's expectations
        // cannot be met by what this round left. The position is not reset and is already 2 from
        // the second round on.
        layers->project.nombreInfo.nombreFont = "DejaVu Sans";
        layers->project.nombreInfo.nombreAdjustX = 2;
    }
    // A good size takes the edge along; at OK the edge may be a real.
    Settings(
        [&](TFormProjectExport& form) {
            form.CheckBoxEdge->click();
            TypeInto(form.ComboBoxEdge->lineEdit(), "5");
            // The live size passes through "1", itself a valid size, before it reaches 18.
            TypeInto(form.ComboBoxPt->lineEdit(), "18");
            EXPECT_DOUBLE_EQ(info.nombreSize, 18.0);
            EXPECT_EQ(info.nombreEdgePixel, 5);
            TypeInto(form.ComboBoxEdge->lineEdit(), "2.5");
            EXPECT_EQ(info.nombreEdgePixel, 2) << "live, \"2\" was the last integer";
        },
        true);
    // 2.5 truncates to 2 as well, so this result alone cannot show whether OK read a real or kept
    // the live value. The ".5" case below separates the two.
    EXPECT_EQ(info.nombreEdgePixel, 2);
    // A real the live reading never took, with no digit before its point,
    // still counts at OK.
    Settings(
        [&](TFormProjectExport& form) {
            TypeInto(form.ComboBoxEdge->lineEdit(), ".5");
            EXPECT_EQ(info.nombreEdgePixel, 2) << "live, no integer yet";
        },
        true);
    // OK reads ".5" as the real 0.5 and truncates it to 0, replacing the 2 that live typing had
    // left.
    EXPECT_EQ(info.nombreEdgePixel, 0);
}

TEST_F(NombreDialogTest, AFaceNotInstalledOpensWithTheFirstWhichOkStores)
{
    ASSERT_NE(Page(), nullptr);
    layers->project.nombreInfo.nombreFont = "No Such Face";
    std::string first;
    Settings(
        [&](TFormProjectExport& form) {
            EXPECT_EQ(form.ComboBoxFont->currentIndex(), 0);
            // The name is taken from the combo because the test does not fix which face stands at
            // index 0.
            first = form.ComboBoxFont->currentText().toStdString();
        },
        true);
    EXPECT_EQ(layers->project.nombreInfo.nombreFont, first);

    // The next opening keeps the last choice for a face it does not know.
    Settings(
        [this](TFormProjectExport& form) {
            form.ComboBoxFont->setCurrentIndex(Face("DejaVu Sans Mono"));
            emit form.ComboBoxFont->activated(form.ComboBoxFont->currentIndex());
        },
        true);
    // The unknown name is put back straight into the work. The same form object is used for each
    // opening, so its combo still holds the face chosen last time, and OK then stores that one.
    layers->project.nombreInfo.nombreFont = "No Such Face";
    Settings([&](TFormProjectExport& form) { EXPECT_EQ(form.ComboBoxFont->currentIndex(), Face("DejaVu Sans Mono")); },
        true);
    EXPECT_EQ(layers->project.nombreInfo.nombreFont, "DejaVu Sans Mono");
    CMangaViewProject read;
    bool changed = false;
    ASSERT_TRUE(read.Load(layers->project.path, changed));
    EXPECT_EQ(read.nombreInfo.nombreFont, "DejaVu Sans Mono");
}

TEST_F(NombreDialogTest, CancelAfterChangesRestoresAllSevenSettingsAndTheNumber)
{
    TMDIChild* window = Page();
    ASSERT_NE(window, nullptr);
    // A copy, unlike the references elsewhere: the dialog changes the work's own settings, and
    // this has to keep the old values for the comparison after Cancel.
    const CMangaNombreInfo before = layers->project.nombreInfo;
    const QPoint shown = NumberAt(*window);
    const COverlayImage* number = window->engine->GetSidePageImage(0);
    ASSERT_NE(number, nullptr);
    // The width is kept as a number and the image is fetched anew for each later check, so nothing
    // depends on the old image pointer outliving a redraw.
    const int32_t width = number->Image().Width();
    int32_t changedWidth = 0;
    QPoint moved;
    Settings(
        [&](TFormProjectExport& form) {
            form.ComboBoxAlign->setCurrentIndex(0);
            emit form.ComboBoxAlign->activated(0);
            form.ComboBoxFont->setCurrentIndex(Face("DejaVu Sans Mono"));
            emit form.ComboBoxFont->activated(form.ComboBoxFont->currentIndex());
            form.CheckBoxEdge->click();
            TypeInto(form.ComboBoxEdge->lineEdit(), "8");
            // Size 22 against 12, together with an edge of 8 and the other face, makes the
            // number's image wider, which the comparison after the dialog relies on.
            TypeInto(form.ComboBoxPt->lineEdit(), "22");
            TypeInto(form.EditInsideMm, "9");
            TypeInto(form.EditUpperMm, "11");
            const CMangaNombreInfo& live = layers->project.nombreInfo;
            EXPECT_EQ(live.nombrePos, 0);
            EXPECT_EQ(live.nombreFont, "DejaVu Sans Mono");
            EXPECT_TRUE(live.nombreEdgeEnabled);
            EXPECT_EQ(live.nombreEdgePixel, 8);
            EXPECT_DOUBLE_EQ(live.nombreSize, 22.0);
            EXPECT_EQ(live.nombreAdjustX, 9);
            EXPECT_EQ(live.nombreAdjustY, 11);
            moved = NumberAt(*window);
            changedWidth = window->engine->GetSidePageImage(0)->Image().Width();
        },
        false);
    EXPECT_NE(moved, shown);
    EXPECT_GT(changedWidth, width) << "the larger size showed at once";
    ExpectSameNombre(layers->project.nombreInfo, before, "after Cancel");
    EXPECT_EQ(NumberAt(*window), shown);
    EXPECT_EQ(window->engine->GetSidePageImage(0)->Image().Width(), width);
}

TEST_F(NombreDialogTest, OffsetsOfOnePageLiveCancelledAndWritten)
{
    TMDIChild* window = Page();
    ASSERT_NE(window, nullptr);
    // Refers into the work's page list, so it holds only while no page is added or removed. It
    // must be the selected page, since that is the one the dialog edits.
    CMangaPage& page = layers->project.pages[2];
    // A value other than 0 shows that the dialog opens with the page's own offset, and that Cancel
    // restores it instead of clearing it.
    page.nombreAdjustX = 1;
    layers->RefreshWindowPageNumbers(*window);
    const QPoint shown = NumberAt(*window);
    const std::string before = FileText();
    // The counterpart of Settings() for the page menu: arm the answer, announce the menu, then
    // pick the command.
    const auto open = [this](std::function<void(TFormNombreAdjust&)> fill, bool ok) {
        Answer<TFormNombreAdjust>("FormNombreAdjust", fill, ok);
        emit layers->PageItem->aboutToShow();
        ASSERT_TRUE(layers->PageNombreAdjustItem->isEnabled());
        Pick("PageNombreAdjustItem", "PageItem");
    };
    QPoint moved;
    open(
        [&](TFormNombreAdjust& form) {
            EXPECT_EQ(form.windowTitle().toStdString(), "调整页码位置 (修正页面)");
            EXPECT_EQ(form.UpDownInside->value(), 1);
            EXPECT_EQ(form.UpDownUpper->value(), 0);
            TypeInto(form.EditInsideMm, "6");
            TypeInto(form.EditUpperMm, "-4");
            EXPECT_EQ(page.nombreAdjustX, 6);
            EXPECT_EQ(page.nombreAdjustY, -4);
            moved = NumberAt(*window);
        },
        false);
    EXPECT_NE(moved.x(), shown.x());
    EXPECT_NE(moved.y(), shown.y());
    EXPECT_EQ(page.nombreAdjustX, 1);
    EXPECT_EQ(page.nombreAdjustY, 0);
    EXPECT_EQ(NumberAt(*window), shown);
    EXPECT_EQ(FileText(), before);

    open(
        [&](TFormNombreAdjust& form) {
            form.UpDownUpper->setValue(5);
            // Four pixels in from the top right corner lies on the spin box's up arrow. The click
            // takes 5 to 6, and its release is what writes the value to the page.
            QTest::mouseClick(form.UpDownUpper, Qt::LeftButton, {}, QPoint(form.UpDownUpper->width() - 4, 4));
            EXPECT_EQ(page.nombreAdjustY, 6) << "the arrow's step, written on release";
        },
        true);
    EXPECT_EQ(page.nombreAdjustY, 6);
    CMangaViewProject read;
    bool changed = false;
    ASSERT_TRUE(read.Load(layers->project.path, changed));
    // The inside offset of 1 was set in memory only, so finding it in the file shows that OK saves
    // the whole page entry and not just the offset changed in the dialog.
    EXPECT_EQ(read.pages[2].nombreAdjustX, 1);
    EXPECT_EQ(read.pages[2].nombreAdjustY, 6);
}

// "As a user sees it": 管理 > 页码设置(&O)..., "外侧" on a work whose numbers
// stand in the middle: the number moves at once to the frame's outer
// corner; Cancel: back in the middle.
TEST_F(NombreDialogTest, OutsideMovesTheNumberAtOnceAndCancelBringsItBack)
{
    TMDIChild* window = Page();
    ASSERT_NE(window, nullptr);
    layers->project.nombreInfo.nombrePos = 0;
    // With both offsets at 0, the two positions differ only sideways, which lets the test demand
    // an unchanged y.
    layers->project.nombreInfo.nombreAdjustX = 0;
    layers->project.nombreInfo.nombreAdjustY = 0;
    layers->RefreshWindowPageNumbers(*window);
    const QPoint middle = NumberAt(*window);
    QPoint outer;
    Settings(
        [&](TFormProjectExport& form) {
            form.ComboBoxAlign->setCurrentIndex(1);
            emit form.ComboBoxAlign->activated(1);
            outer = NumberAt(*window);
            SaveScreenshot(main->grab().toImage(), "page_number_outside");
        },
        false);
    // Page 3 is a left page: its outer edge is the left one.
    EXPECT_LT(outer.x(), middle.x());
    EXPECT_EQ(outer.y(), middle.y());
    EXPECT_EQ(NumberAt(*window), middle);
}

// The popup over the work tab's list, stepped by the test's clock.
class PagePreviewTest : public NombreDialogTest {
protected:
    // stepTicks is read after the base set-up, so a derived fixture must set it before calling
    // this method.
    void SetUp() override
    {
        NombreDialogTest::SetUp();
        test::CreateForms(*main, { "FormPagePreview" });
        popup = qobject_cast<TFormPagePreview*>(main->FindForm("FormPagePreview"));
        ASSERT_NE(popup, nullptr);
        // The test steps the ticks itself, unless it watches the popup on
        // its own timer.
        if (stepTicks)
            popup->Timer->stop();
    }
    // A work of four pages; page 1 has a document with a stored thumbnail.
    void OpenBook()
    {
        CMangaViewProject& work = OpenWork(4, 1);
        // The document must be on disk and named in the work before the thumbnails are loaded from
        // it. Pages 0, 2 and 3 stay without one, which the test of a page without a document
        // depends on.
        SavePage("0002.mdp", 300, 200, 350)->close();
        work.pages[1].filename = "0002.mdp";
        bool changed = false;
        work.LoadAllThumbnails(changed);
        work.preview = true;
        layers->FormResize();
        QApplication::processEvents();
    }
    // The pointer onto the page's picture in the list, as a hand moves it.
    void Hover(int index)
    {
        const QPoint p = OnPage(index);
        // The real cursor and the mouse event are given the same place, so code that asks for the
        // cursor position and code that handles the event agree.
        QCursor::setPos(client->mapToGlobal(p));
        Mouse(QEvent::MouseMove, p);
    }
    void Leave()
    {
        QCursor::setPos(layers->mapToGlobal(QPoint(-50, -50)));
        Mouse(QEvent::MouseMove, QPoint(-5, -5));
    }
    // Ticks of 200 ms; whether the popup shows after each.
    std::vector<bool> Ticks(int count)
    {
        std::vector<bool> shown;
        for (int i = 0; i < count; ++i) {
            // The clock moves before the handler runs, so each tick sees 200 ms more than the
            // last. Between calls it stands still, which makes Hover() and Leave() take no time.
            ticks += 200;
            popup->TimerTimer();
            shown.push_back(popup->isVisible());
        }
        return shown;
    }

    TFormPagePreview* popup = nullptr;
    bool stepTicks = true;
};

// The popup as the artist meets it: on the timer it was made with and the
// real clock, with nothing stepping it by hand.
class PagePreviewOnItsOwnTimerTest : public PagePreviewTest {
protected:
    void SetUp() override
    {
        // Has to come before the base set-up, which would otherwise stop the popup's timer.
        stepTicks = false;
        PagePreviewTest::SetUp();
    }
};

TEST_F(PagePreviewOnItsOwnTimerTest, ShowsThePageUnderTheRestingPointerAndHidesOnceItLeaves)
{
    OpenBook();
    Hover(1);
    ASSERT_EQ(layers->project.hover, 1);
    // Drops the test's clock. It advances only inside Ticks(), which this test does not call, so
    // the rest would never reach 300 ms.
    SetTickSource(nullptr);
    // Seconds of margin over the rest of 300 ms, for a loaded machine.
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup->isVisible(); }, 20000)) << "shown while the pointer rests";
    const CImage32& thumb = layers->project.pages[1].image;
    // An empty thumbnail would make the pixel comparison below meaningless, so its size is checked
    // first.
    ASSERT_GT(thumb.width, 0);
    EXPECT_EQ(popup->Picture().GetPixel(thumb.width / 3, thumb.height / 2),
        thumb.GetPixel(thumb.width / 3, thumb.height / 2));
    Leave();
    EXPECT_TRUE(QTest::qWaitFor([&] { return popup->isHidden(); }, 20000)) << "hidden after the pointer left";
}

TEST_F(PagePreviewTest, ShownAfterARestOfMoreThan300MsAndHiddenAbout500MsAfterLeaving)
{
    OpenBook();
    EXPECT_TRUE(popup->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(popup->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(popup->testAttribute(Qt::WA_ShowWithoutActivating));
    Hover(1);
    ASSERT_EQ(layers->project.hover, 1);
    // The first tick starts the rest; 200 ms later 200 ms have passed, at the
    // third tick 400.
    EXPECT_EQ(Ticks(3), (std::vector<bool> { false, false, true }));
    const CImage32& thumb = layers->project.pages[1].image;
    ASSERT_GT(thumb.width, 0);
    EXPECT_EQ(popup->width(), thumb.width);
    EXPECT_EQ(popup->height(), thumb.height);
    EXPECT_EQ(popup->Picture().GetPixel(thumb.width / 2, thumb.height / 2),
        thumb.GetPixel(thumb.width / 2, thumb.height / 2));
    const QRect frame = layers->frameGeometry();
    // The right end is passed as one past the last pixel, and QRect::right() is the last pixel
    // itself, hence the + 1. The function's own results are checked with plain numbers in the last
    // test of this group.
    EXPECT_EQ(popup->x(),
        PagePreviewLeft(frame.left(), frame.width(), thumb.width, layers->screen()->availableGeometry().right() + 1));
    EXPECT_EQ(popup->y(), frame.top());
    EXPECT_NE(QApplication::activeWindow(), popup) << "showing took no focus";

    Leave();
    // Counted from the last tick on the page, these come at 200, 400 and 600 ms. The first two are
    // within 500 ms, the third is past it.
    EXPECT_EQ(Ticks(3), (std::vector<bool> { true, true, false })) << "hidden once 500 ms passed";
}

TEST_F(PagePreviewTest, AShortRestAPageWithoutDocumentOrPreviewOffShowNothing)
{
    OpenBook();
    // 200 ms on the page, then off it before the next tick counts.
    Hover(1);
    // The first tick starts the rest and the second finds 200 ms, short of the 300 needed. The
    // four ticks after leaving show that the unfinished rest is dropped and not completed later.
    Ticks(2);
    Leave();
    EXPECT_EQ(Ticks(4), (std::vector<bool>(4, false)));

    Hover(2);
    // Shows that the page was really hovered, so the popup stays away for want of a document and
    // not because the pointer missed.
    ASSERT_EQ(layers->project.hover, 2);
    EXPECT_EQ(Ticks(6), (std::vector<bool>(6, false))) << "a page without a document";

    layers->project.preview = false;
    Hover(1);
    EXPECT_EQ(Ticks(6), (std::vector<bool>(6, false))) << "preview off";
}

TEST_F(PagePreviewTest, SwitchingToTheLayerTabHidesIt)
{
    OpenBook();
    Hover(1);
    ASSERT_EQ(Ticks(3).back(), true);
    layers->TabControl->setCurrentIndex(1);
    // The pointer has not moved off the page. The tab switch alone starts the same delay of 200,
    // 400 and 600 ms as leaving does.
    EXPECT_EQ(Ticks(3), (std::vector<bool> { true, true, false }));
}

TEST_F(PagePreviewTest, LeftOfThePanelWhereTheScreenEnds)
{
    struct Case {
        int32_t panelLeft, panelWidth, width, screenRight, left;
    };
    // The popup goes right of the panel if it ends within the screen: 700 + 200 + 100 = 1000 still
    // fits. One pixel more does not, so it goes to the left at 700 - 101 = 599.
    const Case cases[] = {
        { 100, 200, 120, 1000, 300 },
        { 700, 200, 100, 1000, 900 }, // ends exactly at the edge
        { 700, 200, 101, 1000, 599 },
        { -50, 200, 120, 1000, 150 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(PagePreviewLeft(c.panelLeft, c.panelWidth, c.width, c.screenRight), c.left) << c.width;

    OpenBook();
    const QRect screen = layers->screen()->availableGeometry();
    // Leaves 10 pixels between the panel and the right end of the screen, too few for the
    // thumbnail, so the popup has to go to the left.
    layers->move(screen.right() + 1 - layers->frameGeometry().width() - 10, screen.top() + 20);
    QApplication::processEvents();
    Hover(1);
    const int32_t w = layers->project.pages[1].image.width;
    // No tick has run since Hover(), so the position is already set when the pointer reaches the
    // page, before the popup shows.
    EXPECT_EQ(popup->x(), layers->frameGeometry().left() - w);
    EXPECT_EQ(popup->y(), layers->frameGeometry().top());
}

} // namespace
} // namespace kiln
