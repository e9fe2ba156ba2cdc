// The radial blur's dialog on a real main window: the centre from the
// canvas or the selection, placed on the thumbnail, the strength kept, OK.
#include "app/filters/TFormFilterRadial.h"

#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

#include "app/FilterDialogFixture.h"
#include "app/MenuDriver.h"
#include "app/filters/CFilterPaintBox.h"
#include "commands/RadialBlurThumbnail.h"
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

// Filter > Blur > Radial on a layer off the canvas's corner: the box shows
// the layer's blurred thumbnail at its place, for each pixel kind, and the
// centre's marker over it.
TEST_F(RadialDialogTest, TheBoxShowsTheBlurredLayerOfEachKind)
{
    for (const TLayerKind kind : { TLayerKind::Bits8, TLayerKind::Bits32 }) {
        SCOPED_TRACE(kind == TLayerKind::Bits8 ? "8-bit" : "32-bit");
        TMDIChild* window = NewPage(kind, 300, 200);
        ASSERT_NE(window, nullptr);
        CMangaLayer& layer = *window->engine->GetActiveLayer();
        layer.prop.ofsx = -5;
        layer.prop.ofsy = 9;
        // A dark block in the left half, away from the marker in the middle,
        // and one near the right end, past the layer's height.
        for (int32_t y = 60; y < 120; ++y)
            for (int32_t x = 40; x < 280; x += x == 99 ? 131 : 1) {
                if (kind == TLayerKind::Bits8)
                    layer.pixels8.SetPixel(x, y, 255);
                else
                    layer.pixels32.SetPixel(x, y, 0xFF000000u);
            }
        QImage shown;
        IPOINT centre {};
        QTimer::singleShot(0, form, [&] {
            centre = form->Centre();
            shown = form->PaintBox->grab().toImage();
            form->BitBtnCancel->click();
        });
        test::PickMenuItem(*main, "FilterBlurRadialItem", "FilterItem");
        ASSERT_FALSE(shown.isNull());

        // The 300 x 200 layer fits the box at half size from (0, 25): the
        // block's middle is box point (35, 70); above the layer the
        // checkerboard stays.
        EXPECT_LT(qGray(shown.pixel(35, 70)), 64) << "the block shows dark";
        EXPECT_LT(qGray(shown.pixel(125, 70)), 64) << "the right block shows dark";
        EXPECT_GE(qGray(shown.pixel(35, 10)), 0xE8) << "nothing above the layer";
        EXPECT_GE(qGray(shown.pixel(120, 40)), 0xE8) << "the layer's empty part";

        // Every pixel as the thumbnail composited at its place gives it.
        CRadialBlurThumbnail thumbnail;
        thumbnail.Prepare(layer);
        CFilterPaintBox expected(nullptr, "Expected", 0, 0);
        expected.Clear();
        if (kind == TLayerKind::Bits8) {
            CImageTile8 blurred;
            thumbnail.Blurred(form->TrackBarStrength->value(), centre, blurred);
            expected.Composite(blurred, thumbnail.Offset().x, thumbnail.Offset().y);
        } else {
            CImageTile32 blurred;
            thumbnail.Blurred(form->TrackBarStrength->value(), centre, blurred);
            expected.Composite(blurred, thumbnail.Offset().x, thumbnail.Offset().y);
        }
        CRadialBlurThumbnail::DrawMarker(expected.image, thumbnail.MarkerAt(centre));
        ASSERT_EQ(shown.size(), QSize(expected.image.width, expected.image.height));
        int wrong = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                wrong += shown.pixel(x, y) != expected.image.GetPixel(x, y);
        EXPECT_EQ(wrong, 0);
    }
}

} // namespace
} // namespace kiln
