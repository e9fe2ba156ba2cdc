// Blurring a stroke as a user does: File > New, a stroke, Filter > Blur >
// Gaussian blur, the slider to 20 and a rest, the stroke previews soft; OK
// blurs the layer, and Edit > Undo makes it sharp again.
#include "app/document/TMDIChild.h"
#include "app/filters/TFormFilter.h"
#include "app/filters/TFormFilterConcent.h"
#include "app/filters/TFormFilterGauss.h"
#include "app/mainwindow/TMainForm.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "engine/TUndoData.h"

#include "app/MenuRoad.h"
#include "app/NewPageOfSize.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <functional>
#include <gtest/gtest.h>

namespace kiln {
namespace {

// Opaque white, all four bytes full, as the layer's colour is read back where nothing was drawn.
constexpr uint32_t kWhite = 0xffffffffu;

// Each test drives the main window through its menu and queues what the hand does in a dialog
// before opening it. The base class supplies the menu picks, the drags and the tick count that
// stands in for the clock.
class FilterRoadTest : public test::MenuRoadSuite {
protected:
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        // Each filter form that the tests below look up by name is in this list.
        StartMainWindow({ "FormNew", "FormFilterGauss", "FormFilterConcent", "FormFilterRyusen", "FormFilterUni",
            "FormFilterMosaic", "FormFilterMotion", "FormFilterHSV", "FormFilterChannel", "FormFilterPoster" });
    }
};

// How far the shown canvas differs from the other, summed over a band
// across the stroke.
int Difference(const QImage& a, const QImage& b, QRect band)
{
    // Compares grey values only, so two colours of equal grey count as no difference. The band is
    // inclusive at both ends and is not clipped, so it must lie inside both pictures. An 80 by 80
    // band can reach 6400 * 255 = 1632000, well within an int.
    int total = 0;
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x)
            total += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
    return total;
}

TEST_F(FilterRoadTest, TheStrokePreviewsSoftBlursOnOkAndUndoSharpensIt)
{
    test::NewPageOfSize(*main, "800", "600");
    // At 50 % the whole page fits the window.
    Pick("ViewZoom50Item", "ViewItem");
    TMDIChild* window = ActiveDocumentWindow(*main);
    ASSERT_NE(window, nullptr);
    Drag(*window, OnWindow(*window, 100, 120), QPoint(10, 3));
    ASSERT_EQ(window->undo.GetCount(), 1);
    // Page point (200, 150) lies on the stroke's line: from (100, 120) at a slope of 3 in 10, 100
    // across gives 30 down. The band around it takes in the stroke and the paper on both sides,
    // where a blur shows.
    const QPoint at = OnWindow(*window, 200, 150);
    const QRect band(at.x() - 40, at.y() - 40, 80, 80);
    const QImage sharp = Shown(*window);
    // Read from the layer, not the screen, a little below the stroke's middle. The same point is
    // read again while the dialog previews, to tell a change on the canvas from one in the layer.
    const uint32_t strokeSide = window->engine->PickLayerColor(200, 165);

    auto* form = qobject_cast<TFormFilterGauss*>(main->FindForm("FormFilterGauss"));
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(Enabled("FilterBlurGaussItem", "FilterItem"));
    QImage soft;
    uint32_t duringPreview = 0;
    // Queued before the menu pick because the pick does not return until the dialog is closed; the
    // dialog's own event loop runs this. The locals captured by reference therefore outlive it.
    QTimer::singleShot(0, form, [&] {
        form->TrackBarValue->setValue(20);
        // The preview waits for the value to rest, so the tick count is moved on and the timer's
        // handler called directly instead of waiting in real time. The events are then processed
        // so that the canvas is repainted before it is grabbed.
        ticks += 600;
        form->TimerUpdateTimer();
        QApplication::processEvents();
        soft = test::ShownCanvas(*window);
        duringPreview = window->engine->PickLayerColor(200, 165);
        SaveScreenshot(main->grab().toImage(), "gauss-preview");
        form->BitBtnOk->click();
    });
    Pick("FilterBlurGaussItem", "FilterItem");
    // Over the band's 6400 pixels, 2000 is an average of about a third of a grey level.
    EXPECT_GT(Difference(sharp, soft, band), 2000) << "the preview is soft";
    EXPECT_EQ(duringPreview, strokeSide) << "the preview leaves the layer";
    // One step for the stroke and one for the filter.
    ASSERT_EQ(window->undo.GetCount(), 2);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Filter (Gauss)");
    const QImage blurred = Shown(*window);
    // The preview need not match to the pixel, only be much nearer the result than the sharp
    // stroke is: if sharp and blurred differ by 4000, soft and blurred must differ by less than
    // 1000. Had OK changed nothing, the right side would be 0 and the check would fail.
    EXPECT_LT(Difference(soft, blurred, band), Difference(sharp, blurred, band) / 4) << "OK shows what the preview did";

    Pick("EditUndoItem", "EditItem");
    ASSERT_NE(window->undo.PeekUndo(), nullptr);
    EXPECT_NE(window->undo.PeekUndo()->caption, "Filter (Gauss)") << "the stroke is the next undo";
    EXPECT_EQ(Difference(sharp, Shown(*window), band), 0) << "sharp again";
}

