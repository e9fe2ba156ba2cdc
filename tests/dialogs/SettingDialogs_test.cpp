// The small setting dialogs: the dither's style and its rebuild on a
// change of page, the image object's properties, the rasterise options.
#include "dialogs/TFormDither.h"
#include "dialogs/TFormObjectImg.h"
#include "dialogs/TFormRasterizeOption.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaVector.h"
#include "support/QtTestSuite.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace kiln {
namespace {

// Shared ground for the dialog tests. Pages made by Page all use the one system below, so they
// share its dither, and a style applied for one page is still there when the next is handled.
class SettingDialogsTest : public test::QtTestSuite {
protected:
    std::unique_ptr<CMangaEngine> Page(int32_t dpi, TLayerKind kind = TLayerKind::Bits32)
    {
        auto page = std::make_unique<CMangaEngine>(nullptr, &system);
        // An EXPECT, because GoogleTest's ASSERT macros return without a value and cannot be used
        // in a function that returns one.
        EXPECT_TRUE(page->NewCanvas(64, 48, kind));
        page->SetDPI(dpi);
        return page;
    }
    // Runs hand once the modal dialog is up.
    static void WhenShown(std::function<void()> hand) { QTimer::singleShot(0, std::move(hand)); }
    static void Send(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButtons held)
    {
        // Follows Qt's convention: a move names no button of its own, and held gives the buttons
        // down after the event, so a release of the left button passes none.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, target->mapToGlobal(at), button, held, {});
        // sendEvent delivers at once, so the effects can be checked as soon as Send returns.
        QApplication::sendEvent(target, &event);
    }

    // What the dither makes of every grey at pixel (0, 0).
    static std::vector<int> Corner(const CDither& dither)
    {
        // Entry v is the result for grey v. Comparing two such lists shows whether the matrix
        // entry at (0, 0) has changed.
        std::vector<int> bits;
        for (int32_t v = 0; v < 256; ++v)
            bits.push_back(dither.TestPixel(0, 0, v));
        return bits;
    }

