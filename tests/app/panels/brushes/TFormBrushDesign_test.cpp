// The brush designer on its own: what it loads and stores, the size steps,
// the pressure-curve box, the two sliders and the script it installs.
#include "app/panels/brushes/TFormBrushDesign.h"

#include "brush/CBrushInfo.h"
#include "platform/MessageBox.h"
#include "script/ScriptHost.h"

#include "app/FileDialogAnswer.h"
#include "app/ScreenShown.h"
#include "support/AnsweringBoxes.h"
#include "support/QtTestSuite.h"
#include "support/ScratchFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest/QTest>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

namespace kiln {
namespace {

// PW_TEST_DATA is a string macro supplied by the build. The slash at the end matters, as fixture
// names are appended without a separator.
const std::string kScripts = std::string(PW_TEST_DATA) + "/script/";

// Reads the bytes untranslated, so a copied script can be compared with its source exactly. A file
// that cannot be opened gives an empty string, not an error, so two missing files would compare
// equal.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each test gets a fresh designer without a parent, working on a script folder of its own. The
// tests call the form's handlers directly or send Qt events to its controls, then look at two
// places: form->brush, the working copy that changes at once, and Stored(), which shows what would
// reach the caller's brush.
class BrushDesignTest : public test::QtTestSuite {
protected:
    void SetUp() override
    {
        // The backend goes in before the form exists, so a box the form raises is answered by the
        // fixture and cannot leave the test waiting for a person.
        SetMessageBoxBackend(&boxes);
        form = std::make_unique<TFormBrushDesign>(nullptr, folder.Path());
    }
    void TearDown() override
    {
        // The form goes first, while its boxes can still be answered. The backend is then cleared
        // because it holds the address of a fixture member that is about to be destroyed.
        form.reset();
        SetMessageBoxBackend(nullptr);
    }
    // Sets size and R to the same value, the pair the designer is expected to keep equal. minR and
    // alpha are fractions of 1, which the sliders show as percentages: 0.25 reads as 25.
    static CBrushInfo Brush(uint8_t type, double size, double minR, double alpha)
    {
        CBrushInfo b;
        b.SetType(type);
        b.name = "ink";
        b.size = size;
        b.R = size;
        b.minR = minR;
        b.alpha = alpha;
        return b;
    }
    // Takes the item's index, not the type code: index 5 is type 13. QComboBox does not emit
    // activated for a choice made in code, so the select handler is called by hand.
    void SelectType(int32_t index)
    {
        form->ComboBoxType->setCurrentIndex(index);
        form->ComboBoxTypeSelect();
    }
    // Takes the target by value, so the caller's brush stays as it was and the result shows which
    // fields StoreBrush wrote and which it left. Calling it has an effect on disk: storing is the
    // moment an installed or offered script is copied into the script folder.
    CBrushInfo Stored(CBrushInfo target = CBrushInfo()) const
    {
        form->StoreBrush(target);
        return target;
    }
    // A copy of a fixture script in a folder of its own, outside the
    // script folder.
    std::string Outside(const std::string& fixture, const std::string& name)
    {
        // The content comes from the fixture and the name from the test, so one working script can
        // serve under several names.
        const std::string path = elsewhere.Put(name, ReadAll(kScripts + fixture));
        return path;
    }

