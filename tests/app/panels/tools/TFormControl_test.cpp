// The tool options panel through its own controls: the options' table
// loaded, saved and copied into the tool state; the panel of each tool and
// the enabling rules; the fill width in units, the fill opacity's three
// views, the stamp type and the redraw level.
#include "app/panels/tools/TFormControl.h"

#include "app/panels/tools/TControlOptions.h"
#include "app/shell/ShellSteps.h"
#include "dialogs/TFloatingPanel.h"
#include "platform_qt/CBitmapWindow.h"
#include "toolstate/CMangaControl.h"
#include "toolstate/TMangaToolMode.h"
#include "util/CConfigFile.h"

#include "app/MenuRoad.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace kiln {
namespace {

// Works the tool options panel as a hand would and compares what its widgets show with the tool
// state, the CMangaControl record that State() returns. Tool() comes first in most tests, since it
// picks the toolbar button and then shows and updates that tool's page; Choose(), Type() and
// SlideFillAlphaTo() supply the input. Some edits, such as the fill opacity, reach the state at
// once, while for others the test calls ApplyToToolSettings() itself. The storage tests build
// further panels on the same main window from their own CConfigFile, and these write into the same
// shared state.
class FormControlTest : public test::MenuRoadSuite {
protected:
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        StartMainWindow({ "FormControl" });
        form = qobject_cast<TFormControl*>(main->FindForm("FormControl"));
        // A fatal failure in SetUp() keeps the test body from running, so the tests use form
        // without checking it again.
        ASSERT_NE(form, nullptr);
    }
    // The tool of the toolbar's button, its panel shown and updated.
    void Tool(int button)
    {
        // A failed assertion here returns from Tool() alone; the calling test goes on with
        // whatever page was showing before.
        ASSERT_TRUE(services.toolMode.SelectToolButton(button));
        form->ShowToolPanel();
        form->UpdateToolPanel();
    }
    // Qt emits activated() for a user's choice but not for setCurrentIndex(), so it is sent by
    // hand after the index is set, when a handler can already read the new one.
    static void Choose(QComboBox* combo, int index)
    {
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    // Selecting everything makes the keys replace the old text. They arrive one at a time, so
    // typing 150 passes through 1 and 15 on the way.
    static void Type(QLineEdit* edit, const char* text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(text));
    }
    // Plays a whole drag, as the bar needs the press before the move. The move names no button but
    // reports the left one as held, and the release is the reverse, as Qt delivers them. x may lie
    // outside the box, as when a drag runs past its edge.
    void SlideFillAlphaTo(int x)
    {
        QWidget* box = form->PaintBoxFillAlpha;
        const QPoint from(40, 9), to(x, 9);
        Send(box,
            QMouseEvent(QEvent::MouseButtonPress, from, box->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton, {}));
        Send(box, QMouseEvent(QEvent::MouseMove, to, box->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {}));
        Send(box, QMouseEvent(QEvent::MouseButtonRelease, to, box->mapToGlobal(to), Qt::LeftButton, Qt::NoButton, {}));
    }
    CMangaControl& State() { return *services.control; }

    TFormControl* form = nullptr;
};

// Toolbar button indices as SelectToolButton() takes them; index 0 is passed as a plain number
// below.
constexpr int kFillRect = 4, kFillPolygon = 6, kFillLine = 7, kFillRectFrame = 9, kText = 10, kMove = 14, kStamp = 3,
              kWand = 20, kHand = 26;

TEST_F(FormControlTest, RoundCornersFreeTheRectanglesAntiAliasing)
{
    Tool(kFillRect);
    EXPECT_TRUE(form->PanelFill->isVisible());
    EXPECT_FALSE(form->CheckBoxFillAA->isEnabled());
    EXPECT_TRUE(form->CheckBoxFillRound->isEnabled());
    EXPECT_FALSE(form->EditFillWidth->isEnabled());
    // Only the list is touched: choosing a rate also ticks the rounding box, which in turn frees
    // the anti-aliasing box. Index 2 stands for the rate 0.6.
    Choose(form->ComboBoxFillRound, 2);
    EXPECT_TRUE(form->CheckBoxFillRound->isChecked());
    EXPECT_TRUE(form->CheckBoxFillAA->isEnabled());
    EXPECT_TRUE(State().fillRound);
    EXPECT_DOUBLE_EQ(State().fillRoundRate, 0.6);
    Tool(kFillRectFrame);
    // The rounding chosen for the filled rectangle does not free this box for the frame, where
    // rounding itself is disabled.
    EXPECT_FALSE(form->CheckBoxFillAA->isEnabled());
    EXPECT_TRUE(form->EditFillWidth->isEnabled());
    EXPECT_FALSE(form->CheckBoxFillRound->isEnabled());
    Tool(kFillPolygon);
    EXPECT_TRUE(form->CheckBoxFillAA->isEnabled());
    EXPECT_TRUE(form->CheckBoxFillOddEven->isEnabled());
    EXPECT_FALSE(form->CheckBoxFillCenter->isEnabled());
}

