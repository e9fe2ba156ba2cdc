// The motion blur's dialog on a real main window: its resets on opening,
// the dial, the panned paint box, the view preview behind its check box,
// and OK.
#include "app/filters/TFormFilterMotion.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>
#include <numbers>

#include "app/FilterDialogFixture.h"
#include "app/filters/CFilterPaintBox.h"
#include "engine/CMangaSelect.h"
#include "engine/TUndoData.h"
#include "platform_qt/CBitmapWindow.h"
#include "view/TViewPreviewState.h"

namespace kiln {
namespace {

// Each test makes a page, inks one pixel so that a blur is easy to trace, and passes Open a lambda
// that works the dialog through form and ends it with Cancel or OK. Layer pixels and undo entries
// are read after Open returns, while the paint box and the view preview are read inside the
// lambda. Pan is the offset from layer to paint box pixels: a layer point p is drawn at p + Pan,
// and the box's middle is (75, 75).
class MotionDialogTest : public test::FilterDialogSuite<TFormFilterMotion> {
protected:
    void SetUp() override
    {
        test::FilterDialogSuite<TFormFilterMotion>::SetUp();
        Start("FormFilterMotion");
    }
    void Press(QWidget* target, QPoint at) { QTest::mousePress(target, Qt::LeftButton, {}, at); }
    void Drag(QWidget* target, QPoint to)
    {
        // A move has no button of its own, so the held left button goes in the buttons argument;
        // that is what marks the move as a drag. sendEvent delivers it before returning, so the
        // caller can check the result at once.
        QMouseEvent move(QEvent::MouseMove, to, target->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(target, &move);
    }
};

TEST_F(MotionDialogTest, EachOpeningResetsStrengthAngleAndTheWindow)
{
    TMDIChild* window = NewPage(TLayerKind::Bits8, 600, 400);
    ASSERT_NE(window, nullptr);
    CMangaLayer& layer = *window->engine->GetActiveLayer();
    layer.pixels8.SetPixel(300, 140, 200); // tile (2, 1): centre (320, 192)
    // Counts the lambda runs, because expectations inside a lambda that never ran would pass
    // unnoticed.
    int opened = 0;
    Open([&] {
        ++opened;
        EXPECT_EQ(form->TrackBarStrength->value(), 4);
        EXPECT_EQ(form->GetAngle(), 0.0);
        EXPECT_EQ(form->Pan(), (IPOINT { 75 - 320, 75 - 192 }));
        EXPECT_FALSE(form->CheckBoxPreview->isChecked());
        form->TrackBarStrength->setValue(50);
        // The dial's middle is (32, 32), so this point is straight below it: angles grow downwards
        // from the right, and below is pi / 2.
        Press(form->PaintBoxDir, { 32, 60 });
        EXPECT_DOUBLE_EQ(form->GetAngle(), std::numbers::pi / 2);
        Press(form->PaintBoxDir, { 32, 32 });
        EXPECT_EQ(form->GetAngle(), 0.0) << "the dial's middle";
        // Leaves a non-zero angle and strength 50 behind on Cancel, so the next opening's 0 and 4
        // can only come from a reset.
        Press(form->PaintBoxDir, { 10, 32 });
        form->BitBtnCancel->click();
    });
    // With a selection the window opens on its centre, in layer pixels.
    layer.prop.ofsx = 7;
    // The centre is (120, 55) on the canvas; less the layer's offset of 7 in x that is layer point
    // (113, 55).
    Select(*window, NRECT(100, 50, 40, 10), 90);
    Open([&] {
        ++opened;
        EXPECT_EQ(form->TrackBarStrength->value(), 4);
        EXPECT_EQ(form->GetAngle(), 0.0);
        EXPECT_EQ(form->Pan(), (IPOINT { 75 - 113, 75 - 55 }));
        form->BitBtnCancel->click();
    });
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(window->undo.GetCount(), 0);
}

TEST_F(MotionDialogTest, ThePaintBoxPansUnblurredAndBlursOnRelease)
{
    TMDIChild* window = NewPage(TLayerKind::Bits8, 600, 400);
    ASSERT_NE(window, nullptr);
    // This is the centre of tile (2, 1), the point the box opens on when there is no selection.
    window->engine->GetActiveLayer()->pixels8.SetPixel(320, 192, 255);
    Open([&] {
        // The pixel sits at the box's middle (75, 75); strength 4 spreads
        // it over x 71 .. 79 of its row. The points looked at lie on white
        // squares of the checkerboard.
        const CImage32& box = form->PaintBox->image;
        EXPECT_NE(box.GetPixel(72, 75), 0xffffffffu) << "blurred on showing";
        Press(form->PaintBox, { 40, 40 });
        Drag(form->PaintBox, { 50, 35 });
        // The drag from (40, 40) to (50, 35) adds (10, -5) to the pan, which carries the pixel
        // from (75, 75) to (85, 70) in the box.
        EXPECT_EQ(form->Pan(), (IPOINT { 75 - 320 + 10, 75 - 192 - 5 }));
        EXPECT_EQ(box.GetPixel(85, 70), 0xff000000u) << "unblurred while dragging";
        QTest::mouseRelease(form->PaintBox, Qt::LeftButton, {}, { 50, 35 });
        EXPECT_NE(box.GetPixel(85, 70), 0xff000000u) << "blurred again";
        // One pixel to the left of the inked one, so it can only leave white through the blur.
        EXPECT_NE(box.GetPixel(84, 70), 0xffffffffu);
        form->BitBtnCancel->click();
    });
}

TEST_F(MotionDialogTest, TheViewPreviewsOnlyWithItsCheckBox)
{
    TMDIChild* window = NewPage(TLayerKind::Bits8, 200, 120);
    ASSERT_NE(window, nullptr);
    window->engine->GetActiveLayer()->pixels8.SetPixel(100, 60, 250);
    // Three pixels left of the only inked one, so a value here has to come from a blurred preview.
    // It is read anew at each call.
    const auto previewed = [&] { return window->view.Preview().preview8.GetPixel(97, 60) != 0; };
    Open([&] {
        form->TrackBarStrength->setValue(6);
        Tick(600);
        EXPECT_FALSE(previewed()) << "check box off";
        form->CheckBoxPreview->setChecked(true);
        // The 600 ticks already passed count towards the rest: 100 more are enough once the box is
        // checked, so checking it does not start the wait again.
        Tick(100);
        EXPECT_TRUE(previewed()) << "the values rested: strength 6 reaches x 97";
        form->CheckBoxPreview->setChecked(false);
        form->BitBtnCancel->click();
    });
}

TEST_F(MotionDialogTest, OkBlursTheLayerAtFullStrength)
{
    TMDIChild* window = NewPage(TLayerKind::Bits32, 300, 200);
    ASSERT_NE(window, nullptr);
    window->engine->GetActiveLayer()->pixels32.SetPixel(150, 100, 0xff3060f0);
    Open([&] {
        form->TrackBarStrength->setValue(10);
        // Below the dial's middle, which turns the blur vertical.
        Press(form->PaintBoxDir, { 32, 60 });
        form->BitBtnOk->click();
    });
    const CMangaLayer& layer = *window->engine->GetActiveLayer();
    // Strength 10 reaches 10 pixels each way, and 41 samples over that span are half a pixel
    // apart, so two of them fall on the source pixel: 255 * 2 / 41 = 12.
    EXPECT_EQ(layer.pixels32.GetPixel(150, 100) >> 24, 255u * 2 / 41) << "41 samples down the column";
    EXPECT_NE(layer.pixels32.GetPixel(150, 109), 0u);
    // Two columns to the side nothing may arrive, which shows the blur runs down the column only.
    EXPECT_EQ(layer.pixels32.GetPixel(152, 100), 0u);
    ASSERT_EQ(window->undo.GetCount(), 1);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Filter (MotionBlur)");
}

} // namespace
} // namespace kiln
