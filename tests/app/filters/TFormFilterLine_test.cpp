// The focus-line and burst-flash dialogs: a seed per opening, thin
// previews while dragging once full ones are slow, the settle over 800 ms,
// the apply in the foreground colour, the centre and its thumbnail.
#include "app/filters/TFormFilterConcent.h"
#include "app/filters/TFormFilterRyusen.h"
#include "app/filters/TFormFilterUni.h"

#include "app/filters/CFilterPaintBox.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaUndo.h"
#include "engine/TUndoData.h"
#include "image/CImageTile.h"
#include "util/SmallMath.h"
#include "view/TViewPreviewState.h"

#include "app/FilterDialogFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <utility>

namespace kiln {
namespace {

// A fingerprint of the w x h corner of an image.
template <class Tiles> uint64_t Print(const Tiles& image, int32_t w, int32_t h)
{
    uint64_t sum = 0;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            sum = sum * 31 + static_cast<uint64_t>(image.GetPixel(x, y));
    return sum;
}

template <class Form> class LineSuite : public test::FilterDialogSuite<Form> {
protected:
    using Base = test::FilterDialogSuite<Form>;
    void Begin(const char* name)
    {
        Base::Start(name);
        QLocale::setDefault(QLocale(QLocale::English));
    }
    // Opens the dialog with its own timer stopped, so ticks are the test's.
    void OpenLine(const std::function<void()>& whileOpen)
    {
        Form* f = Base::form;
        QTimer::singleShot(0, f, [f, whileOpen] {
            f->Timer->stop();
            whileOpen();
        });
        f->Execute();
    }
    void LineTick(uint32_t ms)
    {
        Base::ticks += ms;
        Base::form->TimerTimer();
    }
    // Every slider and number box of the dialog, by name.
    std::map<std::string, int> Values() const
    {
        std::map<std::string, int> values;
        for (QSlider* slider : Base::form->template findChildren<QSlider*>())
            values[slider->objectName().toStdString()] = slider->value();
        for (QSpinBox* box : Base::form->template findChildren<QSpinBox*>())
            values[box->objectName().toStdString()] = box->value();
        return values;
    }
    // With fresh settings the first opening shows the defaults. Every
    // slider and number box moved off them comes back to its own default
    // on 复位, and the next opening shows the defaults again.
    void ExpectResetGivesTheFirstOpeningsValues(size_t controls)
    {
        ASSERT_NE(Base::NewPage(TLayerKind::Bits32, 300, 200), nullptr);
        std::map<std::string, int> defaults;
        OpenLine([&] {
            defaults = Values();
            for (QSlider* slider : Base::form->template findChildren<QSlider*>())
                slider->setValue(slider->value() == slider->maximum() ? slider->minimum() : slider->maximum());
            for (QSpinBox* box : Base::form->template findChildren<QSpinBox*>())
                box->setValue(box->value() + 3);
            for (const auto& [name, value] : Values())
                EXPECT_NE(value, defaults[name]) << name;
            Base::form->ButtonReset->click();
            EXPECT_EQ(Values(), defaults);
            Base::form->BitBtnCancel->click();
        });
        EXPECT_EQ(defaults.size(), controls);
        OpenLine([&] {
            EXPECT_EQ(Values(), defaults);
            Base::form->BitBtnCancel->click();
        });
    }
    // The wave sliders and their labels do nothing without waves, so the
    // tick greys them while the count is 0 and brings them back with one.
    void ExpectWaveControlsFollowTheCount()
    {
        ASSERT_NE(Base::NewPage(TLayerKind::Bits32, 300, 200), nullptr);
        struct Step {
            int count;
            bool enabled;
        };
        const Step steps[] = { { 7, true }, { 0, false }, { 1, true }, { 0, false } };
        OpenLine([&] {
            for (const Step& step : steps) {
                Base::form->UpDownWaveNum->setValue(step.count);
                LineTick(120);
                for (const char* name : { "TrackBarWavePower", "TrackBarWavePhase", "LabelWavePower",
                         "LabelWavePowerValue", "LabelWavePhase", "LabelWavePhaseValue" }) {
                    const auto* control = Base::form->template findChild<QWidget*>(QString::fromLatin1(name));
                    // Checked without an assertion, which would leave the dialog open.
                    EXPECT_TRUE(control && control->isEnabled() == step.enabled)
                        << name << " with " << step.count << " waves";
                }
            }
            Base::form->BitBtnCancel->click();
        });
    }
};

class FocusLinesTest : public LineSuite<TFormFilterConcent> {
protected:
    void SetUp() override { Begin("FormFilterConcent"); }
};

class BurstTest : public LineSuite<TFormFilterUni> {
protected:
    void SetUp() override { Begin("FormFilterUni"); }
};

class SpeedLinesTest : public LineSuite<TFormFilterRyusen> {
protected:
    void SetUp() override { Begin("FormFilterRyusen"); }
};

TEST_F(FocusLinesTest, WidthReadsInPixelsAndMillimetres)
{
    EXPECT_EQ(TFormFilterLine::WidthText(33, 600).toStdString(), "16.50 px / 0.70 mm");
    EXPECT_EQ(TFormFilterLine::WidthText(4, 300).toStdString(), "2.00 px / 0.17 mm");
    TMDIChild* window = NewPage(TLayerKind::Bits32, 300, 200);
    ASSERT_NE(window, nullptr);
    OpenLine([&] {
        EXPECT_EQ(
            form->findChild<QLabel*>(QStringLiteral("LabelWidthValue"))->text().toStdString(), "16.50 px / 0.70 mm");
        EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("LabelLenValue"))->text().toStdString(), "50");
        form->BitBtnCancel->click();
    });
}