TEST_F(FormControlTest, TheWandsLayerSourceDisablesSamplingTheSelection)
{
    Tool(kWand);
    EXPECT_TRUE(form->PanelWand->isVisible());
    EXPECT_TRUE(form->CheckBoxWandRef->isEnabled());
    Choose(form->ComboBoxWandType, 1);
    EXPECT_FALSE(form->CheckBoxWandRef->isEnabled());
    EXPECT_EQ(State().wandSource, 1);
    // setChecked() works on a disabled box too. The box starts out ticked, so unticking it tells a
    // real copy from a skipped one.
    form->CheckBoxWandRef->setChecked(false);
    form->ApplyToToolSettings();
    EXPECT_FALSE(State().wandRef) << "a disabled box is still applied";
}

TEST_F(FormControlTest, TheFillWidthKeepsPixelsAcrossUnits)
{
    Tool(kFillLine);
    Type(form->EditFillWidth, "12");
    EXPECT_DOUBLE_EQ(form->fillWidthEdit.width, 12.0);
    // Unit 1 is centimetres. The width stays in pixels in fillWidthEdit and the field shows it
    // converted and shortened, so going back to unit 0 gives 12 again. The arrows step by whole
    // pixels and are disabled meanwhile.
    Choose(form->ComboBoxFillWidth, 1);
    EXPECT_EQ(form->EditFillWidth->text().toStdString(), "0.05");
    EXPECT_FALSE(form->UpDownFillWidth->isEnabled());
    Choose(form->ComboBoxFillWidth, 0);
    EXPECT_EQ(form->EditFillWidth->text().toStdString(), "12");
    EXPECT_TRUE(form->UpDownFillWidth->isEnabled());
    form->ApplyToToolSettings();
    EXPECT_DOUBLE_EQ(State().lineWidth, 12.0);
    // One pixel is the floor for the arrows: stepping down from 1 stays at 1, and stepping up
    // gives 2, in the text and in the kept width alike.
    Type(form->EditFillWidth, "1");
    form->UpDownFillWidth->stepDown();
    EXPECT_EQ(form->EditFillWidth->text().toStdString(), "1");
    form->UpDownFillWidth->stepUp();
    EXPECT_EQ(form->EditFillWidth->text().toStdString(), "2");
    EXPECT_DOUBLE_EQ(form->fillWidthEdit.width, 2.0);
}

TEST_F(FormControlTest, TheFillOpacityInThreeViews)
{
    Tool(kFillRect);
    // An entry above 100 per cent is held to 100 in the field, the spin box and the bar, which is
    // 255 in the state.
    Type(form->EditFillAlpha, "150");
    EXPECT_EQ(form->UpDownFillAlpha->value(), 100);
    EXPECT_EQ(form->EditFillAlpha->text().toStdString(), "100");
    EXPECT_EQ(form->fillAlphaBar.GetValue(0), 100.0);
    EXPECT_EQ(State().fillAlpha, 255);
    // Text that is no number leaves the last good opacity in force.
    Type(form->EditFillAlpha, "abc");
    EXPECT_EQ(State().fillAlpha, 255);
    EXPECT_EQ(form->UpDownFillAlpha->value(), 100);

    // Dragged past its left end the bar gives opacity 0, yet the percentage field goes no lower
    // than 1, so here the two differ.
    SlideFillAlphaTo(-20);
    EXPECT_EQ(State().fillAlpha, 0);
    EXPECT_EQ(form->EditFillAlpha->text().toStdString(), "1");

    // Opacity is the percentage of 255 rounded to nearest: 50 gives 127.5 and so 128, 1 gives 2.55
    // and so 3.
    const std::pair<const char*, int32_t> cases[] = { { "100", 255 }, { "50", 128 }, { "1", 3 } };
    for (const auto& [text, opacity] : cases) {
        Type(form->EditFillAlpha, text);
        EXPECT_EQ(State().fillAlpha, opacity) << text;
        EXPECT_EQ(form->fillAlphaBar.GetValue(0), QString::fromLatin1(text).toDouble());
    }
    // Keys given to the spin box, as a hand's reach the focused one, and
    // its arrows.
    form->EditFillAlpha->selectAll();
    // The loop left 1 in the field; with that selected, 40 replaces it instead of joining it. 40
    // per cent is exactly 102, and the step to 41 gives 104.55, rounded to 105.
    QTest::keyClicks(form->UpDownFillAlpha, QStringLiteral("40"));
    EXPECT_EQ(State().fillAlpha, 102);
    form->UpDownFillAlpha->stepUp();
    EXPECT_EQ(form->fillAlphaBar.GetValue(0), 41.0);
    EXPECT_EQ(State().fillAlpha, 105);
}