// File > New, Filter > Draw > Focus lines, OK: black strokes converge on
// the page's centre, which stays white; Edit > Undo takes them away.
TEST_F(FilterRoadTest, FocusLinesConvergeOnThePageCentreAndUndoTakesThemAway)
{
    test::NewPageOfSize(*main, "800", "600");
    Pick("ViewZoom50Item", "ViewItem");
    TMDIChild* window = ActiveDocumentWindow(*main);
    ASSERT_NE(window, nullptr);
    auto* form = qobject_cast<TFormFilterConcent*>(main->FindForm("FormFilterConcent"));
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(Enabled("FilterDrawConcentItem", "FilterItem"));
    // OK is pressed without a rest or a changed control, so the lines come from the values the
    // dialog opens with.
    QTimer::singleShot(0, form, [&] { form->BitBtnOk->click(); });
    Pick("FilterDrawConcentItem", "FilterItem");
    ASSERT_EQ(window->undo.GetCount(), 1);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Filter (Line)");
    // Half of the 800 by 600 page, in page pixels and not in those of the half-size view.
    EXPECT_EQ(form->centerX, 400.0);
    EXPECT_EQ(form->centerY, 300.0);
    const QImage drawn = Shown(*window);
    SaveScreenshot(main->grab().toImage(), "focus-lines");
    // Dark along the edges, white around the centre.
    int edgeDark = 0;
    // Takes 200 samples along page row 2, near the top edge, and counts those darker than mid
    // grey. More than 10 is enough, since the lines leave gaps between them.
    for (int x = 0; x < 800; x += 4)
        edgeDark += qGray(drawn.pixel(OnWindow(*window, x, 2))) < 128;
    EXPECT_GT(edgeDark, 10);
    // Seven points from x = 370 to 430 on the centre's row, read from the layer so that the view's
    // scaling cannot blend a line into them.
    for (int dx = -30; dx <= 30; dx += 10)
        EXPECT_EQ(window->engine->PickLayerColor(400 + dx, 300), kWhite) << dx;

    Pick("EditUndoItem", "EditItem");
    int leftDark = 0;
    const QImage undone = Shown(*window);
    for (int x = 0; x < 800; x += 4)
        leftDark += qGray(undone.pixel(OnWindow(*window, x, 2))) < 128;
    EXPECT_EQ(leftDark, 0);
}

