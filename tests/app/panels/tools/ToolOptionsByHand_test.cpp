// Every control of the tool options, operated as a hand does through the
// real main window: the toolbar's button brings the control's panel up,
// a click, an arrow key or a pick in a list changes it, and the program
// then draws with the new value (the tool state), the panel shows what a
// fresh repaint shows, and the next start finds the value again when it
// is one that is kept.
#include "app/panels/brushes/TFormTextureProperty.h"
#include "app/panels/tools/TFormControl.h"
#include "app/panels/tools/TFormToolbar.h"

#include "app/panels/tools/TControlOptions.h"
#include "app/shell/ShellSteps.h"
#include "engine/TChange.h"
#include "shortcuts/ShortcutKeyList.h"
#include "toolstate/CMangaControl.h"
#include "toolstate/TMangaToolMode.h"
#include "util/CConfigFile.h"

#include "app/MenuRoad.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace kiln {
namespace {

class ToolOptionsByHandTest : public test::MenuRoadSuite {
protected:
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        StartMainWindow({ "FormNew", "FormToolbar", "FormControl" });
        toolbar = qobject_cast<TFormToolbar*>(main->FindForm("FormToolbar"));
        options = qobject_cast<TFormControl*>(main->FindForm("FormControl"));
        ASSERT_NE(toolbar, nullptr);
        ASSERT_NE(options, nullptr);
    }
    // The value a control shows, as the options' table reads it.
    static int32_t Shown(const QWidget* control)
    {
        if (const auto* box = qobject_cast<const QCheckBox*>(control))
            return box->isChecked() ? 1 : 0;
        if (const auto* combo = qobject_cast<const QComboBox*>(control))
            return combo->currentIndex();
        if (const auto* spin = qobject_cast<const QSpinBox*>(control))
            return spin->value();
        if (const auto* track = qobject_cast<const QSlider*>(control))
            return track->value();
        return -1;
    }
    // A click on a box, an arrow key on a list, an up-down or a track bar:
    // the next value, or the one before at the end of the range.
    void Operate(QWidget* control)
    {
        if (auto* box = qobject_cast<QCheckBox*>(control)) {
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
            combo->setFocus();
            QTest::keyClick(combo, combo->currentIndex() + 1 < combo->count() ? Qt::Key_Down : Qt::Key_Up);
        } else if (auto* spin = qobject_cast<QSpinBox*>(control)) {
            spin->setFocus();
            QTest::keyClick(spin, spin->value() < spin->maximum() ? Qt::Key_Up : Qt::Key_Down);
        } else if (auto* track = qobject_cast<QSlider*>(control)) {
            track->setFocus();
            QTest::keyClick(track, Qt::Key_Right);
        }
        QApplication::processEvents();
    }
    // The panel as shown, then as a repaint of every preview draws it.
    QImage Picture() const { return options->grab().toImage(); }
    QImage Repainted() const
    {
        options->DrawPreviews();
        options->DrawToolIcon();
        return Picture();
    }

    CMangaControl& State() { return *services.control; }
    // The buttons of the toolbar whose panels hold the controls.
    enum Button {
        kBrush = 0,
        kErase = 1,
        kDot = 2,
        kStamp = 3,
        kFillRect = 4,
        kFillEllipse = 5,
        kFillPolygon = 6,
        kFillLine = 7,
        kObject = 11,
        kBucket = 12,
        kGrad = 13,
        kSelectRect = 16,
        kSelectEllipse = 17,
        kSelectPolygon = 18,
        kWand = 20,
        kRange = 21,
        kSelectPen = 22,
        kSpoit = 24,
    };
    TFormToolbar* toolbar = nullptr;
    TFormControl* options = nullptr;
};

using Reader = std::function<double(const CMangaControl&)>;

