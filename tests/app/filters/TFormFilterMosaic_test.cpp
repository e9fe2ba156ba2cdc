// The mosaic dialog: the sizes kept in step while "宽高一致" is checked and
// from one opening to the next, the mask type offered only with a
// selection, and the preview's cells scaled to the view's level.
#include "app/filters/TFormFilterMosaic.h"

#include "engine/CMangaSelect.h"
#include "engine/CMangaUndo.h"
#include "engine/TUndoData.h"
#include "view/TViewPreviewState.h"

#include "app/FilterDialogFixture.h"
#include "platform/Cursor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace kiln {
namespace {

// Counts the wait cursors shown.
struct CountingCursor : CursorBackend {
    void PushWaitCursor() override { ++shown; }
    void PopCursor() override { }
    int shown = 0;
};

uint8_t Value(int32_t x, int32_t y)
{
    return static_cast<uint8_t>(2 * x + 5 * y);
}

class FilterMosaicTest : public test::FilterDialogSuite<TFormFilterMosaic> {
protected:
    void SetUp() override
    {
        test::FilterDialogSuite<TFormFilterMosaic>::SetUp();
        Start("FormFilterMosaic");
    }
    // An 8-bit page of 2x + 5y.
    TMDIChild* GradientPage()
    {
        TMDIChild* window = NewPage(TLayerKind::Bits8, 60, 40);
        if (!window)
            return nullptr;
        CMangaLayer& layer = *window->engine->GetActiveLayer();
        for (int32_t y = 0; y < 40; ++y)
            for (int32_t x = 0; x < 60; ++x)
                layer.pixels8.SetPixel(x, y, Value(x, y));
        layer.UpdateAllCaches();
        return window;
    }
    uint8_t Pixel(TMDIChild& window, int32_t x, int32_t y)
    {
        return window.engine->GetActiveLayer()->pixels8.GetPixel(x, y);
    }
};

TEST_F(FilterMosaicTest, SizesFollowEachOtherWhileSyncedAndStay)
{
    TMDIChild* window = GradientPage();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(form->CheckBoxSync->isChecked());
    form->UpDownX->setValue(7);
    EXPECT_EQ(form->UpDownY->value(), 7);
    form->UpDownY->setValue(6);
    EXPECT_EQ(form->UpDownX->value(), 6);
    form->CheckBoxSync->setChecked(false);
    form->UpDownX->setValue(5);
    form->UpDownY->setValue(9);
    EXPECT_EQ(form->UpDownX->value(), 5);
    Open([&] { form->BitBtnOk->click(); });
    ASSERT_EQ(window->undo.GetCount(), 1);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Filter (Mosaic)");
    // The cell 5..9 x 0..8: the mean of 2x + 5y over it.
    int sum = 0;
    for (int32_t y = 0; y < 9; ++y)
        for (int32_t x = 5; x < 10; ++x)
            sum += Value(x, y);
    EXPECT_EQ(Pixel(*window, 5, 0), sum / 45);
    EXPECT_EQ(Pixel(*window, 9, 8), sum / 45);
    EXPECT_NE(Pixel(*window, 10, 8), sum / 45);

    Open([&] {
        EXPECT_EQ(form->UpDownX->value(), 5);
        EXPECT_EQ(form->UpDownY->value(), 9);
        EXPECT_FALSE(form->CheckBoxSync->isChecked());
        form->BitBtnCancel->click();
    });
    EXPECT_EQ(window->undo.GetCount(), 1);
}

// One selected pixel at (3, 5) in the 2 x 2 cell 2..3 x 4..5: per cell the
// whole cell is replaced, per pixel only that pixel.
TEST_F(FilterMosaicTest, MaskTypeOnlyWithASelection)
{
    TMDIChild* window = GradientPage();
    ASSERT_NE(window, nullptr);
    Open([&] {
        EXPECT_FALSE(form->ComboBoxType->isEnabled());
        EXPECT_FALSE(form->LabelMask->isEnabled());
        EXPECT_EQ(form->ComboBoxType->currentIndex(), 1);
        form->BitBtnCancel->click();
    });
    window->engine->GetActiveSelection()->mask.SetPixel(3, 5, 255);
    const int mean = (Value(2, 4) + Value(3, 4) + Value(2, 5) + Value(3, 5)) / 4;
    for (const int type : { 1, 0 }) {
        Open([&] {
            EXPECT_TRUE(form->ComboBoxType->isEnabled());
            EXPECT_TRUE(form->LabelMask->isEnabled());
            form->ComboBoxType->setCurrentIndex(type);
            form->BitBtnOk->click();
        });
        EXPECT_EQ(Pixel(*window, 3, 5), mean) << type;
        EXPECT_EQ(Pixel(*window, 2, 4), type == 1 ? mean : Value(2, 4)) << type;
        EXPECT_EQ(Pixel(*window, 4, 5), Value(4, 5)) << type;
        main->EditUndoRedo(0);
    }
}

// At 50 % cells of 2 become single pixels on the half-size level, so the
// preview shows the level unchanged; cells of 4 become 2.
TEST_F(FilterMosaicTest, PreviewCellsScaleWithTheView)
{
    TMDIChild* window = GradientPage();
    ASSERT_NE(window, nullptr);
    form->CheckBoxSync->setChecked(true);
    form->UpDownX->setValue(2);
    window->ZoomTo(0.5);
    Open([&] {
        const TViewPreviewState& preview = window->view.Preview();
        ASSERT_EQ(preview.previewScale, 0.5);
        EXPECT_NE(preview.preview8.GetPixel(0, 0), preview.preview8.GetPixel(1, 0));
        form->UpDownX->setValue(4);
        EXPECT_EQ(form->UpDownY->value(), 4);
        Tick(500);
        EXPECT_NE(preview.preview8.GetPixel(0, 0), preview.preview8.GetPixel(1, 0)) << "not yet rested";
        // The tick's wait cursor is the only one the preview shows.
        CountingCursor cursors;
        SetCursorBackend(&cursors);
        Tick(1);
        SetCursorBackend(nullptr);
        EXPECT_EQ(cursors.shown, 1);
        EXPECT_EQ(preview.preview8.GetPixel(0, 0), preview.preview8.GetPixel(1, 1));
        EXPECT_NE(preview.preview8.GetPixel(0, 0), preview.preview8.GetPixel(2, 0));
        form->BitBtnCancel->click();
    });
    EXPECT_EQ(window->undo.GetCount(), 0);
    EXPECT_EQ(Pixel(*window, 1, 0), Value(1, 0));
}

} // namespace
} // namespace kiln