TEST_F(FocusLinesTest, ResetGivesEveryControlItsDefault)
{
    ExpectResetGivesTheFirstOpeningsValues(10);
}

TEST_F(BurstTest, ResetGivesEveryControlItsDefault)
{
    ExpectResetGivesTheFirstOpeningsValues(11);
}

TEST_F(FocusLinesTest, WaveControlsFollowTheWaveCount)
{
    ExpectWaveControlsFollowTheCount();
}

TEST_F(BurstTest, WaveControlsFollowTheWaveCount)
{
    ExpectWaveControlsFollowTheCount();
}

// Each opening draws a new pattern, centred on the canvas, in the
// foreground colour, as one undo step; Cancel draws nothing.
TEST_F(FocusLinesTest, OkPaintsANewPatternEachOpening)
{
    TMDIChild* window = NewPage(TLayerKind::Bits32, 300, 200);
    ASSERT_NE(window, nullptr);
    const CMangaLayer& layer = *window->engine->GetActiveLayer();
    OpenLine([&] { form->BitBtnCancel->click(); });
    EXPECT_EQ(window->undo.GetCount(), 0);
    EXPECT_EQ(layer.pixels32.CountTiles(), 0);
    EXPECT_EQ(form->centerX, 150.0);
    EXPECT_EQ(form->centerY, 100.0);

    OpenLine([&] { form->BitBtnOk->click(); });
    ASSERT_EQ(window->undo.GetCount(), 1);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Filter (Line)");
    const uint64_t first = Print(layer.pixels32, 300, 200);
    // Black strokes near the corners, none at the centre.
    int painted = 0;
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 30; ++x)
            if (const uint32_t p = layer.pixels32.GetPixel(x, y); p >> 24 != 0) {
                ++painted;
                EXPECT_EQ(p & 0x00ffffffu, 0u);
            }
    EXPECT_GT(painted, 0);
    EXPECT_EQ(layer.pixels32.GetPixel(150, 100), 0u) << "the centre stays clear";
    main->EditUndoRedo(0);
    EXPECT_EQ(layer.pixels32.CountTiles(), 0);

    ticks += 1234;
    OpenLine([&] { form->BitBtnOk->click(); });
    EXPECT_NE(Print(layer.pixels32, 300, 200), first) << "another seed";
}

