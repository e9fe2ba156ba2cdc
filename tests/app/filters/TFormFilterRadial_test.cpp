// The radial blur's dialog on a real main window: the centre from the
// canvas or the selection, placed on the thumbnail, the strength kept, OK.
#include "app/filters/TFormFilterRadial.h"

#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

#include "app/FilterDialogFixture.h"
#include "app/filters/CFilterPaintBox.h"
#include "engine/CMangaSelect.h"
#include "engine/TUndoData.h"

namespace kiln {
namespace {

class RadialDialogTest : public test::FilterDialogSuite<TFormFilterRadial> {
protected:
    void SetUp() override
    {
        test::FilterDialogSuite<TFormFilterRadial>::SetUp();
        Start("FormFilterRadial");
    }
};

TEST_F(RadialDialogTest, TheCentreResetsAndTheStrengthStays)
{
    TMDIChild* window = NewPage(TLayerKind::Bits8, 600, 300);
    ASSERT_NE(window, nullptr);
    window->engine->GetActiveLayer()->prop.ofsx = 20;
    Open([&] {
        EXPECT_EQ(form->Centre(), (IPOINT { 280, 150 })) << "the canvas's middle in layer pixels";
        EXPECT_EQ(form->TrackBarStrength->value(), 25);
        // The 600 x 300 layer shows at 150 x 75 from (0, 38): a press at
        // (30, 48) is layer pixel (120, 40).
        QTest::mousePress(form->PaintBox, Qt::LeftButton, {}, { 30, 48 });
        EXPECT_EQ(form->Centre(), (IPOINT { 120, 40 }));
        QMouseEvent move(QEvent::MouseMove, QPoint(31, 50), form->PaintBox->mapToGlobal(QPoint(31, 50)), Qt::NoButton,
            Qt::LeftButton, {});
        QApplication::sendEvent(form->PaintBox, &move);
        EXPECT_EQ(form->Centre(), (IPOINT { 124, 48 })) << "dragging moves it on";
        EXPECT_EQ(form->PaintBox->image.GetPixel(31, 50), 0xff000000u) << "the marker follows";
        form->TrackBarStrength->setValue(90);
        form->BitBtnCancel->click();
    });
    Select(*window, NRECT(400, 100, 31, 9), 255);
    Open([&] {
        EXPECT_EQ(form->Centre(), (IPOINT { 395, 104 })) << "the selection's middle";
        EXPECT_EQ(form->TrackBarStrength->value(), 90);
        form->BitBtnCancel->click();
    });
}

TEST_F(RadialDialogTest, OkBlursAboutTheCentre)
{
    TMDIChild* window = NewPage(TLayerKind::Bits8, 300, 200);
    ASSERT_NE(window, nullptr);
    CMangaLayer& layer = *window->engine->GetActiveLayer();
    for (int32_t y = 90; y < 110; ++y)
        layer.pixels8.SetPixel(250, y, 200);
    Open([&] {
        form->TrackBarStrength->setValue(60);
        form->BitBtnOk->click();
    });
    EXPECT_NE(layer.pixels8.GetPixel(240, 100), 0) << "smeared toward the centre (150, 100)";
    EXPECT_EQ(layer.pixels8.GetPixel(250, 80), 0) << "not across the line through the centre";
    ASSERT_EQ(window->undo.GetCount(), 1);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Filter (RadialBlur)");
}

} // namespace
} // namespace kiln