    // As a base class member it outlives the page that ObjectImgTest keeps, which was created with
    // its address.
    CMangaSystem system;
};

TEST_F(SettingDialogsTest, DitherLinesOnlyForTheHalftoneScreen)
{
    TFormDither form(nullptr);
    EXPECT_EQ(form.windowTitle().toStdString(), "二值化设置");
    EXPECT_EQ(form.ComboBoxHalftoneLine->currentText().toStdString(), "60");
    // Index 0 is the halftone screen, the one style here for which the line count is enabled.
    form.ComboBoxStyle->setCurrentIndex(1);
    EXPECT_FALSE(form.ComboBoxHalftoneLine->isEnabled());
    EXPECT_FALSE(form.LabelLine->isEnabled());
    form.ComboBoxStyle->setCurrentIndex(0);
    EXPECT_TRUE(form.ComboBoxHalftoneLine->isEnabled());
    EXPECT_TRUE(form.LabelLine->isEnabled());
}

// Whether an unforced ApplyStyle rebuilt the dither on a switch from a page
// of one dpi to one of another: the screen is tampered with first (lines
// stored, not built; a matrix entry changed), so only a rebuild shows.
TEST_F(SettingDialogsTest, AChangeOfPageRebuildsOnlyWhatIsStale)
{
    struct Case {
        int32_t style;
        int32_t fromDpi;
        int32_t toDpi;
        bool rebuilt;
    };
    // Style 0 is rebuilt when the resolution differs and left alone when it is equal. Styles 2 and
    // 4 are expected to be rebuilt even between pages of equal resolution.
    const Case cases[] = {
        { 0, 600, 350, true },
        { 0, 350, 600, true },
        { 0, 600, 600, false },
        { 2, 600, 600, true },
        { 2, 600, 350, true },
        { 4, 350, 350, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << ", " << c.fromDpi << " -> " << c.toDpi);
        TFormDither form(nullptr);
        CDither& dither = system.dither;
        auto from = Page(c.fromDpi), to = Page(c.toDpi);
        form.ComboBoxStyle->setCurrentIndex(c.style);
        // Forced, so every case starts from a freshly built dither whatever the case before left
        // in the shared system.
        form.ApplyStyle(*from, true);
        ASSERT_EQ(dither.GetStyle(), c.style);
        ASSERT_EQ(dither.GetDpi(), c.fromDpi);
        // Two witnesses, taken before the tampering: the cell width for the halftone screen, the
        // matrix entry for the other styles.
        const int32_t cellBefore = dither.GetHalftone().GetCellWidth();
        const std::vector<int> matrixBefore = Corner(dither);
        // 30 lines stored for the next build; a matrix entry spoilt.
        ASSERT_TRUE(dither.SetScreen(30, c.fromDpi));
        dither.SetThreshold(0, 0, 200);
        if (c.style != 0) {
            // Makes sure the spoilt entry can be seen at all; otherwise the comparison after the
            // switch would prove nothing.
            ASSERT_NE(Corner(dither), matrixBefore);
        }
        form.ApplyStyle(*to, false);
        EXPECT_EQ(dither.GetStyle(), c.style);
        EXPECT_EQ(dither.GetDpi(), c.toDpi);
        // The two checks point in opposite directions. A rebuilt screen picks up the stored 30
        // lines, so its cell width differs from before, whereas a rebuilt matrix loses the spoilt
        // entry and equals the earlier one again.
        if (c.style == 0)
            EXPECT_EQ(dither.GetHalftone().GetCellWidth() != cellBefore, c.rebuilt);
        else
            EXPECT_EQ(Corner(dither) == matrixBefore, c.rebuilt);
    }
}

TEST_F(SettingDialogsTest, DitherStyleReachesTheDitherOnlyThroughOk)
{
    TFormDither form(nullptr);
    auto page = Page(600, TLayerKind::Bits1);
    CDither& dither = system.dither;
    // Gives the dither a known style 0 for the page before the dialog is opened.
    form.ApplyStyle(*page, true);
    ASSERT_EQ(dither.GetStyle(), 0);

    // Cancelled: the box shows style 3, the dither keeps 0 through the next
    // change of page.
    WhenShown([&] {
        // The hand is queued before Execute, which blocks until the dialog closes. On opening, the
        // box shows the style of the dither.
        EXPECT_EQ(form.ComboBoxStyle->currentIndex(), 0);
        form.ComboBoxStyle->setCurrentIndex(3);
        QTest::mouseClick(form.BitBtnCancel, Qt::LeftButton);
    });
    EXPECT_FALSE(form.Execute(*page));
    auto other = Page(350);
    // The new resolution makes the halftone screen stale, so this call does rebuild, and it must
    // build style 0 and not the cancelled 3 from the box.
    form.ApplyStyle(*other, false);
    EXPECT_EQ(dither.GetStyle(), 0);
    EXPECT_EQ(dither.GetDpi(), 350);

    // OK with 45 lines and style 2; a line text that is no number keeps 45.
    WhenShown([&] {
        form.ComboBoxStyle->setCurrentIndex(2);
        form.ComboBoxHalftoneLine->setEditText(QStringLiteral("45"));
        QTest::mouseClick(form.BitBtnOk, Qt::LeftButton);
    });
    EXPECT_TRUE(form.Execute(*page));
    EXPECT_EQ(dither.GetStyle(), 2);
    EXPECT_EQ(dither.GetLines(), 45);
    EXPECT_EQ(dither.GetDpi(), 600);
    WhenShown([&] {
        // Reopening shows what the last OK applied, both the style and the lines.
        EXPECT_EQ(form.ComboBoxStyle->currentIndex(), 2);
        EXPECT_EQ(form.ComboBoxHalftoneLine->currentText().toStdString(), "45");
        form.ComboBoxStyle->setCurrentIndex(0);
        // Not a number as a whole, so the 4 in front is not used and the dither keeps its 45
        // lines. The style from the same OK is still applied.
        form.ComboBoxHalftoneLine->setEditText(QStringLiteral("4x"));
        QTest::mouseClick(form.BitBtnOk, Qt::LeftButton);
    });
    // The page passed to Execute decides the resolution: 350 here, after 600 above.
    EXPECT_TRUE(form.Execute(*other));
    EXPECT_EQ(dither.GetStyle(), 0);
    EXPECT_EQ(dither.GetLines(), 45);
    EXPECT_EQ(dither.GetDpi(), 350);
}

class ObjectImgTest : public SettingDialogsTest {
protected:
    void SetUp() override
    {
        SettingDialogsTest::SetUp();
        page = Page(600, TLayerKind::Vector);
        CMangaLayer* layer = page->GetLayer(0);
        ASSERT_NE(layer, nullptr);
        page->AddVectorObject(layer, 0);
        // The second object added is the one under test, and the check below pins that adding an
        // object makes it the layer's current one.
        object = page->AddVectorObject(layer, 0);
        ASSERT_NE(object, nullptr);
        ASSERT_EQ(layer->vectors.objects.Get(layer->vectors.objects.GetCurrentIndex()), object);
        object->prop.kind = TMangaVectorKind::Image;
        object->prop.name = "photo";
        object->prop.alpha = 200;
        object->prop.dpi = 300;
        // Exact in binary, and 112.5 percent falls halfway between two steps of the zoom box, so
        // the rounding rule shows in the tests.
        object->prop.zoomX = object->prop.zoomY = 1.125;
        object->prop.repeatX = 3;
        object->prop.repeatY = 2;
        // Both callbacks read the fixture when they are called, so a test can take the page away
        // later by clearing active, and can count the calls in refits.
        form = std::make_unique<TFormObjectImg>(
            nullptr, [this] { return active ? page.get() : nullptr; }, [this] { ++refits; });
        form->objectImage.Resize(40, 30);
        form->objectImage.Fill(0xFF3366CCu);
    }
    // A drag of the opacity slider from its left end to x in the form.
    void DragAlpha(int x)
    {
        // Slider bounds are in form coordinates, which is why the events go to the form and not to
        // a widget of their own.
        const int y = form->alphaSlider.Bounds().y + 10;
        Send(form.get(), QEvent::MouseButtonPress, QPoint(form->alphaSlider.Bounds().x, y), Qt::LeftButton);
        Send(form.get(), QEvent::MouseMove, QPoint(x, y), Qt::LeftButton);
        Send(form.get(), QEvent::MouseButtonRelease, QPoint(x, y), Qt::NoButton);
    }