// Once a full preview took over 150 ms, a drag previews thin strokes; the
// full ones follow a rest over 800 ms. OK straight after a thin preview
// paints the same full-quality strokes as after the rest.
TEST_F(FocusLinesTest, ThinWhileDraggingFullAfterTheRest)
{
    TMDIChild* window = NewPage(TLayerKind::Bits8, 300, 200);
    ASSERT_NE(window, nullptr);
    const CMangaLayer& layer = *window->engine->GetActiveLayer();
    const TViewPreviewState& preview = window->view.Preview();
    uint64_t thin = 0, rested = 0, waveBefore = 0;
    ticks = 50000;
    OpenLine([&] {
        form->lastRenderMs = 151;
        form->TrackBarLen->setValue(70);
        thin = Print(preview.preview8, 300, 200);
        LineTick(800);
        EXPECT_EQ(Print(preview.preview8, 300, 200), thin) << "800 ms is not over 800";
        LineTick(1);
        rested = Print(preview.preview8, 300, 200);
        EXPECT_NE(rested, thin);
        // The wave count draws nothing until it rests.
        waveBefore = rested;
        form->UpDownWaveNum->setValue(3);
        LineTick(500);
        EXPECT_EQ(Print(preview.preview8, 300, 200), waveBefore);
        LineTick(301);
        EXPECT_NE(Print(preview.preview8, 300, 200), waveBefore);
        form->UpDownWaveNum->setValue(0);
        form->BitBtnOk->click();
    });
    const uint64_t afterRest = Print(layer.pixels8, 300, 200);
    main->EditUndoRedo(0);

    ticks = 50000;
    OpenLine([&] {
        form->lastRenderMs = 151;
        form->TrackBarLen->setValue(71);
        form->TrackBarLen->setValue(70);
        EXPECT_EQ(Print(preview.preview8, 300, 200), thin);
        form->BitBtnOk->click();
    });
    EXPECT_EQ(Print(layer.pixels8, 300, 200), afterRest);
    main->EditUndoRedo(0);

    // Dragging the centre in the thumbnail is a drag too: thin strokes, the
    // full ones after the rest.
    ticks = 50000;
    OpenLine([&] {
        form->lastRenderMs = 151;
        test::DragMouse(form->PaintBox, Qt::LeftButton, { QPoint(100, 70), QPoint(140, 90) });
        const uint64_t dragged = Print(preview.preview8, 300, 200);
        LineTick(801);
        EXPECT_NE(Print(preview.preview8, 300, 200), dragged) << "the centre dragged thin, then full";
        form->BitBtnCancel->click();
    });

    // Fast full previews: a drag shows full quality at once.
    ticks = 50000;
    OpenLine([&] {
        form->lastRenderMs = 0;
        form->TrackBarLen->setValue(71);
        form->TrackBarLen->setValue(70);
        EXPECT_EQ(Print(preview.preview8, 300, 200), rested);
        form->BitBtnCancel->click();
    });
}

TEST_F(FocusLinesTest, OneBitGreysTheAntiAliasBoxAndPreviewsInGreyAtHalfSize)
{
    TMDIChild* window = NewPage(TLayerKind::Bits1, 300, 200);
    ASSERT_NE(window, nullptr);
    window->ZoomTo(0.5);
    OpenLine([&] {
        EXPECT_FALSE(form->CheckBoxAADraw->isEnabled());
        EXPECT_TRUE(form->CheckBoxAADraw->isChecked());
        const TViewPreviewState& preview = window->view.Preview();
        bool grey = false;
        for (int32_t y = 0; y < 100 && !grey; ++y)
            for (int32_t x = 0; x < 150 && !grey; ++x) {
                const uint8_t v = preview.preview8.GetPixel(x, y);
                grey = v != 0 && v != 255;
            }
        EXPECT_TRUE(grey);
        form->BitBtnCancel->click();
    });
    NewPage(TLayerKind::Bits8, 300, 200);
    OpenLine([&] {
        EXPECT_TRUE(form->CheckBoxAADraw->isEnabled());
        form->BitBtnCancel->click();
    });
}