    // Its path is handed to the form as the script folder, so a file found here was either put
    // there by the test or copied in by StoreBrush.
    test::ScratchFolder folder;
    test::ScratchFolder elsewhere;
    // Answers OK unless a test changes the answer, and keeps the texts asked along with the last
    // icon and buttons.
    test::AnsweringBoxes boxes { kResultOk };
    std::unique_ptr<TFormBrushDesign> form;
};

TEST_F(BrushDesignTest, LoadShowsTheBrushAndStoreWritesTheControlsBack)
{
    // Type 9 sits at index 3, so mixing up code and index would show. The two pressure flags are
    // set opposite to each other for the same reason: swapped boxes would fail.
    CBrushInfo source = Brush(9, 37.5, 0.25, 0.7);
    source.pressWidth = false;
    source.pressTrans = true;
    source.control = 2.5;
    form->LoadBrush(source);
    EXPECT_EQ(form->ComboBoxType->currentIndex(), 3);
    EXPECT_EQ(form->ComboBoxWidth->currentText(), QStringLiteral("37.5"));
    EXPECT_EQ(form->EditName->text(), QStringLiteral("ink"));
    EXPECT_DOUBLE_EQ(form->sliderMin.GetValue(0), 25);
    EXPECT_DOUBLE_EQ(form->sliderAlpha.GetValue(0), 70);
    EXPECT_FALSE(form->CheckBoxPressSize->isChecked());
    EXPECT_TRUE(form->CheckBoxPressTrans->isChecked());
    // The script button is off because type 9 is not 14, the one type that runs a script.
    EXPECT_FALSE(form->Button->isEnabled());
    EXPECT_EQ(form->LabelScript->text(), QString::fromUtf8("未加载脚本"));

    // Stored() starts from a default brush here, so the values below must have come through the
    // form and not from the source.
    const CBrushInfo stored = Stored();
    EXPECT_EQ(stored.type, 9);
    EXPECT_EQ(stored.name, "ink");
    EXPECT_DOUBLE_EQ(stored.size, 37.5);
    EXPECT_DOUBLE_EQ(stored.R, 37.5);
    EXPECT_DOUBLE_EQ(stored.minR, 0.25);
    EXPECT_DOUBLE_EQ(stored.alpha, 0.7);
    EXPECT_FALSE(stored.pressWidth);
    EXPECT_TRUE(stored.pressTrans);
    EXPECT_DOUBLE_EQ(stored.control, 2.5);
}

// Every control stands where the artist knows it, in a dialog of fixed
// size: one left at a new widget's corner would cover the name box.
TEST_F(BrushDesignTest, EachControlStandsInItsPlace)
{
    EXPECT_EQ(form->size(), QSize(408, 374));
    EXPECT_EQ(form->font().pixelSize(), 12);
    // The names are Qt object names looked up with findChild, so renaming a control's object
    // breaks this table even if the member keeps its name.
    const struct {
        const char* name;
        QRect place;
    } placed[] = {
        { "EditName", QRect(64, 13, 233, 20) },
        { "ComboBoxType", QRect(64, 39, 133, 20) },
        { "ComboBoxWidth", QRect(64, 68, 57, 20) },
        { "UpDownSize", QRect(123, 68, 17, 20) },
        { "PaintBoxMin", QRect(64, 96, 100, 17) },
        { "PaintBoxAlpha", QRect(64, 120, 100, 17) },
        { "BitBtnOk", QRect(312, 11, 89, 25) },
        { "BitBtnCancel", QRect(312, 39, 89, 25) },
        { "Panel", QRect(0, 317, 408, 37) },
        { "Button", QRect(8, 6, 89, 25) },
        { "StatusBar", QRect(0, 354, 408, 20) },
    };
    for (const auto& c : placed) {
        const auto* widget = form->findChild<QWidget*>(QString::fromLatin1(c.name));
        // A fatal check, since the next line dereferences the pointer.
        ASSERT_NE(widget, nullptr) << c.name;
        EXPECT_EQ(widget->geometry(), c.place) << c.name;
    }
    // Only the corner is compared for these, as the size a caption needs depends on the font in
    // use.
    const struct {
        const char* name;
        QPoint at;
    } moved[] = {
        { "LabelName", QPoint(8, 16) },
        { "LabelSize", QPoint(8, 72) },
        { "LabelMinValue", QPoint(170, 100) },
        { "LabelAlphaValue", QPoint(170, 124) },
        { "LabelPressure", QPoint(216, 44) },
        { "CheckBoxPressSize", QPoint(312, 71) },
        { "CheckBoxPressTrans", QPoint(312, 91) },
        { "CheckBoxSoft", QPoint(312, 124) },
        { "LabelScript", QPoint(107, 12) },
    };
    for (const auto& c : moved) {
        const auto* widget = form->findChild<QWidget*>(QString::fromLatin1(c.name));
        ASSERT_NE(widget, nullptr) << c.name;
        EXPECT_EQ(widget->pos(), c.at) << c.name;
    }
}

// The preview box shows a stroke of the loaded brush on white, framed in
// half-opaque black.
TEST_F(BrushDesignTest, ThePreviewShowsAStrokeInAFrame)
{
    // Full alpha and a minR of 1 give a dark stroke that keeps its width, which the ink count at
    // the end relies on.
    form->LoadBrush(Brush(0, 20, 1.0, 1.0));
    form->UpdatePreview();
    const CImageView& box = form->previewImage;
    ASSERT_EQ(box.width, 390);
    ASSERT_EQ(box.height, 160);
    // The shift binds tighter than the mask, so this picks the second lowest byte. White gives
    // 0xFF there, and half-opaque black over white gives about 0x80.
    const auto green = [&box](int32_t x, int32_t y) { return static_cast<int>(box.GetPixel(x, y) >> 8 & 0xFF); };
    // Along each edge, wherever the paper under it is white, the frame.
    const auto framed = [&green](int32_t x, int32_t y, int32_t dx, int32_t dy, int32_t n) {
        // Walks n pixels from (x, y) in steps of (dx, dy) and counts those within 2 of 0x80, which
        // allows for rounding in the blend. The limits below ask for well under the full edge, 150
        // of 390, because the paper under the frame is not white everywhere.
        int32_t count = 0;
        for (int32_t i = 0; i < n; ++i)
            count += std::abs(green(x + dx * i, y + dy * i) - 0x80) <= 2 ? 1 : 0;
        return count;
    };
    EXPECT_GT(framed(0, 0, 1, 0, 390), 150) << "top";
    EXPECT_GT(framed(0, 159, 1, 0, 390), 150) << "bottom";
    EXPECT_GT(framed(0, 0, 0, 1, 160), 50) << "left";
    EXPECT_GT(framed(389, 0, 0, 1, 160), 50) << "right";
    EXPECT_EQ(green(2, 2), 0xFF) << "white paper inside the frame";
    int ink = 0;
    // The loops stay one pixel inside the box, so the frame cannot be counted as ink.
    for (int32_t y = 1; y < box.height - 1; ++y)
        for (int32_t x = 1; x < box.width - 1; ++x)
            ink += green(x, y) < 0x40 ? 1 : 0;
    EXPECT_GT(ink, 200) << "the stroke";
}

// Each tick, size step and typed width the preview follows is on the
// screen at once, not only in the picture the next repaint would show.
TEST_F(BrushDesignTest, EachChangeShowsItsPreviewOnTheScreen)
{
    form->LoadBrush(Brush(0, 20, 0.2, 0.6));
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const auto tick = [this](QCheckBox* box) {
        // Clicks 4 pixels from the left at mid height, on the tick square itself. The centre of a
        // wide check box may lie outside the part that reacts.
        return [box] { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2)); };
    };
    // The changes run in this order on one form without reloading, so each starts from what the
    // one before left: the size goes up from 20, back down, and is then typed as 35.
    const std::pair<const char*, std::function<void()>> changes[] = {
        { "pressure size tick", tick(form->CheckBoxPressSize) },
        { "pressure opacity tick", tick(form->CheckBoxPressTrans) },
        { "size arrow up", [this] { form->UpDownSize->stepUp(); } },
        { "size arrow down", [this] { form->UpDownSize->stepDown(); } },
        { "typed width",
            [this] {
                form->ComboBoxWidth->lineEdit()->selectAll();
                QTest::keyClicks(form->ComboBoxWidth->lineEdit(), QStringLiteral("35"));
            } },
    };
    for (const auto& [what, change] : changes) {
        const QImage before = test::Painted(form.get());
        change();
        // This has to hold before the screen check means anything: if the change altered nothing,
        // the old screen would match the painted form and the check would pass for no reason.
        ASSERT_NE(test::Painted(form.get()), before) << what;
        EXPECT_TRUE(test::ShownAsPainted(form.get())) << what << " on the screen";
    }
}

