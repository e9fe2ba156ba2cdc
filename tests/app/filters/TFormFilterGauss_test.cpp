// The Gaussian blur dialog: it opens at 0.6 pixels and previews at once,
// scales the radius to the view's level, and applies at 32 and 8 bits.
#include "app/filters/TFormFilterGauss.h"

#include "engine/CMangaUndo.h"
#include "engine/TUndoData.h"
#include "view/TViewPreviewState.h"

#include "app/FilterDialogFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSlider>
#include <gtest/gtest.h>

namespace kiln {
namespace {

// Checks the blur through a small bar of known pixels: what matters is the pixel just outside its
// edge, which is empty until the blur spreads into it. The tests draw the bar, open the dialog
// with a lambda, and advance the clock by hand where the label or a later preview depends on it.
// Preview and layer are read separately, since only OK may alter the layer.
class FilterGaussTest : public test::FilterDialogSuite<TFormFilterGauss> {
protected:
    void SetUp() override
    {
        test::FilterDialogSuite<TFormFilterGauss>::SetUp();
        Start("FormFilterGauss");
    }
};

// A bar at x 40..47, rows 20..29 of the active layer.
void DrawBar(CMangaLayer& layer)
{
    for (int32_t y = 20; y < 30; ++y)
        for (int32_t x = 40; x < 48; ++x) {
            if (layer.kind == TLayerKind::Bits32)
                layer.pixels32.SetPixel(x, y, 0xff204080u);
            else if (layer.kind == TLayerKind::Bits8)
                layer.pixels8.SetPixel(x, y, 200);
            else
                layer.pixels1.SetPixel(x, y, 1);
        }
    // Follows the direct pixel writes, so that whatever is cached from the layer includes the bar
    // before a dialog opens.
    layer.UpdateAllCaches();
}

TEST_F(FilterGaussTest, OpensAtPointSixAndPreviewsAtOnceWithTheBoxOff)
{
    TMDIChild* window = NewPage(TLayerKind::Bits8);
    ASSERT_NE(window, nullptr);
    DrawBar(*window->engine->GetActiveLayer());
    // An earlier use left the slider at 30 and the box off.
    form->TrackBarValue->setValue(30);
    form->CheckBoxPreview->setChecked(false);
    EXPECT_EQ(form->LabelPixel->text().toStdString(), "2");
    // A default-constructed QLocale is the current default, kept here to be put back after the
    // loop.
    const QLocale saved;
    for (const QLocale& locale : { QLocale(QLocale::English), QLocale(QLocale::German) }) {
        QLocale::setDefault(locale);
        Open([&] {
            EXPECT_EQ(form->TrackBarValue->value(), 2);
            // The positions used in these tests fit (position + 1) x 0.2: 2 gives 0.6, 4 gives
            // 1.0, 9 gives 2.0.
            EXPECT_DOUBLE_EQ(form->GetRadius(), 0.6);
            const TViewPreviewState& preview = window->view.Preview();
            // 200 x 15 / (64 + 15 x 2) = 31 beside the bar.
            EXPECT_EQ(preview.preview8.GetPixel(39, 25), 31);
            EXPECT_EQ(window->engine->GetActiveLayer()->pixels8.GetPixel(39, 25), 0);
            // The label is read only after a tick, in the format of the locale set before this
            // opening.
            Tick(100);
            EXPECT_EQ(form->LabelPixel->text(), locale.toString(0.6, 'f', 2));
            form->BitBtnCancel->click();
        });
    }
    QLocale::setDefault(saved);
    // Still the German text of the last opening: restoring the locale does not rewrite the label.
    EXPECT_EQ(form->LabelPixel->text().toStdString(), "0,60");
    EXPECT_EQ(window->undo.GetCount(), 0);
}

// At 50 % the preview works on the half-size level: 0.6 pixels become 0.3,
// a single tap, and position 9 (2.0) becomes 1.0.
TEST_F(FilterGaussTest, PreviewRadiusFollowsTheViewScale)
{
    TMDIChild* window = NewPage(TLayerKind::Bits32);
    ASSERT_NE(window, nullptr);
    DrawBar(*window->engine->GetActiveLayer());
    window->ZoomTo(0.5);
    Open([&] {
        const TViewPreviewState& preview = window->view.Preview();
        ASSERT_EQ(preview.previewScale, 0.5);
        // At half size, pixel (19, 12) covers page columns 38 and 39, just left of the bar, and
        // (20, 12) is its first column.
        EXPECT_EQ(preview.preview32.GetPixel(19, 12), 0u) << "one tap changes nothing";
        EXPECT_EQ(preview.preview32.GetPixel(20, 12), 0xff204080u);
        form->TrackBarValue->setValue(9);
        Tick(501);
        // Empty neighbours are 0, so averaging colours without regard to alpha would pull this one
        // towards black.
        EXPECT_EQ(preview.preview32.GetPixel(19, 12) & 0x00ffffffu, 0x204080u) << "colour kept";
        EXPECT_NE(preview.preview32.GetPixel(19, 12) >> 24, 0u) << "alpha spread";
        form->BitBtnCancel->click();
    });
}

TEST_F(FilterGaussTest, OkBlursThirtyTwoAndEightBitLayersOnly)
{
    for (const TLayerKind kind : { TLayerKind::Bits32, TLayerKind::Bits8, TLayerKind::Bits1 }) {
        TMDIChild* window = NewPage(kind);
        ASSERT_NE(window, nullptr);
        CMangaLayer& layer = *window->engine->GetActiveLayer();
        DrawBar(layer);
        Open([&] {
            form->TrackBarValue->setValue(4);
            // No tick in between: OK has to use position 4 as it stands.
            form->BitBtnOk->click();
        });
        if (kind == TLayerKind::Bits1) {
            EXPECT_EQ(window->undo.GetCount(), 0);
            EXPECT_EQ(layer.pixels1.GetPixel(39, 25), 0);
        } else {
            ASSERT_EQ(window->undo.GetCount(), 1) << int(kind);
            EXPECT_EQ(window->undo.PeekUndo()->caption, "Filter (Gauss)");
            // Column 38 is two left of the bar's edge at 40; coverage is the alpha at 32 bits and
            // the value itself at 8.
            const uint32_t beside
                = kind == TLayerKind::Bits32 ? layer.pixels32.GetPixel(38, 25) >> 24 : layer.pixels8.GetPixel(38, 25);
            EXPECT_NE(beside, 0u) << "radius 1.0 reaches two pixels out";
        }
        EXPECT_FALSE(window->view.Preview().filterPreview);
        // Closes this round's page before the next depth makes its own; window and layer are not
        // used past here.
        window->close();
        QApplication::processEvents();
    }
}

} // namespace
} // namespace kiln