// Every filter dialog that previews on the page, opened through the menu
// and led to preview as a hand would, then cancelled: the page shows its
// own pixels again, the layer untouched.
TEST_F(FilterRoadTest, ACancelledDialogTakesItsPreviewOffThePage)
{
    test::NewPageOfSize(*main, "800", "600", 2);
    Pick("ViewZoom50Item", "ViewItem");
    TMDIChild* window = ActiveDocumentWindow(*main);
    ASSERT_NE(window, nullptr);
    Drag(*window, OnWindow(*window, 100, 120), QPoint(10, 3));
    CMangaLayer* layer = window->engine->GetActiveLayer();
    // A block of colour with unequal channels beside the stroke gives the hue and channel dialogs
    // something to change, which white paper or a grey stroke would not do for hue.
    for (int32_t y = 300; y < 420; ++y)
        for (int32_t x = 420; x < 600; ++x)
            layer->pixels32.SetPixel(x, y, 0xffc86432u);
    // The pixels were written straight into the layer, so its caches and the window are brought up
    // to date before the reference picture is taken.
    layer->UpdateAllCaches();
    window->RedrawDocument();
    const QImage before = Shown(*window);
    const int steps = window->undo.GetCount();

    using Lead = std::function<void(TFormFilter&)>;
    // Makes a lead that sets one named slider. The name is captured as a pointer, which is enough
    // for the string literals passed here.
    const auto slider = [](const char* name, int value) {
        return
            [name, value](TFormFilter& form) { form.findChild<QSlider*>(QString::fromLatin1(name))->setValue(value); };
    };
    struct Case {
        const char* item;
        const char* form;
        Lead lead; // what the hand does before the settle tick
    } cases[] = {
        { "FilterBlurGaussItem", "FormFilterGauss", slider("TrackBarValue", 20) },
        { "FilterBlurMotionItem", "FormFilterMotion",
            [](TFormFilter& form) {
                // The box is ticked first, since this dialog previews only while it is ticked;
                // setting it again when already ticked changes nothing.
                form.findChild<QCheckBox*>(QStringLiteral("CheckBoxPreview"))->setChecked(true);
                form.findChild<QSlider*>(QStringLiteral("TrackBarStrength"))->setValue(20);
            } },
        { "FilterPixelMosaicItem", "FormFilterMosaic",
            [](TFormFilter& form) { form.findChild<QSpinBox*>(QStringLiteral("UpDownX"))->setValue(20); } },
        { "FilterDrawConcentItem", "FormFilterConcent", [](TFormFilter&) {} },
        { "FilterDrawRyusenItem", "FormFilterRyusen", [](TFormFilter&) {} },
        { "FilterDrawUniItem", "FormFilterUni", [](TFormFilter&) {} },
        { "FilterColorHSVItem", "FormFilterHSV", slider("TrackBarH", 120) },
        { "FilterColorChannelItem", "FormFilterChannel", slider("TrackBarG", 0) },
        { "FilterColorPosterItem", "FormFilterPoster",
            [](TFormFilter& form) { form.findChild<QSpinBox*>(QStringLiteral("UpDownStep"))->setValue(2); } },
    };
    // The dialogs run one after another on the same page against one reference picture, so a
    // preview left behind by one would also show up in the checks of the next.
    for (const Case& c : cases) {
        auto* form = qobject_cast<TFormFilter*>(main->FindForm(c.form));
        ASSERT_NE(form, nullptr) << c.form;
        ASSERT_TRUE(Enabled(c.item, "FilterItem")) << c.item;
        QImage previewed;
        QTimer::singleShot(0, form, [&] {
            c.lead(*form);
            ticks += 600;
            form->TimerUpdateTimer();
            QApplication::processEvents();
            previewed = test::ShownCanvas(*window);
            form->BitBtnCancel->click();
        });
        Pick(c.item, "FilterItem");
        // A null picture would mean the queued steps never got as far as grabbing the canvas.
        ASSERT_FALSE(previewed.isNull()) << c.form;
        // Sums over the whole canvas except its first 20 columns and rows, as the dialogs change
        // different parts of the page.
        EXPECT_GT(Difference(before, previewed, previewed.rect().adjusted(20, 20, 0, 0)), 1000)
            << c.form << ": the preview shows";
        // Compares whole pictures exactly, colours included, where the grey sum could miss a
        // change of hue.
        EXPECT_TRUE(Shown(*window) == before) << c.form << ": the page's own pixels again";
        EXPECT_EQ(window->undo.GetCount(), steps) << c.form;
    }
}

} // namespace
} // namespace kiln