TEST_F(FormControlTest, StampTypeAndRedrawLevel)
{
    Tool(kStamp);
    EXPECT_TRUE(form->PanelStamp->isVisible());
    // Types 1 and 2 have a soft edge, type 0 a hard one. In this order softEdge must flip at every
    // step after the first, so a value left over from the step before fails.
    const std::pair<int, bool> types[] = { { 2, true }, { 0, false }, { 1, true } };
    for (const auto& [index, soft] : types) {
        Choose(form->ComboBoxStampType, index);
        form->ApplyToToolSettings();
        EXPECT_EQ(State().stampType, index);
        EXPECT_EQ(State().stampBrush.softEdge, soft) << index;
    }
    Tool(0);
    // Each call moves one level on, and the fourth wraps round to none, which is slider position
    // 0.
    const char* labels[] = { "[弱]", "[中]", "[强]", "[无]" };
    for (const char* label : labels) {
        form->AdvanceRedrawLevel();
        EXPECT_EQ(form->LabelRedrawValue->text().toStdString(), label);
    }
    EXPECT_EQ(form->TrackBarBrushRedraw->value(), 0);
}

TEST_F(FormControlTest, ToolsWithoutOptionsShowTheEmptyPanel)
{
    // The size checked is that of the whole form, and it has to hold when one tool without options
    // follows another.
    for (int button : { kMove, kText, kHand }) {
        Tool(button);
        EXPECT_TRUE(form->PanelNone->isVisible()) << button;
        EXPECT_EQ(form->LabelNoToolOption->text().toStdString(), "此工具无选项");
        EXPECT_EQ(form->width(), 185);
        EXPECT_EQ(form->height(), 65);
        EXPECT_FALSE(form->PanelBrush->isVisible());
    }
}

// Every stored option away from its default, read back into a second
// panel and written out again: the same values; a combo index off its
// list keeps the default.
TEST_F(FormControlTest, TheStoredOptionsRoundTrip)
{
    CConfigFile config;
    int stored = 0;
    for (const TControlOption& option : ControlOptions()) {
        // An option without a key is not kept between runs, so it has no entry to write or
        // compare.
        if (!option.key)
            continue;
        ++stored;
        // Each value is chosen to differ from the default, or a panel that ignored the file would
        // pass. Numbers take the top of their range, or the bottom where the default is already
        // the top: the range threshold, 8 by default, becomes 255.
        if (option.kind == TOptionControl::Check)
            config.SetBool("ControlWindow", option.key, option.initial == 0);
        else if (option.kind == TOptionControl::Width)
            config.SetInt("ControlWindow", option.key, 27);
        else
            config.SetInt("ControlWindow", option.key, option.initial == option.high ? option.low : option.high);
    }
    // The 16 numbers and 16 check boxes listed in the first-start test below. A new stored option
    // changes this count and belongs in one of those lists.
    EXPECT_EQ(stored, 32);
    TFormControl loaded(*main);
    loaded.FormCreate(config);
    CConfigFile saved;
    loaded.SaveSettings(saved);
    for (const TControlOption& option : ControlOptions()) {
        if (!option.key)
            continue;
        SCOPED_TRACE(option.key);
        if (option.kind == TOptionControl::Check) {
            // The two start out different, so reads that report success without writing a value
            // still fail the comparison.
            bool in = false, out = true;
            ASSERT_TRUE(config.GetBool("ControlWindow", option.key, in));
            ASSERT_TRUE(saved.GetBool("ControlWindow", option.key, out));
            EXPECT_EQ(in, out);
        } else {
            int32_t in = 0, out = -1;
            ASSERT_TRUE(config.GetInt("ControlWindow", option.key, in));
            ASSERT_TRUE(saved.GetInt("ControlWindow", option.key, out));
            EXPECT_EQ(in, out);
        }
    }
    loaded.ApplyToToolSettings();
    EXPECT_EQ(State().rangeThreshold, 255);
    EXPECT_EQ(State().dotSize, 3);
    EXPECT_DOUBLE_EQ(State().lineWidth, 27.0);
    EXPECT_EQ(State().gradFill, 1);

    // Two rules for bad values: index 7 is off the gradient list and falls back to the default 0,
    // while the threshold 900 is held to its maximum, 255.
    CConfigFile odd;
    odd.SetInt("ControlWindow", "GradType", 7);
    odd.SetInt("ControlWindow", "SelectRangeThreshold", 900);
    TFormControl clamped(*main);
    clamped.FormCreate(odd);
    clamped.ApplyToToolSettings();
    EXPECT_EQ(State().gradType, 0);
    EXPECT_EQ(State().rangeThreshold, 255);
}