// A selection at x 40..99, y 120..169: the centre is its centre and the
// strokes land inside it only.
TEST_F(FocusLinesTest, ASelectionCentresAndHoldsThePattern)
{
    TMDIChild* window = NewPage(TLayerKind::Bits8, 300, 200);
    ASSERT_NE(window, nullptr);
    CImageTile8& mask = window->engine->GetActiveSelection()->mask;
    for (int32_t y = 120; y < 170; ++y)
        for (int32_t x = 40; x < 100; ++x)
            mask.SetPixel(x, y, 255);
    OpenLine([&] { form->BitBtnOk->click(); });
    EXPECT_EQ(form->centerX, 70.0);
    EXPECT_EQ(form->centerY, 145.0);
    const CMangaLayer& layer = *window->engine->GetActiveLayer();
    int inside = 0, outside = 0;
    for (int32_t y = 0; y < 200; ++y)
        for (int32_t x = 0; x < 300; ++x)
            if (layer.pixels8.GetPixel(x, y) != 0)
                ++(x >= 40 && x < 100 && y >= 120 && y < 170 ? inside : outside);
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
}

// A drag on the paint box past the thumbnail puts the centre off the page;
// a page far taller than wide still gets a thumbnail a pixel wide.
// 复位 shows the defaults' full preview at once, even after thin ones:
// nothing changes afterwards that would bring the full one later.
TEST_F(FocusLinesTest, ResetShowsTheFullPreviewAtOnce)
{
    TMDIChild* window = NewPage(TLayerKind::Bits8, 300, 200);
    ASSERT_NE(window, nullptr);
    const TViewPreviewState& preview = window->view.Preview();
    ticks = 50000;
    OpenLine([&] {
        const uint64_t opened = Print(preview.preview8, 300, 200);
        form->lastRenderMs = 151;
        form->TrackBarLen->setValue(70);
        EXPECT_NE(Print(preview.preview8, 300, 200), opened);
        form->ButtonReset->click();
        EXPECT_EQ(Print(preview.preview8, 300, 200), opened);
        LineTick(900);
        EXPECT_EQ(Print(preview.preview8, 300, 200), opened);
        form->BitBtnCancel->click();
    });
}

TEST_F(FocusLinesTest, CentreDragAndThinThumbnail)
{
    TMDIChild* window = NewPage(TLayerKind::Bits32, 400, 200);
    ASSERT_NE(window, nullptr);
    OpenLine([&] {
        EXPECT_EQ(form->thumbnail.width, 200);
        EXPECT_EQ(form->thumbnail.height, 100);
        EXPECT_EQ(form->thumbOffsetY, 96);
        EXPECT_EQ(form->PaintBox->image.GetPixel(100, 146), 0xFFFFFFFFu) << "the marker's white inside";
        EXPECT_EQ(form->PaintBox->image.GetPixel(97, 143), 0xFFFF0000u) << "its red edge";
        test::DragMouse(form->PaintBox, Qt::LeftButton, { QPoint(100, 146), QPoint(120, 60), QPoint(10, 20) });
        EXPECT_DOUBLE_EQ(form->centerX, (10 - 0) / 0.5);
        EXPECT_DOUBLE_EQ(form->centerY, (20 - 96) / 0.5);
        EXPECT_TRUE(form->centerMoved);
        form->centerMoved = false;
        LineTick(100);
        EXPECT_FALSE(form->TrackBarWavePower->isEnabled()) << "no waves";
        form->BitBtnCancel->click();
    });
    window->close();
    QApplication::processEvents();

    TMDIChild* tall = NewPage(TLayerKind::Bits8, 100, 32760);
    ASSERT_NE(tall, nullptr);
    OpenLine([&] {
        EXPECT_GE(form->thumbnail.width, 1);
        EXPECT_GT(form->thumbScale, 0.0);
        test::DragMouse(form->PaintBox, Qt::LeftButton, { QPoint(100, 10), QPoint(101, 11) });
        EXPECT_TRUE(std::isfinite(form->centerX));
        form->BitBtnCancel->click();
    });
}

