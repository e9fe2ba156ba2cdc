// The HSV, channel and posterize dialogs: what each opening starts from,
// the guards that keep their own resets from previewing, the preview over
// the visible layer at every change, and OK as one step.
#include "app/filters/TFormFilterChannel.h"
#include "app/filters/TFormFilterHSV.h"
#include "app/filters/TFormFilterPoster.h"

#include "engine/CMangaSelect.h"
#include "engine/CMangaUndo.h"
#include "engine/TUndoData.h"
#include "image/TFilterScope.h"

#include "app/ColorDialogFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace kiln {
namespace {

// Exercises three colour dialogs over real pages, comparing exact pixel values in the preview and
// in the layer. Each test prepares a page, then hands Open a lambda that moves the controls, reads
// the preview and ends with OK or Cancel; the layer and undo list are checked once Open returns.
// The form outlives an opening, which is how the tests tell values that are reset from values that
// are kept.
class FilterHSVTest : public test::ColorDialogSuite<TFormFilterHSV> {
protected:
    void SetUp() override
    {
        // googletest calls only the most derived SetUp, so the base has to be run by hand, and
        // before Start.
        ColorDialogSuite::SetUp();
        Start("FormFilterHSV");
    }
};

TEST_F(FilterHSVTest, EachOpeningStartsNeutralAndEveryChangePreviews)
{
    TMDIChild* window = ColourPage();
    ASSERT_NE(window, nullptr);
    // Moved off neutral beforehand; otherwise the checks inside Open would pass without any reset.
    form->TrackBarH->setValue(50);
    form->TrackBarS->setValue(20);
    form->TrackBarV->setValue(30);
    Open([&] {
        EXPECT_EQ(form->TrackBarH->value(), 0);
        EXPECT_EQ(form->TrackBarS->value(), 100);
        EXPECT_EQ(form->TrackBarV->value(), 100);
        EXPECT_EQ(form->Label1->text(), QStringLiteral("0"));
        EXPECT_EQ(form->Label2->text(), QStringLiteral("100 %"));
        // Shown at once, neutral: orange loses one step of green.
        EXPECT_EQ(Shown(*window, 150, 90), 0xffc86332u);
        form->TrackBarV->setValue(50);
        EXPECT_EQ(form->Label3->text(), QStringLiteral("50 %"));
        // Half of the neutral preview's 200, 99 and 50, fractions dropped: 100, 49 and 25, or
        // 0x64, 0x31 and 0x19.
        EXPECT_EQ(Shown(*window, 150, 90), 0xff643119u);
        EXPECT_EQ(Layer(*window, 150, 90), kOrange) << "the layer waits for OK";
        form->BitBtnOk->click();
    });
    // Several previews came before, yet OK leaves a single step.
    ASSERT_EQ(window->undo.GetCount(), 1);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Filter (HSV)");
    EXPECT_EQ(Layer(*window, 120, 70), 0xff643119u);
}

// The preview covers the visible layer, not only the selection's tiles;
// the selection governs which pixels change.
TEST_F(FilterHSVTest, PreviewOverTheVisibleLayerThroughTheSelection)
{
    TMDIChild* window = ColourPage();
    ASSERT_NE(window, nullptr);
    // One selected pixel; (120, 70) is just as orange but lies outside the selection.
    window->engine->GetActiveSelection()->mask.SetPixel(150, 90, 255);
    Open([&] {
        TFilterScope scope;
        window->GetFilterPreviewArea(scope);
        EXPECT_EQ(scope.area, window->view.GetPreviewRect());
        EXPECT_EQ(scope.mask, window->view.Preview().previewSelection);
        EXPECT_NE(scope.mask, nullptr);
        form->TrackBarH->setValue(120);
        // Exactly kOrange: outside the mask not even the lost step of green of a neutral preview
        // may appear.
        EXPECT_EQ(Shown(*window, 120, 70), kOrange);
        EXPECT_NE(Shown(*window, 150, 90), kOrange);
        form->BitBtnCancel->click();
    });
    EXPECT_EQ(window->undo.GetCount(), 0);
    EXPECT_EQ(Layer(*window, 150, 90), kOrange);
}

TEST_F(FilterHSVTest, EightBitLayersAreShownAndLeftAsTheyAre)
{
    TMDIChild* window = NewPage(TLayerKind::Bits8);
    ASSERT_NE(window, nullptr);
    window->engine->GetActiveLayer()->pixels8.SetPixel(10, 10, 90);
    Open([&] {
        // Would turn 90 into 9 if the filter worked on this depth.
        form->TrackBarV->setValue(10);
        EXPECT_EQ(window->view.Preview().preview8.GetPixel(10, 10), 90);
        form->BitBtnOk->click();
    });
    // OK with nothing to change must not leave an empty step in the undo list.
    EXPECT_EQ(window->undo.GetCount(), 0);
    EXPECT_EQ(window->engine->GetActiveLayer()->pixels8.GetPixel(10, 10), 90);
}

class FilterChannelTest : public test::ColorDialogSuite<TFormFilterChannel> {
protected:
    void SetUp() override
    {
        ColorDialogSuite::SetUp();
        Start("FormFilterChannel");
    }
};

TEST_F(FilterChannelTest, BarsScaleTheirChannelAndResetButtonsPutThemBack)
{
    TMDIChild* window = ColourPage();
    ASSERT_NE(window, nullptr);
    // A zero left here would wipe out green in the preview, were it not reset on opening.
    form->TrackBarG->setValue(0);
    Open([&] {
        EXPECT_EQ(form->TrackBarG->value(), 100) << "each opening starts at 100 %";
        form->TrackBarR->setValue(50);
        form->TrackBarB->setValue(300);
        EXPECT_EQ(form->LabelR->text(), QStringLiteral("50 %"));
        // Orange is 200, 100, 50: red at 50 % gives 100 (0x64), green stays 100, blue at 300 %
        // gives 150 (0x96).
        EXPECT_EQ(Shown(*window, 120, 70), 0xff646496u);
        form->TrackBarG->setValue(20);
        // Green at 20 % is 20, or 0x14; the other two bars keep their effect.
        EXPECT_EQ(Shown(*window, 120, 70), 0xff641496u);
        form->ButtonR->click();
        EXPECT_EQ(form->TrackBarR->value(), 100);
        EXPECT_EQ(form->LabelR->text(), QStringLiteral("100 %"));
        // The button puts back red alone, to 200 (0xc8), and renews the preview itself.
        EXPECT_EQ(Shown(*window, 120, 70), 0xffc81496u);
        form->BitBtnOk->click();
    });
    ASSERT_EQ(window->undo.GetCount(), 1);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Filter (Channel)");
    EXPECT_EQ(Layer(*window, 150, 90), 0xffc81496u);
}

class FilterPosterTest : public test::ColorDialogSuite<TFormFilterPoster> {
protected:
    void SetUp() override
    {
        ColorDialogSuite::SetUp();
        Start("FormFilterPoster");
    }
};

// Unlike the two dialogs above, this one keeps its setting: the form is opened twice, first over
// an 8-bit page and then over a colour one.
TEST_F(FilterPosterTest, CountStaysAndPreviewsAtOnceAtBothDepths)
{
    TMDIChild* window = NewPage(TLayerKind::Bits8);
    ASSERT_NE(window, nullptr);
    CMangaLayer& layer = *window->engine->GetActiveLayer();
    layer.pixels8.SetPixel(40, 30, 100);
    layer.UpdateAllCaches();
    Open([&] {
        EXPECT_EQ(form->UpDownStep->value(), 2);
        EXPECT_TRUE(form->CheckBoxPreview->isChecked());
        // With two levels only 0 and 255 remain, and 100 falls to 0.
        EXPECT_EQ(window->view.Preview().preview8.GetPixel(40, 30), 0) << "shown at once";
        form->UpDownStep->setValue(3);
        // Three levels are 0, 127 and 255, and 100 now lands on the middle one.
        EXPECT_EQ(window->view.Preview().preview8.GetPixel(40, 30), 127);
        form->BitBtnOk->click();
    });
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Filter (Poster)");
    EXPECT_EQ(layer.pixels8.GetPixel(40, 30), 127);
    // The single pixel written made one tile; posterizing must not create others for empty areas.
    EXPECT_EQ(layer.pixels8.CountTiles(), 1) << "absent tiles stay absent";

    TMDIChild* colour = ColourPage();
    ASSERT_NE(colour, nullptr);
    Open([&] {
        EXPECT_EQ(form->UpDownStep->value(), 3) << "kept from the last opening";
        // Per channel with three levels: 200 goes to 255, 100 to 127 and 50 to 0.
        EXPECT_EQ(Shown(*colour, 120, 70), 0xffff7f00u);
        form->BitBtnCancel->click();
    });
    EXPECT_EQ(colour->undo.GetCount(), 0);
}

} // namespace
} // namespace kiln