TEST_F(BrushDesignTest, TypeCodesMapToTheirItemsAndUnknownOnesToThePen)
{
    // Pairs of type code and list index. The last two codes, 3 and 200, have no item of their own
    // and fall back to index 0.
    const std::pair<uint8_t, int32_t> cases[]
        = { { 0, 0 }, { 1, 1 }, { 8, 2 }, { 9, 3 }, { 4, 4 }, { 13, 5 }, { 5, 6 }, { 14, 7 }, { 3, 0 }, { 200, 0 } };
    // The cast makes a failure print the code as a number; a uint8_t would be printed as a
    // character.
    for (const auto& [code, index] : cases)
        EXPECT_EQ(TFormBrushDesign::TypeIndexOf(code), index) << int(code);
}

TEST_F(BrushDesignTest, TheRoundTypeRaisesTheMinimumSizeFloor)
{
    // A round brush below its floor shows and stores the floor.
    form->LoadBrush(Brush(13, 40, 0.3, 1.0));
    EXPECT_DOUBLE_EQ(form->sliderMin.GetValue(0), 60);
    EXPECT_DOUBLE_EQ(Stored().minR, 0.6);

    // Switching to the round type raises the floor but leaves the thumb.
    form->LoadBrush(Brush(0, 40, 0.3, 1.0));
    // Index 5 is type 13, whose floor is 60 percent. The thumb stays at 30 until the slider is
    // next touched.
    SelectType(5);
    EXPECT_EQ(form->brush.type, 13);
    EXPECT_DOUBLE_EQ(form->sliderMin.GetValue(0), 30);
    // The slider is 100 pixels wide, so a press at x 10 asks for 10 percent. The raised floor
    // turns that into 60, and the release writes 0.6 to the brush.
    form->SliderMouseDown(form->sliderMin, 10, 8);
    form->SliderMouseUp(form->sliderMin);
    EXPECT_DOUBLE_EQ(form->sliderMin.GetValue(0), 60);
    EXPECT_DOUBLE_EQ(form->brush.minR, 0.6);
    EXPECT_EQ(form->LabelMinValue->text(), QStringLiteral("60%"));
}