TEST_F(BurstTest, TapersAndTheirWidestPoint)
{
    TMDIChild* window = NewPage(TLayerKind::Bits8, 300, 200);
    ASSERT_NE(window, nullptr);
    const TViewPreviewState& preview = window->view.Preview();
    ticks = 70000;
    uint64_t kiteZero = 0;
    OpenLine([&] {
        EXPECT_TRUE(form->TrackBarCenter->isEnabled());
        form->TrackBarCenter->setValue(0);
        LineTick(801);
        kiteZero = Print(preview.preview8, 300, 200);
        form->CheckBoxOutside->setChecked(false);
        EXPECT_FALSE(form->TrackBarCenter->isEnabled());
        EXPECT_EQ(Print(preview.preview8, 300, 200), kiteZero) << "kite 0 with both is the inner taper alone";
        form->CheckBoxOutside->setChecked(true);
        EXPECT_TRUE(form->TrackBarCenter->isEnabled());
        form->BitBtnOk->click();
    });
    ASSERT_EQ(window->undo.GetCount(), 1);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Filter (Uni)");
    OpenLine([&] {
        form->ButtonReset->click();
        EXPECT_EQ(form->TrackBarCenter->value(), 50);
        form->BitBtnCancel->click();
    });
}

TEST_F(SpeedLinesTest, AngleFromTextOrDrag)
{
    TMDIChild* window = NewPage(TLayerKind::Bits8, 300, 200);
    ASSERT_NE(window, nullptr);
    OpenLine([&] {
        TFlowLineParam param;
        form->ReadParams(param);
        EXPECT_DOUBLE_EQ(param.direction, DegToRad(90));
        form->ComboBoxRad->setEditText(QStringLiteral("abc"));
        form->ReadParams(param);
        EXPECT_EQ(param.direction, 0.0) << "not a whole number";
        // The box is 200 x 293: its centre (100, 146).
        struct Drag {
            QPoint to;
            const char* angle;
        };
        for (const Drag& d : { Drag { QPoint(100, 250), "90" }, Drag { QPoint(100, 20), "-90" },
                 Drag { QPoint(10, 146), "180" }, Drag { QPoint(150, 196), "45" } }) {
            test::DragMouse(form->PaintBox, Qt::LeftButton, { QPoint(100, 146), d.to });
            EXPECT_EQ(form->ComboBoxRad->currentText().toStdString(), d.angle);
        }
        EXPECT_TRUE(form->centerMoved);
        form->BitBtnCancel->click();
    });
}

// The direction arrow on the paint box is drawn with the anti-aliased line:
// its slanted sides leave pixels part way between the red, its white edge
// and the checkerboard, and all of its ink stays around the triangle turned
// by the angle (tip 50 pixels out, base 5 pixels each side, 50 pixels back).
TEST_F(SpeedLinesTest, TheArrowIsDrawnAntiAliasedAlongTheAngle)
{
    TMDIChild* window = NewPage(TLayerKind::Bits8, 300, 200);
    ASSERT_NE(window, nullptr);
    OpenLine([&] {
        for (const int angle : { 90, 30, -135 }) {
            form->ComboBoxRad->lineEdit()->selectAll();
            QTest::keyClicks(form->ComboBoxRad->lineEdit(), QString::number(angle));
            QApplication::processEvents();
            const QImage shown = form->PaintBox->grab().toImage().convertToFormat(QImage::Format_ARGB32);
            ASSERT_EQ(shown.size(), QSize(200, 293));
            // The triangle's corners, and the same one pixel down and right.
            const double a = DegToRad(angle), c = std::cos(a), s = std::sin(a);
            double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
            for (const auto& [x, y] : { std::pair(50.0, 0.0), std::pair(-50.0, 5.0), std::pair(-50.0, -5.0) }) {
                const double px = 100 + x * c - y * s, py = 146 + x * s + y * c;
                left = std::min(left, px);
                top = std::min(top, py);
                right = std::max(right, px + 1);
                bottom = std::max(bottom, py + 1);
            }
            int partial = 0, red = 0;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x) {
                    const QRgb p = shown.pixel(x, y);
                    if (p == 0xFFFFFFFFu || p == 0xFFE8E8E8u)
                        continue;
                    EXPECT_TRUE(x >= left - 2 && x <= right + 2 && y >= top - 2 && y <= bottom + 2)
                        << angle << ": ink at " << x << ", " << y;
                    red += p == 0xFFFF0000u;
                    // Part coverage mixes red, white and the light grey, all
                    // of which have as much green as blue.
                    if (p != 0xFFFF0000u) {
                        EXPECT_EQ(qGreen(p), qBlue(p)) << angle << " at " << x << ", " << y;
                        ++partial;
                    }
                }
            EXPECT_GT(red, 0) << angle;
            EXPECT_GT(partial, 40) << angle;
        }
        form->BitBtnCancel->click();
    });
}