// A first start (no stored options) writes each option's own default, so
// one option's default taken for another's shows here.
TEST_F(FormControlTest, AFirstStartStoresEveryOptionsDefault)
{
    TFormControl fresh(*main);
    fresh.FormCreate(CConfigFile());
    CConfigFile saved;
    fresh.SaveSettings(saved);
    // The defaults are spelled out here instead of being read from ControlOptions(), since a wrong
    // entry in that table would otherwise agree with itself.
    const std::pair<const char*, int32_t> numbers[] = { { "BrushBuffer", 0 }, { "BrushCorrection", 0 },
        { "BrushDot", 1 }, { "BrushStampMode", 1 }, { "BrushStamp", 1 }, { "FillWidth", 15 }, { "FillBucketType", 0 },
        { "FillBucketThreshold", 16 }, { "FillBucketExtend", 0 }, { "GradType", 0 }, { "GradWrap", 0 },
        { "GradFill", 0 }, { "SelectWandType", 0 }, { "SelectWandThreshold", 16 }, { "SelectWandExtend", 0 },
        { "SelectRangeThreshold", 8 } };
    for (const auto& [key, expected] : numbers) {
        int32_t value = -1;
        EXPECT_TRUE(saved.GetInt("ControlWindow", key, value)) << key;
        EXPECT_EQ(value, expected) << key;
    }
    const std::pair<const char*, bool> checks[] = { { "BrushBezier", true }, { "BrushAA", true },
        { "ErasePressureSize", true }, { "ErasePressureTrans", false }, { "EraseSoftEdge", false }, { "FillAA", true },
        { "FillOddEven", false }, { "FillBucketAA", false }, { "FillBucketProtect", true }, { "SelectAA", true },
        { "SelectOddEven", false }, { "SelectWandAA", false }, { "SelectWandRef", true }, { "SelectPenAA", true },
        { "SpoitIgnoreColor", false }, { "SpoitIgnoreDraft", true } };
    for (const auto& [key, expected] : checks) {
        // Starting from the opposite value makes a read that writes nothing fail.
        bool value = !expected;
        EXPECT_TRUE(saved.GetBool("ControlWindow", key, value)) << key;
        EXPECT_EQ(value, expected) << key;
    }
    // The controls that no run keeps start from their own state too.
    const std::pair<const char*, int> unsaved[]
        = { { "CheckBoxBrushPress", 1 }, { "CheckBoxBrushDither", 0 }, { "CheckBoxEraseDither", 0 },
              { "CheckBoxFillCenter", 0 }, { "CheckBoxFillAspect", 0 }, { "CheckBoxFillRound", 0 },
              { "UpDownFillRound", 100 }, { "CheckBoxSelectCenter", 0 }, { "CheckBoxSelectAspect", 0 },
              { "CheckBoxSelectRound", 0 }, { "UpDownSelectRound", 100 }, { "UpDownFillAlpha", 100 } };
    for (const auto& [name, expected] : unsaved) {
        // Controls are looked up by their Qt object name, so renaming a widget breaks this list.
        // The expected number means ticked or not for a check box and the value for a spin box.
        QWidget* control = fresh.findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(control, nullptr) << name;
        if (auto* check = qobject_cast<QCheckBox*>(control))
            EXPECT_EQ(check->isChecked(), expected != 0) << name;
        else if (auto* spin = qobject_cast<QSpinBox*>(control))
            EXPECT_EQ(spin->value(), expected) << name;
        else
            ADD_FAILURE() << name << " is neither a check box nor a spin box";
    }
}