TEST_F(BrushDesignTest, TypedSizesAreClampedAndNonNumbersChangeNothing)
{
    // "nan" and "inf" are listed because number parsers, QString's among them, accept both. A
    // range check alone would not stop nan, since every comparison with it is false.
    const struct {
        const char* text;
        double size;
    } cases[]
        = { { "1000", 500 }, { "12.5", 12.5 }, { "0", 1 }, { "abc", 40 }, { "nan", 40 }, { "inf", 40 }, { "", 40 } };
    // The brush is loaded anew for each text, so a refused one must leave 40 and not the size from
    // the case before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        form->LoadBrush(Brush(0, 40, 0.5, 1.0));
        form->ComboBoxWidth->setEditText(QString::fromUtf8(c.text));
        form->ApplyWidthText();
        EXPECT_DOUBLE_EQ(form->brush.size, c.size);
        EXPECT_DOUBLE_EQ(form->brush.R, c.size);
        EXPECT_DOUBLE_EQ(Stored(Brush(0, 40, 0.5, 1.0)).size, c.size);
    }
    // As the artist types it, each key applies; a size picked from the
    // list with the arrow keys applies too.
    form->LoadBrush(Brush(0, 40, 0.5, 1.0));
    // Selecting all first makes the keys replace the old text. The sizes on the way, such as 1 and
    // 12, may apply as well; what counts is that the last key leaves 12.5.
    form->ComboBoxWidth->lineEdit()->selectAll();
    QTest::keyClicks(form->ComboBoxWidth->lineEdit(), QStringLiteral("12.5"));
    EXPECT_DOUBLE_EQ(form->brush.size, 12.5);
    QTest::keyClick(form->ComboBoxWidth, Qt::Key_Down);
    // The entry the key lands on is not fixed here. It only has to differ from the typed text and
    // reach the brush as the same number.
    const QString picked = form->ComboBoxWidth->currentText();
    EXPECT_NE(picked, QStringLiteral("12.5"));
    EXPECT_DOUBLE_EQ(form->brush.size, picked.toDouble()) << picked.toStdString();

    // The round type's own lower bound.
    form->LoadBrush(Brush(13, 40, 0.6, 1.0));
    form->ComboBoxWidth->setEditText(QStringLiteral("3"));
    form->ApplyWidthText();
    // Type 13 stops at 20, where type 0 in the cases above goes down to 1.
    EXPECT_DOUBLE_EQ(form->brush.size, 20);
}