    std::unique_ptr<CMangaEngine> page;
    CMangaVector* object = nullptr;
    // Declared after page, so the form is destroyed first, while the page its callback returns
    // still exists.
    std::unique_ptr<TFormObjectImg> form;
    bool active = true;
    int refits = 0;
};

TEST_F(ObjectImgTest, PropertiesInAndOut)
{
    form->SetProps(*object);
    EXPECT_EQ(form->EditName->text().toStdString(), "photo");
    EXPECT_EQ(form->alphaSlider.GetValue(0), 200.0);
    EXPECT_EQ(form->ComboBoxDpi->currentText().toStdString(), "300");
    EXPECT_EQ(form->UpDownZoom->value(), 113) << "halves away from zero";
    EXPECT_EQ(form->UpDownRepeatX->value(), 3);
    EXPECT_EQ(form->UpDownRepeatY->value(), 2);

    TMangaVectorProp record;
    form->UpDownZoom->setValue(250);
    form->alphaSlider.SetValue(0, 254.0);
    form->GetProps(record);
    // The single zoom box feeds both directions: 250 / 100 = 2.5.
    EXPECT_EQ(record.zoomX, 2.5);
    EXPECT_EQ(record.zoomY, 2.5);
    EXPECT_EQ(record.alpha, 254);
    EXPECT_EQ(record.repeatX, 3);
    EXPECT_EQ(record.repeatY, 2);
    EXPECT_EQ(record.dpi, 300);
    // A resolution below 1 or no number leaves the record's.
    for (const char* text : { "0", "-75", "", "15o" }) {
        SCOPED_TRACE(text);
        // Set anew in each round, so that a value wrongly written for one text cannot affect the
        // next. The last text ends in a letter o, not a zero.
        record.dpi = 72;
        form->ComboBoxDpi->setEditText(QString::fromLatin1(text));
        form->GetProps(record);
        EXPECT_EQ(record.dpi, 72);
    }
}

TEST_F(ObjectImgTest, RedrawCentresThePictureAndTruncatesThePercent)
{
    form->alphaSlider.SetValue(0, 254.0);
    form->Redraw();
    // 254 / 255 is 99.6 percent; rounding would show 100% for a picture that is not fully opaque.
    EXPECT_EQ(form->LabelAlpha->text().toStdString(), "99%");
    EXPECT_EQ(form->imageX, 55);
    EXPECT_EQ(form->imageY, 75);
    const CImageView& canvas = form->Canvas();
    EXPECT_EQ(canvas.GetPixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(canvas.GetPixel(4, 0), 0xFFE0E0E0u);
    // The 40 x 30 picture at (55, 75) covers x 55 to 94 and y 75 to 104. So (70, 90) lies inside
    // it, and (55, 80) lies on its left edge, where the outline hides the picture's colour.
    EXPECT_EQ(canvas.GetPixel(70, 90), 0xFF3366CCu);
    EXPECT_NE(canvas.GetPixel(55, 80), 0xFF3366CCu) << "outlined";

    // Without an active page nothing is drawn.
    active = false;
    form->alphaSlider.SetValue(0, 51.0);
    form->Redraw();
    // A redraw would have shown 51 / 255 = 20%, so the old text proves that Redraw left early.
    EXPECT_EQ(form->LabelAlpha->text().toStdString(), "99%");
}

TEST_F(ObjectImgTest, EveryReleaseWritesTheObjectAndCancelRestoresIt)
{
    WhenShown([&] {
        form->UpDownZoom->setValue(250);
        // The press sets the thumb to the left end, and the move 29 pixels to the right brings it
        // to 51.
        DragAlpha(form->alphaSlider.Bounds().x + 29);
        // Live on the page while the dialog is open.
        EXPECT_EQ(object->prop.alpha, 51);
        // The zoom was changed before the drag, yet it arrives too: the release writes the
        // properties from all controls, not just the opacity.
        EXPECT_EQ(object->prop.zoomX, 2.5);
        EXPECT_EQ(object->prop.zoomY, 2.5);
        // One refit for the new zoom, the press, the move and the release together.
        EXPECT_EQ(refits, 1);
        QTest::mouseClick(form->BitBtnCancel, Qt::LeftButton);
    });
    EXPECT_FALSE(form->Execute(*object));
    EXPECT_EQ(object->prop.alpha, 200);
    // Exactly 1.125, so Cancel restores the saved record. Reading the controls back would give
    // 1.13, as the box holds 113.
    EXPECT_EQ(object->prop.zoomX, 1.125);
    EXPECT_EQ(object->prop.name, "photo");

    WhenShown([&] {
        form->EditName->setText(QStringLiteral("照片"));
        form->UpDownRepeatY->setValue(5);
        QTest::mouseClick(form->BitBtnOk, Qt::LeftButton);
    });
    EXPECT_TRUE(form->Execute(*object));
    // savedProps holds the state from before this run, so repeatY is still 2 there while the
    // object already has 5.
    EXPECT_EQ(form->savedProps.alpha, 200);
    EXPECT_EQ(form->savedProps.repeatY, 2);
    EXPECT_EQ(object->prop.name, "照片");
    EXPECT_EQ(object->prop.repeatY, 5);
    EXPECT_EQ(object->prop.repeatX, 3);
    // OK writes the box's whole percent back, so even an untouched zoom of 1.125 becomes 1.13.
    EXPECT_DOUBLE_EQ(object->prop.zoomX, 1.13);
}

TEST_F(SettingDialogsTest, RasterizeOptionsFollowTheRequest)
{
    TFormRasterizeOption form(nullptr);
    EXPECT_EQ(form.windowTitle().toStdString(), "栅格化选项");
    TRasterizeRequest request;
    request.depth = 8;
    request.colourEnabled = true;
    request.halftoneEnabled = false;
    WhenShown([&] {
        // Index 1 of the combo stands for depth 8, index 0 for depth 32.
        EXPECT_EQ(form.ComboBoxBpp->currentIndex(), 1);
        EXPECT_TRUE(form.ComboBoxBpp->isEnabled());
        EXPECT_TRUE(form.CheckBoxColor->isEnabled());
        EXPECT_FALSE(form.CheckBoxHalftone->isEnabled());
        form.CheckBoxColor->setChecked(true);
        QTest::mouseClick(form.BitBtnOk, Qt::LeftButton);
    });
    ASSERT_TRUE(form.Execute(request));
    EXPECT_EQ(request.depth, 8);
    EXPECT_TRUE(request.forceMonoColours);
    EXPECT_FALSE(request.ignoreHalftone);

    // The marks stay; the depth follows the next request; Cancel says no.
    TRasterizeRequest next;
    next.depth = 32;
    next.depthEnabled = false;
    next.halftoneEnabled = true;
    WhenShown([&] {
        EXPECT_EQ(form.ComboBoxBpp->currentIndex(), 0);
        EXPECT_FALSE(form.ComboBoxBpp->isEnabled());
        // The same form is used again and its check mark survives, although this request leaves
        // the box disabled.
        EXPECT_TRUE(form.CheckBoxColor->isChecked());
        EXPECT_FALSE(form.CheckBoxColor->isEnabled());
        form.CheckBoxHalftone->setChecked(true);
        QTest::mouseClick(form.BitBtnOk, Qt::LeftButton);
    });
    ASSERT_TRUE(form.Execute(next));
    EXPECT_EQ(next.depth, 32);
    // A disabled box still counts: the mark is copied into the request whether or not the user
    // could change it in this run.
    EXPECT_TRUE(next.forceMonoColours);
    EXPECT_TRUE(next.ignoreHalftone);
    WhenShown([&] { QTest::mouseClick(form.BitBtnCancel, Qt::LeftButton); });
    EXPECT_FALSE(form.Execute(next));
}

} // namespace
} // namespace kiln