TEST_F(ToolOptionsByHandTest, EveryControlReachesTheDrawingTheRepaintAndTheNextStart)
{
    struct Row {
        const char* control;
        int button;
        double drawn; // the tool state's value after the hand's change
        Reader read;
    };
    // From each control's first value: a box turned over, a list one item
    // on (the stamp's mode one back), an up-down one step up (the corner
    // rates one step of five down from 100), the redraw level one on. The
    // wand's sample box comes before its source list, which disables it.
    const Row rows[] = {
        { "ComboBoxBrushBuffer", kBrush, 1, [](auto& c) { return c.brushBuffer; } },
        { "TrackBarBrushRedraw", kBrush, 1, [](auto& c) { return c.brushCorrection; } },
        { "CheckBoxBrushBezier", kBrush, 0, [](auto& c) { return c.brushBezier; } },
        { "CheckBoxBrushPress", kBrush, 0, [](auto& c) { return c.brushPressure; } },
        { "CheckBoxBrushAA", kBrush, 0, [](auto& c) { return c.brushAA; } },
        { "CheckBoxBrushDither", kBrush, 1, [](auto& c) { return c.brushDither; } },
        { "UpDownDot", kDot, 2, [](auto& c) { return c.dotSize; } },
        { "ComboBoxStampType", kStamp, 2, [](auto& c) { return c.stampType; } },
        { "ComboBoxStampMode", kStamp, 0, [](auto& c) { return c.stampMode; } },
        { "CheckBoxErasePressureSize", kErase, 0, [](auto& c) { return c.eraserBrush.pressWidth; } },
        { "CheckBoxErasePressureTrans", kErase, 1, [](auto& c) { return c.eraserBrush.pressTrans; } },
        { "CheckBoxEraseFade", kErase, 1, [](auto& c) { return c.eraserBrush.softEdge; } },
        { "CheckBoxEraseDither", kErase, 1, [](auto& c) { return c.eraseDither; } },
        { "CheckBoxFillAA", kFillEllipse, 0, [](auto& c) { return c.fillAA; } },
        { "CheckBoxFillCenter", kFillEllipse, 1, [](auto& c) { return c.fillCenter; } },
        { "CheckBoxFillAspect", kFillEllipse, 1, [](auto& c) { return c.fillAspect; } },
        { "CheckBoxFillOddEven", kFillPolygon, 1, [](auto& c) { return c.fillOddEven; } },
        { "CheckBoxFillRound", kFillRect, 1, [](auto& c) { return c.fillRound; } },
        { "UpDownFillRound", kFillRect, 0.95, [](auto& c) { return c.fillRoundRate; } },
        { "ComboBoxBucketType", kBucket, 1, [](auto& c) { return c.bucketSource; } },
        { "UpDownBucketThre", kBucket, 17, [](auto& c) { return c.bucketThreshold; } },
        { "CheckBoxBucketAA", kBucket, 1, [](auto& c) { return c.bucketAA; } },
        { "UpDownBucketExtend", kBucket, 1, [](auto& c) { return c.bucketExtend; } },
        { "CheckBoxBucketProtect", kBucket, 0, [](auto& c) { return c.bucketProtect; } },
        { "ComboBoxGradType", kGrad, 1, [](auto& c) { return c.gradType; } },
        { "ComboBoxGradWrap", kGrad, 1, [](auto& c) { return c.gradWrap; } },
        { "ComboBoxGradFill", kGrad, 1, [](auto& c) { return c.gradFill; } },
        { "CheckBoxSelectAA", kSelectEllipse, 0, [](auto& c) { return c.selectAA; } },
        { "CheckBoxSelectCenter", kSelectRect, 1, [](auto& c) { return c.selectCenter; } },
        { "CheckBoxSelectAspect", kSelectRect, 1, [](auto& c) { return c.selectAspect; } },
        { "CheckBoxSelectOddEven", kSelectPolygon, 1, [](auto& c) { return c.selectOddEven; } },
        { "CheckBoxSelectRound", kSelectPolygon, 1, [](auto& c) { return c.selectRound; } },
        { "UpDownSelectRound", kSelectRect, 0.95, [](auto& c) { return c.selectRoundRate; } },
        { "CheckBoxWandRef", kWand, 0, [](auto& c) { return c.wandRef; } },
        { "ComboBoxWandType", kWand, 1, [](auto& c) { return c.wandSource; } },
        { "UpDownWandThre", kWand, 17, [](auto& c) { return c.wandThreshold; } },
        { "CheckBoxWandAA", kWand, 1, [](auto& c) { return c.wandAA; } },
        { "UpDownWandExtend", kWand, 1, [](auto& c) { return c.wandExtend; } },
        { "UpDownRange", kRange, 9, [](auto& c) { return c.rangeThreshold; } },
        { "CheckBoxSelectPenAA", kSelectPen, 0, [](auto& c) { return c.selectPenAA; } },
        { "CheckBoxSpoitIgnore", kSpoit, 1, [](auto& c) { return c.spoitIgnoreColor; } },
        { "CheckBoxSpoitDraft", kSpoit, 0, [](auto& c) { return c.spoitIgnoreDraft; } },
    };
    std::map<std::string, int32_t> operated;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.control);
        toolbar->SelectTool(row.button, false);
        QApplication::processEvents();
        QWidget* control = options->findChild<QWidget*>(QString::fromLatin1(row.control));
        ASSERT_NE(control, nullptr);
        ASSERT_TRUE(control->isVisible());
        ASSERT_TRUE(control->isEnabled());
        const int32_t before = Shown(control);
        const double drawnBefore = row.read(State());
        Operate(control);
        EXPECT_NE(Shown(control), before);
        options->ApplyToToolSettings(); // what the 250 ms timer does
        EXPECT_DOUBLE_EQ(row.read(State()), row.drawn);
        EXPECT_NE(row.read(State()), drawnBefore);
        const QImage shown = Picture();
        EXPECT_TRUE(shown == Repainted()) << "a stale picture";
        operated[row.control] = Shown(control);
    }

    // The panel's settings as the close writes them, read by the next
    // start's panel: the kept options come back, the others start afresh.
    RunShellStep(*main, TShellStep::SavePanelSettings);
    TFormControl next(*main);
    next.FormCreate(main->config);
    next.ApplyToToolSettings();
    for (const TControlOption& option : ControlOptions()) {
        if (option.kind == TOptionControl::Width)
            continue;
        SCOPED_TRACE(option.control);
        const auto found = operated.find(option.control);
        ASSERT_NE(found, operated.end()) << "a control no row operates";
        const QWidget* control = next.findChild<QWidget*>(QString::fromLatin1(option.control));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(Shown(control), option.key ? found->second : option.initial);
    }
    for (const Row& row : rows) {
        const TControlOption* option = nullptr;
        for (const TControlOption& o : ControlOptions())
            if (std::string_view(o.control) == row.control)
                option = &o;
        ASSERT_NE(option, nullptr) << row.control;
        if (option->key) {
            EXPECT_DOUBLE_EQ(row.read(State()), row.drawn) << row.control;
        }
    }
}