TEST_F(BrushDesignTest, TheUpDownStepsOnItsGridAndStaysWithinTheBounds)
{
    // The step depends on the size it starts from: 0.5 below 10, 1 from 10, 2 from 30, 5 from 100
    // and 10 from 200. That is why 9.5 goes up to 10 but 10 goes down to 9. Sizes off the grid
    // land on a multiple of the step, so 31 gives 32 and 103 gives 105, not 33 and 108. Below 10
    // the half step is simply added: 3.2 gives 3.7. At 1 and 500 the size stays put.
    const struct {
        const char* from;
        bool up;
        const char* to;
    } cases[] = { { "9.5", true, "10" }, { "10", false, "9" }, { "28", true, "29" }, { "31", true, "32" },
        { "99", true, "100" }, { "100", false, "95" }, { "103", true, "105" }, { "195", true, "200" },
        { "200", false, "190" }, { "205", true, "210" }, { "500", true, "500" }, { "1", false, "1" },
        { "3.2", true, "3.7" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        form->LoadBrush(Brush(0, 40, 0.5, 1.0));
        // The step must start from the text in the box, not from the 40 that was loaded.
        form->ComboBoxWidth->setEditText(QString::fromUtf8(c.from));
        form->UpDownSizeClick(c.up);
        // Compared as text, so the way a number is written counts too: "10" and not "10.0".
        EXPECT_EQ(form->ComboBoxWidth->currentText().toStdString(), c.to);
        EXPECT_DOUBLE_EQ(form->brush.size, std::stod(c.to));
    }
    form->LoadBrush(Brush(0, 40, 0.5, 1.0));
    // Text that is no number gives the step nothing to start from, so both the text and the size
    // stay.
    form->ComboBoxWidth->setEditText(QStringLiteral("x"));
    form->UpDownSizeClick(true);
    EXPECT_EQ(form->ComboBoxWidth->currentText(), QStringLiteral("x"));
    EXPECT_DOUBLE_EQ(form->brush.size, 40);
}

TEST_F(BrushDesignTest, ThePressureCurveBoxSetsTheExponent)
{
    form->LoadBrush(Brush(0, 40, 0.5, 1.0));
    form->show();
    // The box lies at (216, 64), 80 wide.
    QTest::mouseClick(form.get(), Qt::LeftButton, {}, QPoint(216, 100));
    // The left half of the box runs up to 1 and the right half from 1 towards 4. With d the
    // distance from the left edge, d below 40 gives d / 40 and the rest gives (d - 40) / 40 * 3 +
    // 1. So d = 20 gives 0.5 and d = 79 gives 3.925. At d = 0 the result would be 0, and the lower
    // limit of 0.01 takes over.
    EXPECT_DOUBLE_EQ(form->brush.control, 0.01);
    form->FormMouseDown(true, 236, 140);
    EXPECT_DOUBLE_EQ(form->brush.control, 0.5);
    // The drag follows x only, wherever y goes, while the button is held.
    form->FormMouseMove(true, 216 + 79, 400);
    EXPECT_DOUBLE_EQ(form->brush.control, 39.0 / 40 * 3 + 1);
    // The box shows that curve while the button is still held.
    const auto shown = [this] {
        // Copies the pixels out, because curveImage is drawn over by the next Redraw and a
        // reference to it would compare the image with itself.
        const CImageView& box = form->curveImage;
        std::vector<uint32_t> pixels;
        for (int32_t y = 0; y < box.height; ++y)
            for (int32_t x = 0; x < box.width; ++x)
                pixels.push_back(box.GetPixel(x, y));
        return pixels;
    };
    const std::vector<uint32_t> held = shown();
    // Draws the box afresh from brush.control. If the drag had changed the exponent without
    // repainting, this picture would differ from the one held.
    form->Redraw();
    EXPECT_TRUE(shown() == held) << "the box lags behind the drag";
    // A drag needs two things: a press that began it and a button still down. This move lacks the
    // button; the one after FormMouseUp reports a button but has no drag to continue.
    form->FormMouseMove(false, 216 + 40, 100);
    EXPECT_DOUBLE_EQ(form->brush.control, 39.0 / 40 * 3 + 1);
    form->FormMouseUp();
    form->FormMouseMove(true, 216 + 40, 100);
    EXPECT_DOUBLE_EQ(form->brush.control, 39.0 / 40 * 3 + 1);

    // The right button resets the exponent wherever it lands in the box. A left click at this x
    // would give 34 / 40 = 0.85.
    QTest::mouseClick(form.get(), Qt::RightButton, {}, QPoint(250, 70));
    EXPECT_DOUBLE_EQ(form->brush.control, 1.0);
    // Outside the box nothing changes.
    form->brush.control = 2.0;
    // One pixel left of the box, with the right button: inside, this would have reset the exponent
    // to 1.
    form->FormMouseDown(false, 215, 70);
    EXPECT_DOUBLE_EQ(form->brush.control, 2.0);
    EXPECT_DOUBLE_EQ(Stored().control, 2.0);
}

TEST_F(BrushDesignTest, TheCurveBoxDrawsTheCurveOverItsCross)
{
    form->LoadBrush(Brush(0, 40, 0.5, 1.0));
    form->Redraw();
    const CImageView& box = form->curveImage;
    // White inside, a linear curve through the centre in black.
    EXPECT_EQ(box.GetPixel(60, 10), 0xFFFFFFFFu);
    // Coordinates are the box's own, with y counted downwards. 20 and 60 add up to 80, the width
    // of the box, so the point lies on the diagonal that exponent 1 draws. The mask drops the
    // alpha byte.
    EXPECT_EQ(box.GetPixel(20, 60) & 0xFFFFFF, 0u);
    EXPECT_NE(box.GetPixel(40, 20), box.GetPixel(60, 20)); // the blue cross

    // The exponent is written in the top left corner, clear of the curve.
    const auto corner = [&box] {
        std::vector<uint32_t> pixels;
        // Starts 3 pixels in, past the border, and ends at (35, 17), far above the diagonal. An
        // exponent of 2.5 bends the curve further away, so a difference here comes from the
        // figure.
        for (int32_t y = 3; y < 18; ++y)
            for (int32_t x = 3; x < 36; ++x)
                pixels.push_back(box.GetPixel(x, y));
        return pixels;
    };
    const std::vector<uint32_t> one = corner();
    // Asks for only a few dark pixels, as the shape and smoothing of the digits depend on the
    // font.
    EXPECT_GT(std::count_if(one.begin(), one.end(), [](uint32_t p) { return (p & 0xFF) < 128; }), 5)
        << "the figure's ink";
    form->brush.control = 2.5;
    form->Redraw();
    EXPECT_NE(corner(), one) << "1 and 2.5 read apart";
}

TEST_F(BrushDesignTest, SlidersWriteThePercentIntoTheWorkingCopy)
{
    form->LoadBrush(Brush(0, 40, 0.5, 0.9));
    form->show();
    // On a slider 100 pixels wide, x 35 is 35 percent. The release is part of the test, because
    // the brush is not written before it.
    QTest::mousePress(form->PaintBoxAlpha, Qt::LeftButton, {}, QPoint(35, 8));
    QTest::mouseRelease(form->PaintBoxAlpha, Qt::LeftButton, {}, QPoint(35, 8));
    EXPECT_DOUBLE_EQ(form->brush.alpha, 0.35);
    EXPECT_DOUBLE_EQ(form->brush.minR, 0.5);
    EXPECT_EQ(form->LabelAlphaValue->text(), QStringLiteral("35%"));
    EXPECT_DOUBLE_EQ(Stored().alpha, 0.35);
}

// The size arrows pressed from the keyboard step the typed size on its
// grid, each press counted, in either direction.
TEST_F(BrushDesignTest, TheSizeArrowKeysStepTheTypedSize)
{
    form->LoadBrush(Brush(0, 40, 0.5, 1.0));
    form->show();
    form->ComboBoxWidth->setEditText(QStringLiteral("28"));
    QTest::keyClick(form->UpDownSize, Qt::Key_Up);
    EXPECT_EQ(form->ComboBoxWidth->currentText().toStdString(), "29");
    QTest::keyClick(form->UpDownSize, Qt::Key_Up);
    EXPECT_EQ(form->ComboBoxWidth->currentText().toStdString(), "30");
    // From 30 on the steps are twos.
    QTest::keyClick(form->UpDownSize, Qt::Key_Down);
    // Up from 28 went through 29, but down from 30 skips it: the step is chosen from the size
    // being left, and 30 already steps by 2.
    EXPECT_EQ(form->ComboBoxWidth->currentText().toStdString(), "28");
    EXPECT_DOUBLE_EQ(form->brush.size, 28);
    EXPECT_DOUBLE_EQ(Stored().size, 28);
}

// The curve box and the sliders follow a held mouse as it moves: the
// curve at once, a slider's label at once and its value on release.
TEST_F(BrushDesignTest, HeldMouseMovesDragTheCurveAndTheSliders)
{
    form->LoadBrush(Brush(0, 40, 0.5, 0.9));
    form->show();
    const auto move = [](QWidget* target, QPoint p, Qt::MouseButtons held) {
        // Built by hand because QTest::mouseMove has no argument for held buttons. In a Qt move
        // event the button is NoButton, and what is held goes into the separate set of buttons.
        QMouseEvent event(QEvent::MouseMove, p, target->mapToGlobal(p), Qt::NoButton, held, {});
        QApplication::sendEvent(target, &event);
    };
    // The curve box lies at (216, 64), 80 wide.
    QTest::mousePress(form.get(), Qt::LeftButton, {}, QPoint(236, 140));
    move(form.get(), QPoint(216 + 70, 90), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(form->brush.control, 30.0 / 40 * 3 + 1);
    // Without the button check this move would set the exponent to 10 / 40 = 0.25.
    move(form.get(), QPoint(216 + 10, 90), Qt::NoButton);
    EXPECT_DOUBLE_EQ(form->brush.control, 30.0 / 40 * 3 + 1) << "no button held";
    QTest::mouseRelease(form.get(), Qt::LeftButton, {}, QPoint(216 + 10, 90));

    QTest::mousePress(form->PaintBoxAlpha, Qt::LeftButton, {}, QPoint(60, 8));
    move(form->PaintBoxAlpha, QPoint(35, 8), Qt::LeftButton);
    EXPECT_EQ(form->LabelAlphaValue->text(), QStringLiteral("35%"));
    EXPECT_DOUBLE_EQ(form->brush.alpha, 0.9) << "written on release";
    QTest::mouseRelease(form->PaintBoxAlpha, Qt::LeftButton, {}, QPoint(35, 8));
    EXPECT_DOUBLE_EQ(form->brush.alpha, 0.35);
    EXPECT_DOUBLE_EQ(form->brush.minR, 0.5);
}

TEST_F(BrushDesignTest, SoftEdgeIsStoredOnlyForTypesThatHaveIt)
{
    // The target starts with softEdge on while the form's box is off, so a field left alone stays
    // true and a field written becomes false.
    CBrushInfo target = Brush(0, 40, 0.5, 1.0);
    target.softEdge = true;
    form->LoadBrush(Brush(0, 40, 0.5, 1.0));
    EXPECT_FALSE(form->CheckBoxSoft->isEnabled());
    EXPECT_TRUE(Stored(target).softEdge);
    SelectType(1); // the eraser has one
    EXPECT_TRUE(form->CheckBoxSoft->isEnabled());
    EXPECT_FALSE(Stored(target).softEdge);
}

TEST_F(BrushDesignTest, OkFollowsTheNameAndALoadedNamedBrushEnablesIt)
{
    form->LoadBrush(Brush(0, 40, 0.5, 1.0));
    EXPECT_TRUE(form->BitBtnOk->isEnabled());
    // The cursor goes to the end first so that the three backspaces remove all three letters of
    // "ink".
    QTest::keyClick(form->EditName, Qt::Key_End);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(form->EditName, Qt::Key_Backspace);
    EXPECT_TRUE(form->EditName->text().isEmpty());
    EXPECT_FALSE(form->BitBtnOk->isEnabled());
    QTest::keyClicks(form->EditName, QStringLiteral("x"));
    EXPECT_TRUE(form->BitBtnOk->isEnabled());
    // A failed script test turns OK off; the next brush loaded turns it on.
    form->InstallScript(Outside("hostile/loop_top.bs", "loop.bs"));
    EXPECT_FALSE(form->BitBtnOk->isEnabled());
    form->LoadBrush(Brush(0, 40, 0.5, 1.0));
    EXPECT_TRUE(form->BitBtnOk->isEnabled());
}

TEST_F(BrushDesignTest, OnlyTheProgramTypeKeepsAScriptFile)
{
    // The script must be in the folder before LoadBrush, which looks it up there by name.
    folder.Put("params.bs", ReadAll(kScripts + "params.bs"));
    CBrushInfo source = Brush(14, 40, 0.5, 1.0);
    source.file = "params.bs";
    form->LoadBrush(source);
    EXPECT_TRUE(form->Button->isEnabled());
    EXPECT_EQ(form->LabelScript->text(), QStringLiteral("params.bs"));
    EXPECT_EQ(Stored().file, "params.bs");
    // Covers indices 0 to 6, all but the program type at 7. The target comes in with "params.bs"
    // already set, so an empty result means StoreBrush cleared it and did not merely leave it out.
    for (int32_t index = 0; index < 7; ++index) {
        SCOPED_TRACE(index);
        form->ComboBoxType->setCurrentIndex(index);
        EXPECT_EQ(Stored(source).file, "");
    }
}

TEST_F(BrushDesignTest, AMissingScriptIsShownAndForgotten)
{
    CBrushInfo source = Brush(14, 40, 0.5, 1.0);
    source.file = "gone.bs";
    form->LoadBrush(source);
    EXPECT_EQ(form->LabelScript->text(), QString::fromUtf8("文件不存在 [gone.bs]"));
    EXPECT_EQ(form->brush.file, "");
    EXPECT_EQ(Stored().file, "");
    // A full path in a brush file names the script folder's file of that
    // name, never the file it points at.
    source.file = kScripts + "params.bs";
    form->LoadBrush(source);
    // The file at the full path does exist, but only its last part is looked up in the script
    // folder, where there is no such file. It therefore counts as missing.
    EXPECT_EQ(form->brush.file, "");
    EXPECT_EQ(Stored().file, "");
    EXPECT_FALSE(std::filesystem::exists(folder / "params.bs"));
}

TEST_F(BrushDesignTest, AnInstalledScriptIsCopiedInOnlyWhenStored)
{
    const std::string path = Outside("params.bs", "spray.bs");
    form->LoadBrush(Brush(0, 40, 0.5, 1.0));
    // Index 7 is type 14, the program type.
    SelectType(7);
    form->InstallScript(path);
    // No question is asked because the script passes its trial and the folder holds no file of
    // that name yet.
    EXPECT_TRUE(boxes.asked.empty());
    EXPECT_EQ(form->EditName->text(), QStringLiteral("spray"));
    EXPECT_EQ(form->LabelScript->text(), QStringLiteral("spray.bs"));
    // The script's settings are read at installing, from the file outside, well before it is
    // copied.
    EXPECT_EQ(form->brush.property.count, 3);
    EXPECT_EQ(form->brush.property.values[0], 50);
    // Switching the type away and back copies nothing.
    SelectType(0);
    SelectType(7);
    EXPECT_FALSE(std::filesystem::exists(folder / "spray.bs"));

    // This call does the copying. The brush gets the bare file name, as the folder is implied.
    const CBrushInfo stored = Stored();
    EXPECT_EQ(stored.file, "spray.bs");
    EXPECT_EQ(stored.name, "spray");
    EXPECT_EQ(ReadAll(folder / "spray.bs"), ReadAll(path));
}

TEST_F(BrushDesignTest, AFailingOrDeclinedScriptChangesNothing)
{
    form->LoadBrush(Brush(14, 40, 0.5, 1.0));
    // Defines a main that calls debug.sethook, which has to fail the trial like the other two
    // scripts.
    const std::string debugging = elsewhere.Put("debugging.bs", "function main(x, y, p) debug.sethook() end\n");
    for (const std::string& path :
        { Outside("hostile/loop_top.bs", "loop.bs"), Outside("main_error.bs", "bad.bs"), debugging }) {
        SCOPED_TRACE(path);
        boxes.asked.clear();
        form->InstallScript(path);
        ASSERT_EQ(boxes.asked.size(), 1u);
        // The designer names the full path in its warning, while ImportBrushScript shows the file
        // name only.
        EXPECT_EQ(boxes.asked[0], "该脚本不能正常运作\n\n" + path);
        EXPECT_EQ(boxes.lastIcon, kIconWarning);
        EXPECT_EQ(form->brush.file, "");
        EXPECT_EQ(form->EditName->text(), QStringLiteral("ink"));
    }
    // A script of that name already in the folder: Cancel keeps it all.
    folder.Put("spray.bs", "-- the old one\nfunction main(x, y, p) end\n");
    boxes.answer = kResultCancel;
    boxes.asked.clear();
    // This script works, so the single box is the question about replacing. It comes at
    // installing, not at storing, and Cancel leaves the name, the brush's file and the script in
    // the folder as they were.
    form->InstallScript(Outside("params.bs", "spray.bs"));
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0], "要替换吗？\n\nspray.bs");
    EXPECT_EQ(boxes.lastButtons, kButtonsOkCancel);
    EXPECT_EQ(form->brush.file, "");
    EXPECT_EQ(form->EditName->text(), QStringLiteral("ink"));
    EXPECT_EQ(Stored().file, "");
    EXPECT_EQ(ReadAll(folder / "spray.bs"), "-- the old one\nfunction main(x, y, p) end\n");
}

