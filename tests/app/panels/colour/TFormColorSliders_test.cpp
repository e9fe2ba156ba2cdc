// The level, tone-curve and colour-balance dialogs: their windowless
// sliders and curve field driven through the form's pointer handlers, what
// each opening starts from, when they preview, and OK as one step.
#include "app/filters/TFormFilterBalance.h"
#include "app/filters/TFormFilterLevel.h"
#include "app/filters/TFormFilterTonecurve.h"

#include "engine/CMangaUndo.h"
#include "engine/TUndoData.h"
#include "platform_qt/CBitmapWindow.h"

#include "app/ColorDialogFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <gtest/gtest.h>

namespace kiln {
namespace {

class FilterLevelTest : public test::ColorDialogSuite<TFormFilterLevel> {
protected:
    void SetUp() override
    {
        ColorDialogSuite::SetUp();
        Start("FormFilterLevel");
    }
    void Open(int mode, const std::function<void()>& whileOpen)
    {
        OpenWith([this, mode] { form->Execute(mode); }, whileOpen);
    }
    // The form point of value v on the slider whose top is y.
    static QPoint At(double v, int32_t top) { return QPoint(44 + static_cast<int>(v * 256.0 / 255.0 + 0.5), top + 10); }
};

TEST_F(FilterLevelTest, GammaFromTheMiddleThumb)
{
    struct Case {
        double mid;
        double gamma;
    };
    for (const Case c : { Case { 128, 1.0 }, Case { 64, 0.5 }, Case { 192, 3.0 }, Case { 127, 1.0 } }) {
        form->ResetControls();
        form->inputBar.SetValue(1, c.mid);
        EXPECT_DOUBLE_EQ(form->GetGamma(), c.gamma) << c.mid;
    }
    form->ResetControls();
    const TLevelParam p = form->Params();
    EXPECT_EQ(p.low, 0);
    EXPECT_EQ(p.mid, 128);
    EXPECT_EQ(p.high, 255);
    EXPECT_EQ(p.outLow, 0);
    EXPECT_EQ(p.outHigh, 255);
    EXPECT_EQ(form->LabelGamma->text(), QStringLiteral("伽马: 1.00"));
}

// Moving the black point drags the middle to the centre; crossed output
// thumbs invert; each step previews, the layer waits for OK.
TEST_F(FilterLevelTest, ThumbsDrivenByThePointerPreviewEveryStep)
{
    TMDIChild* window = ColourPage();
    ASSERT_NE(window, nullptr);
    form->ComboBoxHist->setCurrentIndex(1);
    Open(-1, [&] {
        EXPECT_EQ(form->ComboBoxHist->currentIndex(), 1) << "-1 keeps the mode";
        EXPECT_EQ(form->histogramR[0xc8], 2u);
        EXPECT_EQ(form->histogramG[0x64], 2u);
        EXPECT_GE(form->histogram[0x80], 3u);
        const QPoint from = At(0, 108), to = At(100, 108);
        form->FormMouseDown(from.x(), from.y());
        form->FormMouseMove(to.x(), to.y());
        EXPECT_NEAR(form->inputBar.GetValue(0), 100.0, 1.0);
        EXPECT_NEAR(form->inputBar.GetValue(1), (form->inputBar.GetValue(0) + 255.0) / 2, 0.01);
        EXPECT_EQ(form->GetGamma(), 1.0);
        form->FormMouseUp();
        EXPECT_EQ(form->EditLow->text().toInt(), form->Params().low);
        // Grey 128 lies 28 steps into 100..255.
        const int grey = static_cast<int>((128.0 - form->Params().low) / (255 - form->Params().low) * 255.0);
        EXPECT_EQ(Shown(*window, 20, 10) & 0xff, static_cast<uint32_t>(grey));
        EXPECT_EQ(Layer(*window, 20, 10), kGrey);

        // The output thumbs crossed: white to 0, then black (the lower
        // thumb of the tie at 0) to 255. The slider's last pixel is 299.
        form->ResetControls();
        const QPoint high = At(255, 136) - QPoint(1, 0), low = At(0, 136);
        form->FormMouseDown(high.x(), high.y());
        form->FormMouseMove(low.x(), low.y());
        form->FormMouseUp();
        form->FormMouseDown(low.x(), low.y());
        form->FormMouseMove(high.x() + 1, high.y());
        form->FormMouseUp();
        EXPECT_EQ(form->Params().outLow, 255);
        EXPECT_EQ(form->Params().outHigh, 0);
        EXPECT_EQ(Shown(*window, 120, 70), 0xff379bcdu);
        form->BitBtnOk->click();
    });
    ASSERT_EQ(window->undo.GetCount(), 1);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Filter (Level)");
    EXPECT_EQ(Layer(*window, 120, 70), 0xff379bcdu);

    Open(0, [&] {
        EXPECT_EQ(form->ComboBoxHist->currentIndex(), 0);
        EXPECT_EQ(form->Params().outLow, 0) << "each opening starts from the identity";
        form->BitBtnCancel->click();
    });
    Open(1, [&] {
        EXPECT_EQ(form->ComboBoxHist->currentText(), QStringLiteral("RGB"));
        form->BitBtnCancel->click();
    });
}

class FilterTonecurveTest : public test::ColorDialogSuite<TFormFilterTonecurve> {
protected:
    void SetUp() override
    {
        ColorDialogSuite::SetUp();
        Start("FormFilterTonecurve");
    }
    void Open(const std::function<void()>& whileOpen)
    {
        OpenWith([this] { form->Execute(); }, whileOpen);
    }
    // A drag of the current curve from curve point (x, y0) to (x, y1).
    void DragCurve(int32_t x, int32_t y0, int32_t y1)
    {
        form->FormMouseDown(0, 4 + x, 4 + 255 - y0);
        form->FormMouseMove(4 + x, 4 + 255 - y1, true);
        form->FormMouseUp();
    }
    void Channel(int index)
    {
        form->ComboBoxCh->setCurrentIndex(index);
        form->ComboBoxChSelect();
    }
    double Table(int channel, int i) const { return form->curve.Curve(channel).GetTable()[i]; }
};

TEST_F(FilterTonecurveTest, MasterShapesAllChannelsAndAChannelOnlyItself)
{
    TMDIChild* window = ColourPage();
    ASSERT_NE(window, nullptr);
    Open([&] {
        EXPECT_TRUE(form->ComboBoxCh->isEnabled());
        DragCurve(128, 128, 200);
        for (int channel = 1; channel <= 3; ++channel)
            EXPECT_NEAR(Table(channel, 128), 200.0, 1.0) << channel;
        const uint32_t shown = Shown(*window, 20, 10);
        EXPECT_NEAR(static_cast<int>((shown >> 16) & 0xff), 200, 1);
        EXPECT_EQ((shown >> 16) & 0xff, shown & 0xff);

        // Red follows the master: it is grabbed where the master runs.
        Channel(1);
        DragCurve(64, static_cast<int32_t>(Table(1, 64) + 0.5), 20);
        EXPECT_LT(Table(1, 64), 40.0);
        EXPECT_GT(Table(2, 64), 64.0) << "green keeps the master's shape";

        // The master again: the red edit is gone.
        Channel(0);
        DragCurve(128, 200, 190);
        for (int i : { 20, 64, 128, 230 })
            EXPECT_DOUBLE_EQ(Table(1, i), Table(0, i)) << i;
        form->BitBtnCancel->click();
    });
    EXPECT_EQ(window->undo.GetCount(), 0);
    EXPECT_EQ(Layer(*window, 20, 10), kGrey);

    // Every opening starts straight: OK records a step and changes nothing.
    Open([&] {
        EXPECT_EQ(form->ComboBoxCh->currentIndex(), 0);
        EXPECT_DOUBLE_EQ(Table(1, 128), 128.0);
        form->BitBtnOk->click();
    });
    ASSERT_EQ(window->undo.GetCount(), 1);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Filter (Tonecurve)");
    EXPECT_EQ(Layer(*window, 120, 70), kOrange);
}

// The pointer over the curve field: a sizing cross over a point of the
// curve, a cross over the curve between points, the plain pointer away
// from both; moves sent to the field as the window system sends them.
TEST_F(FilterTonecurveTest, ThePointerShowsWhatAPressWouldTake)
{
    TMDIChild* window = ColourPage();
    ASSERT_NE(window, nullptr);
    Open([&] {
        QWidget* field = form->Surface;
        // Curve point (x, y) lies at (4 + x, 4 + 255 - y) of the field.
        const auto hover = [field](int x, int y) {
            const QPoint at(4 + x, 4 + 255 - y);
            QMouseEvent move(QEvent::MouseMove, at, field->mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
            QApplication::sendEvent(field, &move);
            return field->testAttribute(Qt::WA_SetCursor) ? field->cursor().shape() : Qt::BlankCursor;
        };
        EXPECT_EQ(hover(200, 40), Qt::BlankCursor) << "away: the plain pointer";
        EXPECT_EQ(hover(128, 130), Qt::CrossCursor) << "on the curve";
        EXPECT_EQ(hover(253, 252), Qt::SizeAllCursor) << "on its top point";
        EXPECT_EQ(hover(60, 190), Qt::BlankCursor) << "away again";
        EXPECT_EQ(hover(1, 2), Qt::SizeAllCursor) << "on its bottom point";
        form->BitBtnCancel->click();
    });
}

TEST_F(FilterTonecurveTest, EightBitLayersEditTheMasterOnly)
{
    TMDIChild* window = NewPage(TLayerKind::Bits8);
    ASSERT_NE(window, nullptr);
    window->engine->GetActiveLayer()->pixels8.SetPixel(30, 30, 128);
    Open([&] {
        EXPECT_FALSE(form->ComboBoxCh->isEnabled());
        EXPECT_FALSE(form->LabelEdit->isEnabled());
        EXPECT_EQ(form->ComboBoxCh->currentText(), QStringLiteral("RGB"));
        DragCurve(128, 128, 60);
        form->BitBtnOk->click();
    });
    EXPECT_NEAR(window->engine->GetActiveLayer()->pixels8.GetPixel(30, 30), 60, 1);
}

class FilterBalanceTest : public test::ColorDialogSuite<TFormFilterBalance> {
protected:
    void SetUp() override
    {
        ColorDialogSuite::SetUp();
        Start("FormFilterBalance");
    }
    void Open(const std::function<void()>& whileOpen)
    {
        OpenWith([this] { form->Execute(); }, whileOpen);
    }
    // The form point of value v on slider row 0..2.
    static QPoint At(double v, int row)
    {
        return QPoint(64 + static_cast<int>((v + 255.0) * 201.0 / 510.0 + 0.5), 12 + 28 * row + 10);
    }
};

TEST_F(FilterBalanceTest, OneSliderAtATimeUnlessTheBoxIsOn)
{
    for (const bool several : { false, true }) {
        form->CheckBox->setChecked(several);
        form->ResetControls();
        form->bars[0].SetValue(0, 50.0);
        form->bars[2].SetValue(0, -30.0);
        const QPoint from = At(0, 1), to = At(120, 1);
        form->FormMouseDown(from.x(), from.y());
        form->FormMouseMove(to.x(), to.y());
        form->FormMouseUp();
        EXPECT_NEAR(form->bars[1].GetValue(0), 120.0, 2.0);
        EXPECT_EQ(form->bars[0].GetValue(0), several ? 50.0 : 0.0);
        EXPECT_EQ(form->bars[2].GetValue(0), several ? -30.0 : 0.0);
        const TBalanceParam p = form->GetParams();
        EXPECT_EQ(p.green, static_cast<int>(form->bars[1].GetValue(0)));
        EXPECT_EQ(p.red, several ? 50 : 0);
        EXPECT_EQ(p.yellow, several ? 30 : 0);
        EXPECT_EQ(p.magenta, 0);
    }
}

// A drag previews nothing; the release does, and so do reset and mode.
TEST_F(FilterBalanceTest, ReleaseResetAndModePreview)
{
    TMDIChild* window = ColourPage();
    ASSERT_NE(window, nullptr);
    form->ComboBoxType->setCurrentIndex(2);
    Open([&] {
        EXPECT_EQ(form->ComboBoxType->currentIndex(), 0) << "each opening starts at 混合";
        const QPoint from = At(0, 0), to = At(255, 0);
        form->FormMouseDown(from.x(), from.y());
        form->FormMouseMove(to.x(), to.y());
        EXPECT_EQ(form->Edit1->text(), QStringLiteral("255"));
        EXPECT_EQ(Shown(*window, 20, 10), kGrey) << "no preview while dragging";
        form->FormMouseUp();
        EXPECT_EQ(Shown(*window, 20, 10), 0xff9f6060u);
        form->ComboBoxType->setCurrentIndex(2);
        emit form->ComboBoxType->activated(2);
        EXPECT_EQ(Shown(*window, 20, 10), 0xff428080u) << "减去 takes red away";
        form->BitBtnOk->click();
    });
    ASSERT_EQ(window->undo.GetCount(), 1);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Filter (Balance)");
    EXPECT_EQ(Layer(*window, 20, 10), 0xff428080u);

    Open([&] {
        form->bars[1].SetValue(0, 90.0);
        form->ButtonReset->click();
        EXPECT_EQ(form->bars[1].GetValue(0), 0.0);
        EXPECT_EQ(form->Edit2->text(), QStringLiteral("0"));
        EXPECT_EQ(Shown(*window, 20, 10), 0xff428080u) << "previewed at 0: unchanged";
        form->BitBtnCancel->click();
    });
}

} // namespace
} // namespace kiln