// An angle typed is previewed in full at once and kept as the state the
// next change is measured from; the halftone hint before it goes.
TEST_F(SpeedLinesTest, ATypedAngleIsKeptAndClearsTheHint)
{
    TMDIChild* window = NewPage(TLayerKind::Bits1, 300, 200);
    ASSERT_NE(window, nullptr);
    OpenLine([&] {
        form->CheckBoxHalftone->click();
        ASSERT_FALSE(form->StatusBar->currentMessage().isEmpty());
        form->ComboBoxRad->lineEdit()->selectAll();
        QTest::keyClicks(form->ComboBoxRad->lineEdit(), QStringLiteral("45"));
        EXPECT_TRUE(form->StatusBar->currentMessage().isEmpty());
        EXPECT_FALSE(form->IsChanged());
        form->BitBtnCancel->click();
    });
}

// "线网设置" resets the sliders, the angle and the taper; the wheel over the
// closed box changes nothing.
TEST_F(SpeedLinesTest, PresetsAndTheClosedBox)
{
    TMDIChild* window = NewPage(TLayerKind::Bits1, 300, 200);
    ASSERT_NE(window, nullptr);
    OpenLine([&] {
        EXPECT_FALSE(form->CheckBoxAADraw->isEnabled());
        EXPECT_TRUE(form->CheckBoxHalftone->isEnabled());
        form->TrackBarLen->setValue(40);
        form->TrackBarWidthRandom->setValue(30);
        form->ComboBoxType->setCurrentIndex(1);
        emit form->ComboBoxType->activated(1);
        EXPECT_EQ(form->TrackBarLen->value(), 100);
        EXPECT_EQ(form->TrackBarWidth->value(), 25);
        EXPECT_EQ(form->TrackBarLenRandom->value(), 0);
        EXPECT_EQ(form->TrackBarWidthRandom->value(), 0);
        EXPECT_EQ(form->ComboBoxRad->currentText().toStdString(), "0");
        EXPECT_FALSE(form->CheckBoxNuki->isChecked());
        EXPECT_FALSE(form->IsChanged());
        QWheelEvent wheel(QPointF(5, 5), form->ComboBoxType->mapToGlobal(QPoint(5, 5)), QPoint(), QPoint(0, -120),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(form->ComboBoxType, &wheel);
        EXPECT_EQ(form->ComboBoxType->currentIndex(), 1);
        form->CheckBoxHalftone->click();
        EXPECT_EQ(
            form->StatusBar->currentMessage().toStdString(), "半调网屏处理后，线的出锋会变得平滑 (推荐 600dpi 以上)");
        form->CheckBoxHalftone->click();
        EXPECT_EQ(form->StatusBar->currentMessage().toStdString(), "半调网屏处理 OFF");
        form->CheckBoxHalftone->click();
        form->ComboBoxType->setCurrentIndex(0);
        emit form->ComboBoxType->activated(0);
        EXPECT_EQ(form->TrackBarLen->value(), 75);
        EXPECT_EQ(form->ComboBoxRad->currentText().toStdString(), "90");
        EXPECT_TRUE(form->StatusBar->currentMessage().isEmpty()) << "a stored state clears it";
        form->BitBtnOk->click();
    });
    ASSERT_EQ(window->undo.GetCount(), 1);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Filter (Line)");
    EXPECT_GT(window->engine->GetActiveLayer()->pixels1.CountTiles(), 0);
    NewPage(TLayerKind::Bits32, 300, 200);
    OpenLine([&] {
        EXPECT_TRUE(form->CheckBoxAADraw->isEnabled());
        EXPECT_FALSE(form->CheckBoxHalftone->isEnabled());
        form->BitBtnCancel->click();
    });
}

} // namespace
} // namespace kiln