// A width typed in centimetres beyond any pixel count is saved held to
// the integers.
TEST_F(FormControlTest, AHugeWidthIsSavedHeld)
{
    // The width field takes keys only while enabled, and the filled rectangle, for one, leaves it
    // disabled.
    Tool(kFillLine);
    Choose(form->ComboBoxFillWidth, 1);
    Type(form->EditFillWidth, "1000000000000");
    CConfigFile saved;
    form->SaveSettings(saved);
    int32_t width = 0;
    ASSERT_TRUE(saved.GetInt("ControlWindow", "FillWidth", width));
    // Converting a double beyond the integer range is undefined in C++, so the width has to be
    // limited before it is converted.
    EXPECT_EQ(width, INT32_MAX);
}

// Placed under the snap panel and shown; without a pen the pressure boxes
// are disabled, keep their state and are still applied; the start-up
// starts the 250 ms copy.
TEST_F(FormControlTest, PlaceAndStartUpSteps)
{
    test::CreateForms(*main, { "FormAlign" });
    QWidget* snap = main->FindForm("FormAlign");
    ASSERT_NE(snap, nullptr);
    // Moving the snap panel by uneven amounts keeps a fixed default position from matching by
    // chance.
    snap->move(snap->x() + 37, snap->y() + 11);
    form->hide();
    form->visibleFlag = false;
    form->ResetPosition();
    EXPECT_TRUE(form->visibleFlag);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->frameGeometry().left(), snap->frameGeometry().left());
    // QRect::bottom() is the last row inside the frame, hence the 1: a frame of 200 rows from 100
    // ends at 299, and the panel starts at 300.
    EXPECT_EQ(form->frameGeometry().top(), snap->frameGeometry().bottom() + 1);

    // This box is unticked by default, so pressTrans below can only come from a disabled box that
    // was still copied.
    form->CheckBoxErasePressureTrans->setChecked(true);
    RunShellStep(*main, TShellStep::DisablePressureOptions);
    EXPECT_FALSE(form->CheckBoxBrushPress->isEnabled());
    EXPECT_FALSE(form->CheckBoxErasePressureSize->isEnabled());
    EXPECT_FALSE(form->CheckBoxErasePressureTrans->isEnabled());
    EXPECT_TRUE(form->CheckBoxBrushAA->isEnabled());
    form->ApplyToToolSettings();
    EXPECT_TRUE(State().eraserBrush.pressTrans);
    EXPECT_TRUE(State().brushPressure);
    // Checked before the step as well, to show that StartPanelTimers is what sets the timer going.
    EXPECT_FALSE(form->TimerUpdate->isActive());
    RunShellStep(*main, TShellStep::StartPanelTimers);
    EXPECT_TRUE(form->TimerUpdate->isActive());
    EXPECT_EQ(form->TimerUpdate->interval(), 250);
}

// The pattern stamp brings the brush window up for a pattern to be
// picked; the clone stamp does not. The hooked check boxes never see keys:
// Space reaches the panel, not the box.
TEST_F(FormControlTest, StampModeShowsTheBrushWindowAndHookedBoxesPassKeysOn)
{
    test::CreateForms(*main, { "FormBrush" });
    auto* brush = qobject_cast<TFloatingPanel*>(main->FindForm("FormBrush"));
    ASSERT_NE(brush, nullptr);
    Tool(kStamp);
    // Both the widget and its flag are cleared first, so that either one set afterwards comes from
    // the choice of mode. Mode 0 is the clone stamp, mode 1 the pattern stamp.
    brush->hide();
    brush->visibleFlag = false;
    Choose(form->ComboBoxStampMode, 0);
    EXPECT_TRUE(brush->isHidden());
    Choose(form->ComboBoxStampMode, 1);
    EXPECT_FALSE(brush->isHidden());
    EXPECT_TRUE(brush->visibleFlag);

    Tool(0);
    ASSERT_TRUE(form->CheckBoxBrushAA->isChecked());
    // A plain QCheckBox toggles on Space, so a box that stays ticked shows that the key was kept
    // from it.
    QTest::keyClick(form->CheckBoxBrushAA, Qt::Key_Space);
    EXPECT_TRUE(form->CheckBoxBrushAA->isChecked());
    QTest::keyClick(form->CheckBoxBrushPress, Qt::Key_Space);
    EXPECT_TRUE(form->CheckBoxBrushPress->isChecked());
}

} // namespace
} // namespace kiln