// The controls beside the table's: the corner rate's list and its arrows
// tick the corner box and follow each other; the path editing's buttons
// choose the object tool's mode; the fill width's arrows step the width the
// line tool draws with.
TEST_F(ToolOptionsByHandTest, CornerRatesPathButtonsAndWidthArrowsReachTheDrawing)
{
    toolbar->SelectTool(kFillRect, false);
    QApplication::processEvents();
    ASSERT_FALSE(options->CheckBoxFillRound->isChecked());
    ASSERT_FALSE(options->CheckBoxFillAA->isEnabled());
    // A pick of "60" in the rate list.
    options->ComboBoxFillRound->setFocus();
    QTest::keyClick(options->ComboBoxFillRound, Qt::Key_Down); // 80
    QTest::keyClick(options->ComboBoxFillRound, Qt::Key_Down); // 60
    EXPECT_TRUE(options->CheckBoxFillRound->isChecked());
    EXPECT_TRUE(options->CheckBoxFillAA->isEnabled()) << "round corners can be smoothed";
    EXPECT_EQ(options->UpDownFillRound->value(), 60);
    options->ApplyToToolSettings();
    EXPECT_DOUBLE_EQ(State().fillRoundRate, 0.6);
    EXPECT_TRUE(State().fillRound);

    // The selection's rate by its arrows: a press ticks the box.
    toolbar->SelectTool(kSelectRect, false);
    QApplication::processEvents();
    QSpinBox* arrows = options->UpDownSelectRound;
    ASSERT_FALSE(options->CheckBoxSelectRound->isChecked());
    const QPoint down(arrows->width() / 2, arrows->height() - 3);
    QTest::mouseClick(arrows, Qt::LeftButton, {}, down);
    EXPECT_TRUE(options->CheckBoxSelectRound->isChecked());
    EXPECT_EQ(
        options->ComboBoxSelectRound->currentText().toStdString(), std::to_string(options->UpDownSelectRound->value()));
    arrows->setFocus();
    QTest::keyClick(arrows, Qt::Key_Down);
    EXPECT_EQ(
        options->ComboBoxSelectRound->currentText().toStdString(), std::to_string(options->UpDownSelectRound->value()));
    options->ApplyToToolSettings();
    EXPECT_DOUBLE_EQ(State().selectRoundRate, options->UpDownSelectRound->value() * 0.01);
    EXPECT_LT(State().selectRoundRate, 1.0);
    EXPECT_TRUE(State().selectRound);

    toolbar->SelectTool(kObject, false);
    QApplication::processEvents();
    ASSERT_TRUE(options->PanelPath->isVisible());
    const std::pair<QRadioButton*, uint8_t> radios[] = { { options->RadioButtonDelete, 2 },
        { options->RadioButtonPick, 3 }, { options->RadioButtonAdd, 1 }, { options->RadioButtonVertex, 0 } };
    for (const auto& [radio, mode] : radios) {
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
        EXPECT_TRUE(radio->isChecked()) << int(mode);
        EXPECT_EQ(services.toolMode.objectMode, mode);
    }

    toolbar->SelectTool(kFillLine, false);
    QApplication::processEvents();
    options->EditFillWidth->setFocus();
    options->EditFillWidth->selectAll();
    QTest::keyClicks(options->EditFillWidth, QStringLiteral("7"));
    options->UpDownFillWidth->setFocus();
    QTest::keyClick(options->UpDownFillWidth, Qt::Key_Up);
    QTest::keyClick(options->UpDownFillWidth, Qt::Key_Up);
    EXPECT_EQ(options->EditFillWidth->text().toStdString(), "9");
    options->ApplyToToolSettings();
    EXPECT_DOUBLE_EQ(State().lineWidth, 9.0);
    QTest::keyClick(options->UpDownFillWidth, Qt::Key_Down);
    options->ApplyToToolSettings();
    EXPECT_DOUBLE_EQ(State().lineWidth, 8.0);
}