TEST_F(BrushDesignTest, AScriptInstalledFromTheScriptFolderIsNotCopiedOntoItself)
{
    // Copying a file onto itself can empty it, if the target is opened for writing before the
    // source is read. The text is kept here to show that storing leaves it whole.
    const std::string text = ReadAll(kScripts + "params.bs");
    const std::string path = folder.Put("params.bs", text);
    form->LoadBrush(Brush(14, 40, 0.5, 1.0));
    form->InstallScript(path);
    EXPECT_EQ(Stored().file, "params.bs");
    EXPECT_EQ(ReadAll(path), text);
}

// The script dialog starts in the folder of the script chosen last, not in
// one only browsed and cancelled.
TEST_F(BrushDesignTest, TheScriptDialogStartsInTheFolderOfTheLastScriptChosen)
{
    const std::string script = Outside("params.bs", "chosen/spray.bs");
    std::filesystem::create_directories(elsewhere / "browsed");
    form->LoadBrush(Brush(14, 40, 0.5, 1.0));
    ASSERT_TRUE(form->Button->isEnabled());
    QString startedIn;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    // The answer is arranged before the click, because the dialog opens and closes within it. Each
    // call overwrites startedIn, so after several clicks it tells where the last dialog began.
    const auto click = [&](const test::FileDialogAnswer& answer) {
        test::AnswerNextFileDialog(answer, startedIn, &mode);
        QTest::mouseClick(form->Button, Qt::LeftButton);
    };
    click({ script });
    ASSERT_EQ(form->LabelScript->text(), QStringLiteral("spray.bs"));
    EXPECT_EQ(mode, QFileDialog::ExistingFile) << "only a script that is there is taken";
    // Leaves the dialog in another folder without choosing a file. The click after it is there
    // only to show where the next dialog starts.
    click({ {}, elsewhere / "browsed" });
    click({});
    EXPECT_EQ(startedIn.toStdString(), elsewhere / "chosen");
    EXPECT_EQ(form->LabelScript->text(), QStringLiteral("spray.bs"));
}

TEST_F(BrushDesignTest, AnOfferedScriptIsCopiedOnStoringAndOnlyForThatBrush)
{
    const std::string path = Outside("params.bs", "offered.bs");
    CBrushInfo source = Brush(14, 15, 0.5, 1.0);
    source.file = path;
    // LoadBrush normally reduces a path to its file name and looks in the script folder. Offering
    // the same path beforehand lets the next load take the script from where it is.
    form->OfferScript(path);
    form->LoadBrush(source);
    EXPECT_EQ(form->LabelScript->text(), QStringLiteral("offered.bs"));
    EXPECT_EQ(Stored().file, "offered.bs");
    EXPECT_TRUE(std::filesystem::exists(folder / "offered.bs"));
    // The copy has to go, or the second load would find it in the script folder as an ordinary
    // script and the used-up offer would not show.
    std::filesystem::remove(folder / "offered.bs");
    // The offer is used up by that load.
    form->LoadBrush(source);
    EXPECT_EQ(Stored().file, "");
    EXPECT_FALSE(std::filesystem::exists(folder / "offered.bs"));
}

} // namespace
} // namespace kiln