// A press on the pattern stamp's preview without a pattern prepared offers
// to add one from a file; with one prepared, or for the clone stamp, the
// press asks nothing.
TEST_F(ToolOptionsByHandTest, APressOnThePatternPreviewOffersAFileOnlyWithoutAPattern)
{
    test::CreateForms(*main, { "FormBrush", "FormTextureProperty" });
    auto* brush = main->FindForm("FormBrush");
    auto* pattern = qobject_cast<TFormTextureProperty*>(main->FindForm("FormTextureProperty"));
    ASSERT_NE(brush, nullptr);
    ASSERT_NE(pattern, nullptr);
    toolbar->SelectTool(kStamp, false);
    QApplication::processEvents();
    int offered = 0;
    const auto press = [&] {
        QTimer::singleShot(0, [&] {
            if (auto* dialog = brush->findChild<QFileDialog*>(QStringLiteral("OpenPatternDialog"))) {
                ++offered;
                dialog->reject();
            }
        });
        QTest::mouseClick(options->PaintBoxStamp, Qt::LeftButton, {}, QPoint(25, 25));
        QApplication::processEvents();
    };
    struct Step {
        int mode; // 0 clone, 1 pattern
        bool prepared;
        int offered;
    };
    for (const Step s : { Step { 0, false, 0 }, Step { 1, false, 1 }, Step { 1, true, 0 } }) {
        SCOPED_TRACE(testing::Message() << "mode " << s.mode << " prepared " << s.prepared);
        options->ComboBoxStampMode->setFocus();
        if (options->ComboBoxStampMode->currentIndex() != s.mode)
            QTest::keyClick(options->ComboBoxStampMode, s.mode ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_EQ(options->ComboBoxStampMode->currentIndex(), s.mode);
        options->ApplyToToolSettings();
        pattern->prepared = s.prepared;
        offered = 0;
        press();
        EXPECT_EQ(offered, s.offered);
    }
}

// A tool made current elsewhere (a page's key, a command) and announced:
// the toolbar takes it as its own choice, naming its key, and the options
// show its panel under its name; a second time as well as the first.
TEST_F(ToolOptionsByHandTest, AToolChosenElsewhereIsShownByTheToolbarAndTheOptions)
{
    toolbar->SelectTool(kBrush, false);
    QApplication::processEvents();
    const QString brushName = options->LabelTool->text();
    for (const int button : { kBucket, kWand }) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(services.toolMode.SelectToolButton(button));
        Announce(services, ChangeOf(&TChange::tool));
        QApplication::processEvents();
        EXPECT_EQ(toolbar->StatusBar->currentMessage().toStdString(), ShortcutKeyText(static_cast<int8_t>(button)));
        EXPECT_EQ(options->LabelTool->text(), toolbar->ToolName());
        EXPECT_NE(options->LabelTool->text(), brushName);
        EXPECT_TRUE((button == kBucket ? options->PanelBucket : options->PanelWand)->isVisible());
    }
}

} // namespace
} // namespace kiln
