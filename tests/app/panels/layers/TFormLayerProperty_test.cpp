// The layer property dialog and the halftone dialog, shown by the layer
// panel's commands: what each shows for a layer, the live changes while
// open, Cancel and OK, and the halftone ramp.
#include "app/panels/layers/TFormLayerHalftone.h"
#include "app/panels/layers/TFormLayerProperty.h"

#include "app/document/TMDIChild.h"
#include "app/files/NewDocument.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/panels/layers/TFormLayer.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "engine/TUndoData.h"
#include "image/TFillInfo8.h"
#include "lists/CMangaViewLayer.h"
#include "platform_qt/CBitmapWindow.h"

#include "app/LayerPanelFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace kiln {
namespace {

class LayerDialogsTest : public test::LayerPanelSuite {
protected:
    void SetUp() override
    {
        test::LayerPanelSuite::SetUp();
        StartWithPage({ "FormLayer", "FormLayerProperty", "FormLayerHalftone" });
        panel = qobject_cast<TFormLayer*>(main->FindForm("FormLayer"));
        dialog = qobject_cast<TFormLayerProperty*>(main->FindForm("FormLayerProperty"));
        halftone = qobject_cast<TFormLayerHalftone*>(main->FindForm("FormLayerHalftone"));
        ASSERT_TRUE(panel && dialog && halftone);
    }
    // A new active layer of the kind on top.
    CMangaLayer& AddLayer(TLayerKind kind)
    {
        int32_t index = 0;
        CMangaLayer* layer = kind == TLayerKind::Bits8 ? document->AddLayer8(&index)
            : kind == TLayerKind::Bits1                ? document->AddLayer1(&index)
            : kind == TLayerKind::Vector               ? document->AddVectorLayer(&index)
                                                       : document->AddLayer32(&index);
        document->SetActiveLayer(index);
        UpdatePanels(*main, RefreshLayerPanelLayout);
        return *layer;
    }
    // The property command on the active layer; while the dialog is open
    // the steps run, then the dialog closes by the button.
    void RunProperty(const std::function<void()>& steps, bool ok)
    {
        QTimer::singleShot(0, dialog, [this, steps, ok] {
            steps();
            QTest::mouseClick(ok ? dialog->BitBtnOk : dialog->BitBtnCancel, Qt::LeftButton);
        });
        panel->LayerPropertyItemClick();
    }
    void RunHalftone(const std::function<void()>& steps, bool ok)
    {
        QTimer::singleShot(0, halftone, [this, steps, ok] {
            steps();
            QTest::mouseClick(ok ? halftone->BitBtnOk : halftone->BitBtnCancel, Qt::LeftButton);
        });
        panel->EditLayerHalftone(document->GetActiveLayerIndex());
    }
    // A press, moves and a release on the dialog at form points.
    void DragOnDialog(QPoint from, QPoint to)
    {
        QTest::mousePress(dialog, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, to, dialog->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(dialog, &move);
        QTest::mouseRelease(dialog, Qt::LeftButton, {}, to);
    }

    TFormLayer* panel = nullptr;
    TFormLayerProperty* dialog = nullptr;
    TFormLayerHalftone* halftone = nullptr;
};

TEST_F(LayerDialogsTest, ControlsFollowTheLayersKind)
{
    struct Case {
        TLayerKind kind;
        bool colour, aa, halftoneOn;
    } cases[] = {
        // First on a screenless grey layer: the line box greyed from the
        // dialog's first showing, not by the layer before.
        { TLayerKind::Bits8, true, false, true },
        { TLayerKind::Bits32, false, false, false },
        { TLayerKind::Vector, false, true, false },
        { TLayerKind::Bits8, true, false, true },
        { TLayerKind::Bits1, true, false, false },
        { TLayerKind::Bits32, false, false, false },
    };
    // Its captions in the 12-pixel face its fixed places are measured for.
    EXPECT_EQ(dialog->LabelColor->font().pixelSize(), 12);
    for (const Case& c : cases) {
        CMangaLayer& layer = AddLayer(c.kind);
        layer.prop.aa = 2;
        layer.prop.halftoneType = 0;
        layer.prop.halftoneLine = 60;
        layer.prop.color = 0xFF336699u;
        dialog->SetFromLayer(&layer);
        dialog->Repaint();
        const int kind = static_cast<int>(c.kind);
        EXPECT_EQ(dialog->LabelColor->isEnabled(), c.colour) << kind;
        EXPECT_EQ(dialog->LabelAA->isEnabled(), c.aa) << kind;
        EXPECT_EQ(dialog->ComboBoxAA->isEnabled(), c.aa) << kind;
        EXPECT_EQ(dialog->ComboBoxAA->currentIndex(), 2) << kind;
        EXPECT_EQ(dialog->LabelHalftone->isEnabled(), c.halftoneOn) << kind;
        EXPECT_EQ(dialog->CheckBoxHalftone->isEnabled(), c.halftoneOn) << kind;
        EXPECT_FALSE(dialog->CheckBoxHalftone->isChecked()) << kind;
        EXPECT_FALSE(dialog->ComboBoxHalftoneLine->isEnabled()) << kind;
        EXPECT_EQ(dialog->LabelR->text(), c.colour ? QStringLiteral("R : 51") : QStringLiteral("R : ---")) << kind;
        EXPECT_EQ(dialog->LabelB->text(), c.colour ? QStringLiteral("B : 153") : QStringLiteral("B : ---")) << kind;
        // The colour box: the layer's colour in a red frame, else the
        // checkerboard.
        const QImage box = dialog->PaintBox->grab().toImage();
        EXPECT_EQ(box.pixel(5, 10), c.colour ? 0xFF336699u : 0xFFE0E0E0u) << kind;
        EXPECT_EQ(box.pixel(0, 10), c.colour ? 0xFFFF0000u : 0xFFFFFFFFu) << kind;
        // So do the picker's square and hue strip, the layer before
        // coloured or not.
        for (CBitmapWindow* picker : { dialog->PaintBoxGrad, dialog->PaintBoxHue })
            EXPECT_EQ(picker->grab().toImage().pixel(5, 10) == 0xFFE0E0E0u, !c.colour)
                << kind << " " << picker->objectName().toStdString();
    }
    CMangaLayer& grey = AddLayer(TLayerKind::Bits8);
    grey.prop.halftoneLine = 60;
    dialog->SetFromLayer(&grey);
    EXPECT_EQ(dialog->ComboBoxHalftoneLine->currentText(), QStringLiteral("60"));
    grey.prop.halftoneType = 1;
    grey.prop.color = 0xFF404040u;
    dialog->SetFromLayer(&grey);
    dialog->Repaint();
    EXPECT_TRUE(dialog->CheckBoxHalftone->isChecked());
    EXPECT_TRUE(dialog->ComboBoxHalftoneLine->isEnabled());
    EXPECT_EQ(dialog->LabelDensity->text(), QStringLiteral("[ 74 % ]"));

    // A click on a 32-bit layer's colour box opens nothing.
    CMangaLayer& colour = AddLayer(TLayerKind::Bits32);
    dialog->SetFromLayer(&colour);
    bool opened = false;
    QTimer::singleShot(0, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = true;
            modal->close();
        }
    });
    dialog->PaintBoxClick();
    QApplication::processEvents();
    EXPECT_FALSE(opened);
    EXPECT_EQ(colour.prop.color, 0xFF000000u);
}

// The anti-alias box shows a vector layer's choice; a value no item stands
// for (from a damaged file) shows the first item, never a blank box.
TEST_F(LayerDialogsTest, TheAntiAliasBoxShowsTheLayersChoice)
{
    const struct {
        int aa, shown;
    } cases[] = { { 1, 1 }, { 2, 2 }, { 3, 0 }, { -1, 0 }, { 0, 0 } };
    for (const auto& c : cases) {
        CMangaLayer& layer = AddLayer(TLayerKind::Vector);
        layer.prop.aa = static_cast<decltype(layer.prop.aa)>(c.aa);
        dialog->SetFromLayer(&layer);
        EXPECT_EQ(dialog->ComboBoxAA->currentIndex(), c.shown) << c.aa;
    }
}

TEST_F(LayerDialogsTest, SliderValueAndTheOffsetFrame)
{
    CMangaLayer& layer = AddLayer(TLayerKind::Bits8);
    dialog->SetFromLayer(&layer);
    // The page's own size at (0, 0): no frame, no status.
    EXPECT_TRUE(dialog->StatusBar->currentMessage().isEmpty());
    ASSERT_EQ(dialog->thumbnail.width, 185);
    ASSERT_EQ(dialog->thumbnail.height, 138);
    EXPECT_EQ(dialog->thumbnail.GetPixel(184, 60), 0xFFFFFFFFu);

    layer.prop.ofsx = 10;
    layer.prop.ofsy = 5;
    dialog->SetFromLayer(&layer);
    EXPECT_EQ(dialog->StatusBar->currentMessage(), QStringLiteral("ofsx:10 ofsy:5"));
    // sx 185/400, sy 138/300: the frame starts at (-4, -2), 185 x 138, so
    // its right edge runs at x 180 and its bottom at y 135.
    const auto reddish = [&](int x, int y) {
        const uint32_t p = dialog->thumbnail.GetPixel(x, y);
        return (p >> 16 & 0xFF) > 200 && (p >> 8 & 0xFF) < 100;
    };
    EXPECT_TRUE(reddish(180, 60));
    EXPECT_FALSE(reddish(181, 60));
    EXPECT_FALSE(reddish(184, 60));
    EXPECT_TRUE(reddish(60, 135));
    EXPECT_FALSE(reddish(60, 137));
    EXPECT_FALSE(reddish(0, 60));
    // Inside the red line a white one, seen over ink: at x 179 and y 134,
    // with the ink right inside it.
    layer.pixels8.FillAbsentTiles(255);
    dialog->SetFromLayer(&layer);
    const auto light = [&](int x, int y) {
        const uint32_t p = dialog->thumbnail.GetPixel(x, y);
        return (p >> 16 & 0xFF) > 150 && (p >> 8 & 0xFF) > 150 && (p & 0xFF) > 150;
    };
    EXPECT_TRUE(light(179, 60));
    EXPECT_FALSE(light(178, 60));
    EXPECT_TRUE(light(60, 134));
    EXPECT_FALSE(light(60, 133));
    EXPECT_FALSE(light(0, 60));

    // The percent of the opacity the layer takes (127), not of the slider's
    // fraction.
    dialog->alphaSlider.SetValue(0, 127.9);
    dialog->Repaint();
    EXPECT_EQ(dialog->LabelAlpha->text(), QStringLiteral("49%"));
    TMangaLayerProp prop;
    dialog->GetProps(prop);
    EXPECT_EQ(prop.alpha, 127);
}

// One opacity, one percent: wherever a click stops the dialog's slider, the
// dialog shows the percent of the opacity OK then gives the layer, the one
// the layer list and the panel show (191 reads 74 % in all three, even from
// a slider value of 191.6).
TEST_F(LayerDialogsTest, TheDialogShowsThePercentTheLayerListShows)
{
    CMangaLayer& layer = AddLayer(TLayerKind::Bits32);
    const NRECT& bar = dialog->alphaSlider.Bounds();
    std::set<int> alphas;
    for (int x = bar.x; x < bar.x + bar.width; ++x) {
        QString shown;
        double value = 0;
        RunProperty(
            [&] {
                DragOnDialog(QPoint(x, bar.y + 10), QPoint(x, bar.y + 10));
                value = dialog->alphaSlider.GetValue(0);
                shown = dialog->LabelAlpha->text();
            },
            true);
        UpdatePanels(*main, RefreshLayerPanelLayout);
        const std::string row = CMangaViewLayer::KindLine(layer);
        SCOPED_TRACE(testing::Message() << "x " << x << ", slider " << value << ", row " << row);
        EXPECT_EQ(int(layer.prop.alpha), int(value));
        EXPECT_EQ(row.substr(row.rfind(' ', row.size() - 2) + 1), shown.toStdString() + " ");
        EXPECT_EQ(panel->LabelAlphaValue->text(), shown);
        alphas.insert(layer.prop.alpha);
    }
    EXPECT_GT(alphas.size(), 100u) << "the clicks reach most of the range";
}

// The opacity slider is drawn again where each click leaves it: a quarter
// and three quarters along show apart, and a click back shows as before.
TEST_F(LayerDialogsTest, TheOpacitySliderShowsWhereEachClickLeavesIt)
{
    AddLayer(TLayerKind::Bits32);
    const NRECT& bar = dialog->alphaSlider.Bounds();
    const QPoint quarter(bar.x + bar.width / 4, bar.y + 10), most(bar.x + bar.width * 3 / 4, bar.y + 10);
    QImage atQuarter, atMost, back;
    RunProperty(
        [&] {
            const auto shown = [this] { return static_cast<QWidget*>(dialog->PaintBoxAlpha)->grab().toImage(); };
            DragOnDialog(quarter, quarter);
            atQuarter = shown();
            DragOnDialog(most, most);
            atMost = shown();
            DragOnDialog(quarter, quarter);
            back = shown();
        },
        false);
    ASSERT_FALSE(atQuarter.isNull());
    EXPECT_NE(atQuarter, atMost);
    EXPECT_EQ(back, atQuarter);
}

TEST_F(LayerDialogsTest, AThinLayerKeepsAPixelOfThumbnail)
{
    CMangaLayer& layer = AddLayer(TLayerKind::Vector);
    layer.SetSize(1, 32760);
    dialog->SetFromLayer(&layer);
    EXPECT_GE(dialog->thumbnail.width, 1);
    EXPECT_EQ(dialog->thumbnail.height, 216);
    dialog->Repaint();
    // A press on the preview scrolls by the page's width per thumbnail pixel.
    dialog->PaintBoxPreviewMouseDown(dialog->thumbX, 10);
}

// A press on the dialog's page picture brings that point of the page to the
// middle of the document window: x across, y down, never the other way
// round. The point is far from the diagonal of the 400 x 300 page.
TEST_F(LayerDialogsTest, APressOnThePreviewCentresThePageOnThatPoint)
{
    window->ZoomTo(4.0);
    AddLayer(TLayerKind::Bits8);
    RunProperty(
        [&] {
            ASSERT_GT(dialog->thumbnail.width, 0);
            const double scale = 400.0 / dialog->thumbnail.width;
            // Page point (310, 80), in thumbnail pixels from its corner.
            const QPoint press(
                dialog->thumbX + static_cast<int>(310 / scale) + 1, dialog->thumbY + static_cast<int>(80 / scale) + 1);
            QTest::mousePress(dialog->PaintBoxPreview, Qt::LeftButton, {}, press);
            QTest::mouseRelease(dialog->PaintBoxPreview, Qt::LeftButton, {}, press);
            const DPoint centre = window->view.GetCenterDocPoint();
            EXPECT_NEAR(centre.x, 310, 2 * scale);
            EXPECT_NEAR(centre.y, 80, 2 * scale);
        },
        false);
}

TEST_F(LayerDialogsTest, CancelPutsBackEveryLiveChange)
{
    CMangaLayer& layer = AddLayer(TLayerKind::Bits8);
    layer.prop.name = "ink";
    layer.prop.color = 0xFF123456u;
    layer.prop.alpha = 200;
    const TMangaLayerProp before = layer.prop;
    RunProperty(
        [&] {
            DragOnDialog(QPoint(100, 46), QPoint(140, 46));
            EXPECT_LT(layer.prop.alpha, 200) << "the slider applies at the release";
            dialog->ComboBoxMode->setCurrentIndex(3);
            emit dialog->ComboBoxMode->activated(3);
            EXPECT_EQ(layer.prop.mode, TLayerBlendMode::Inverse);
            DragOnDialog(QPoint(100, 120), QPoint(150, 110));
            EXPECT_NE(layer.prop.color, 0xFF123456u);
            dialog->EditName->setText(QStringLiteral("other"));
        },
        false);
    EXPECT_EQ(layer.prop.name, "ink");
    EXPECT_EQ(layer.prop.alpha, 200);
    EXPECT_EQ(layer.prop.mode, before.mode);
    EXPECT_EQ(layer.prop.color, 0xFF123456u);
    EXPECT_FALSE(window->undo.CanUndo());
}

TEST_F(LayerDialogsTest, OkIsOneStepThatUndoesTheLiveChanges)
{
    CMangaLayer& layer = AddLayer(TLayerKind::Bits8);
    layer.prop.name = "ink";
    layer.prop.color = 0xFF123456u;
    RunProperty(
        [&] {
            // A click on the slider leaves the exact colour alone.
            DragOnDialog(QPoint(130, 46), QPoint(130, 46));
            EXPECT_EQ(layer.prop.color, 0xFF123456u);
            dialog->CheckBoxDraft->setChecked(true);
            dialog->EditName->setText(QStringLiteral("tone"));
            dialog->CheckBoxHalftone->setChecked(true);
            dialog->ComboBoxHalftoneLine->setEditText(QStringLiteral("3"));
        },
        true);
    EXPECT_EQ(layer.prop.name, "tone");
    EXPECT_TRUE(layer.prop.draft);
    EXPECT_EQ(layer.prop.halftoneType, 1);
    EXPECT_EQ(layer.prop.halftoneLine, 5);
    ASSERT_EQ(window->undo.GetCount(), 1);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Layer Property");
    main->EditUndoRedo(0);
    const CMangaLayer& undone = *document->GetActiveLayer();
    EXPECT_EQ(undone.prop.name, "ink");
    EXPECT_FALSE(undone.prop.draft);
    EXPECT_EQ(undone.prop.alpha, 255);
    EXPECT_EQ(undone.prop.halftoneType, 0);
}

TEST_F(LayerDialogsTest, HalftoneDialogAppliesLiveAndCancelRestores)
{
    CMangaLayer& layer = AddLayer(TLayerKind::Bits8);
    layer.pixels8.FillRect(TFillInfo8 { .value = 128 }, 0, 0, 200, 100);
    layer.SetHalftone(1, 40, true);
    RunHalftone(
        [&] {
            EXPECT_TRUE(halftone->CheckBoxHalftone->isChecked());
            EXPECT_EQ(halftone->ComboBoxHalftoneLine->currentText(), QStringLiteral("40"));
            halftone->ComboBoxHalftoneLine->lineEdit()->clear();
            QTest::keyClicks(halftone->ComboBoxHalftoneLine->lineEdit(), QStringLiteral("3"));
            EXPECT_EQ(layer.prop.halftoneLine, 5);
            // A screened ramp: only black and white.
            const QImage screened = halftone->PaintBox->grab().toImage();
            for (int x = 4; x < 216; x += 7) {
                const QRgb p = screened.pixel(x, 30);
                EXPECT_TRUE(p == 0xFF000000u || p == 0xFFFFFFFFu) << x;
            }
            halftone->CheckBoxHalftone->click();
            EXPECT_EQ(layer.prop.halftoneType, 0);
            EXPECT_FALSE(halftone->ComboBoxHalftoneLine->isEnabled());
            // The plain ramp: white at the left, grey in the middle.
            const QImage plain = halftone->PaintBox->grab().toImage();
            EXPECT_GE(qGray(plain.pixel(1, 30)), 250);
            EXPECT_EQ(qGray(plain.pixel(110, 30)), 127);
            // Every row inside the frame runs from white at the left to
            // black at the right.
            for (int y = 1; y < plain.height() - 1; ++y) {
                EXPECT_EQ(plain.pixel(1, y), qRgb(254, 254, 254)) << y;
                EXPECT_EQ(plain.pixel(plain.width() - 2, y), qRgb(2, 2, 2)) << y;
            }
        },
        false);
    EXPECT_EQ(layer.prop.halftoneType, 1);
    EXPECT_EQ(layer.prop.halftoneLine, 40);
    EXPECT_FALSE(window->undo.CanUndo());

    RunHalftone([&] { halftone->ComboBoxHalftoneLine->setEditText(QStringLiteral("60")); }, true);
    EXPECT_EQ(layer.prop.halftoneLine, 60);
    ASSERT_EQ(window->undo.GetCount(), 1);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Layer Property (Halftone)");
    main->EditUndoRedo(0);
    EXPECT_EQ(document->GetActiveLayer()->prop.halftoneLine, 40);
}

TEST_F(LayerDialogsTest, HalftoneRulingPickedFromTheListAppliesLive)
{
    CMangaLayer& layer = AddLayer(TLayerKind::Bits8);
    layer.SetHalftone(1, 40, true);
    RunHalftone(
        [&] {
            const QImage before = halftone->PaintBox->grab().toImage();
            // A ruling picked from the list, not typed.
            QTest::keyClick(halftone->ComboBoxHalftoneLine, Qt::Key_Down);
            const int picked = halftone->ComboBoxHalftoneLine->currentText().toInt();
            ASSERT_NE(picked, 40);
            EXPECT_EQ(layer.prop.halftoneLine, picked);
            EXPECT_NE(halftone->PaintBox->grab().toImage(), before);
        },
        false);
    EXPECT_EQ(layer.prop.halftoneLine, 40);
}

TEST(DrawHalftonePreviewTest, RampAndScreen)
{
    CMangaLayer layer;
    layer.kind = TLayerKind::Bits8;
    CImage32 image(64, 9);
    image.Fill(0xFF00FF00u);
    DrawHalftonePreview(image, 2, 1, 60, 7, layer);
    EXPECT_EQ(image.GetPixel(2, 1), 0xFFFFFFFFu);
    EXPECT_EQ(image.GetPixel(61, 7), 0xFF000000u);
    EXPECT_EQ(image.GetPixel(1, 1), 0xFF00FF00u) << "left of the block";
    EXPECT_EQ(image.GetPixel(30, 8), 0xFF00FF00u) << "below the block";
    // The block's end columns hold the ramp's ends on every row, and no
    // pixel around the block changes.
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x) {
            const bool inside = x >= 2 && x < 62 && y >= 1 && y < 8;
            if (!inside) {
                EXPECT_EQ(image.GetPixel(x, y), 0xFF00FF00u) << x << ", " << y;
            } else if (x == 2 || x == 61) {
                EXPECT_EQ(image.GetPixel(x, y), x == 2 ? 0xFFFFFFFFu : 0xFF000000u) << x << ", " << y;
            }
        }
    layer.SetHalftone(1, 30, false);
    DrawHalftonePreview(image, 0, 0, 64, 9, layer);
    int black = 0;
    for (int x = 0; x < 64; ++x) {
        const uint32_t p = image.GetPixel(x, 4);
        EXPECT_TRUE(p == 0xFF000000u || p == 0xFFFFFFFFu) << x;
        black += p == 0xFF000000u;
    }
    EXPECT_GT(black, 10);
    EXPECT_LT(black, 54);
}

// The page's frame and the offset read-out in the status bar follow an
// offset on either axis alone: a layer moved only down, or only across,
// still shows where the page lies and says by how much.
TEST_F(LayerDialogsTest, AnOffsetOnEitherAxisShowsTheFrameAndTheStatus)
{
    const struct {
        int32_t ofsx, ofsy;
        const char* status;
        // Thumbnail points on the frame's left column and top row.
        bool leftRed, topRed;
    } cases[] = {
        { 0, 6, "ofsx:0 ofsy:6", true, false },
        { 8, 0, "ofsx:8 ofsy:0", false, true },
        { 0, 0, "", false, false },
    };
    for (const auto& c : cases) {
        CMangaLayer& layer = AddLayer(TLayerKind::Bits8);
        layer.prop.ofsx = c.ofsx;
        layer.prop.ofsy = c.ofsy;
        dialog->SetFromLayer(&layer);
        const auto reddish = [&](int x, int y) {
            const uint32_t p = dialog->thumbnail.GetPixel(x, y);
            return (p >> 16 & 0xFF) > 200 && (p >> 8 & 0xFF) < 100;
        };
        EXPECT_EQ(dialog->StatusBar->currentMessage(), QString::fromLatin1(c.status)) << c.ofsx << "," << c.ofsy;
        EXPECT_EQ(reddish(0, 60), c.leftRed) << c.ofsx << "," << c.ofsy;
        EXPECT_EQ(reddish(60, 0), c.topRed) << c.ofsx << "," << c.ofsy;
    }
}

// The preview shows the layer's thumbnail in the middle of its box, on the
// checkerboard, as the dialog's window draws it.
TEST_F(LayerDialogsTest, ThePreviewShowsTheThumbnailInTheMiddle)
{
    CMangaLayer& layer = AddLayer(TLayerKind::Bits8);
    layer.pixels8.FillAbsentTiles(255);
    RunProperty(
        [&] {
            const QImage shown = dialog->PaintBoxPreview->grab().toImage();
            ASSERT_EQ(shown.width(), dialog->preview.width);
            // The ink's box in the picture.
            int left = shown.width(), right = -1, top = shown.height(), bottom = -1;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x)
                    if (qRed(shown.pixel(x, y)) < 40) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
            ASSERT_GE(right, left);
            EXPECT_EQ(right - left + 1, dialog->thumbnail.width);
            EXPECT_EQ(bottom - top + 1, dialog->thumbnail.height);
            EXPECT_LE(std::abs(left - (shown.width() - 1 - right)), 1);
            EXPECT_LE(std::abs(top - (shown.height() - 1 - bottom)), 1);
            EXPECT_GT(top, 10);
            // Above it the checkerboard.
            EXPECT_TRUE(shown.pixel(0, 0) == 0xFFFFFFFFu || shown.pixel(0, 0) == 0xFFE0E0E0u);
        },
        false);
}

// A click on the colour box of a grey layer opens the colour dialog and
// takes its colour, and nothing else: the page stays where the view had it.
TEST_F(LayerDialogsTest, AClickOnTheColourBoxOnlyChoosesTheColour)
{
    window->ZoomTo(4.0);
    CMangaLayer& layer = AddLayer(TLayerKind::Bits8);
    layer.prop.color = 0xFF302010u;
    const DPoint before = window->view.GetCenterDocPoint();
    RunProperty(
        [&] {
            QTimer::singleShot(0, [] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* box = qobject_cast<QColorDialog*>(w); box && box->isVisible()) {
                        box->setCurrentColor(QColor(0x40, 0x50, 0x60));
                        box->accept();
                        return;
                    }
            });
            const QImage squareBefore = dialog->PaintBoxGrad->grab().toImage();
            QTest::mouseClick(dialog->PaintBox, Qt::LeftButton, {}, QPoint(20, 12));
            EXPECT_EQ(layer.prop.color, 0xFF405060u);
            // The box, the picker and the read-outs show the new colour:
            // the picker's square now of the blue of 405060, a hue apart
            // from the brown of 302010 it showed.
            EXPECT_EQ(dialog->PaintBox->grab().toImage().pixel(5, 10), 0xFF405060u);
            const QImage square = dialog->PaintBoxGrad->grab().toImage();
            EXPECT_NE(square, squareBefore);
            const QColor pure = square.pixelColor(square.width() - 1, 0);
            EXPECT_LT(pure.red(), pure.green());
            EXPECT_LT(pure.green(), pure.blue());
            EXPECT_EQ(dialog->LabelR->text(), QStringLiteral("R : 64"));
            EXPECT_EQ(dialog->LabelG->text(), QStringLiteral("G : 80"));
            EXPECT_EQ(dialog->LabelB->text(), QStringLiteral("B : 96"));
            const DPoint centre = window->view.GetCenterDocPoint();
            EXPECT_EQ(centre.x, before.x);
            EXPECT_EQ(centre.y, before.y);
        },
        true);
    EXPECT_EQ(layer.prop.color, 0xFF405060u);
}

// The ">>" button offers the preset layer names of the settings; the one
// chosen stands in the name box and is the layer's name at OK.
TEST_F(LayerDialogsTest, ThePresetNameMenuFillsTheNameBox)
{
    auto& names = main->settings.layerNames;
    for (size_t i = 0; i < names.size(); ++i)
        names[i] = "preset " + std::to_string(i * 3 + 1);
    CMangaLayer& layer = AddLayer(TLayerKind::Bits32);
    layer.prop.name = "before";
    RunProperty(
        [&] {
            QStringList offered;
            QTimer::singleShot(0, [&] {
                ASSERT_TRUE(dialog->PopupMenu->isVisible());
                for (QAction* item : dialog->PopupMenu->actions())
                    offered << item->text();
                dialog->PopupMenu->actions().at(2)->trigger();
                dialog->PopupMenu->close();
            });
            QTest::mouseClick(dialog->SpeedButton, Qt::LeftButton);
            ASSERT_EQ(offered.size(), static_cast<qsizetype>(names.size()));
            EXPECT_EQ(offered.front(), QStringLiteral("preset 1"));
            EXPECT_EQ(offered.back(), QString::fromStdString(names.back()));
            EXPECT_EQ(dialog->EditName->text(), QStringLiteral("preset 7"));
        },
        true);
    EXPECT_EQ(layer.prop.name, "preset 7");
}

// The anti-alias box of a vector layer applies as it is chosen; Cancel
// puts the layer's own choice back.
TEST_F(LayerDialogsTest, TheAntiAliasChoiceAppliesLiveAndCancelPutsItBack)
{
    CMangaLayer& layer = AddLayer(TLayerKind::Vector);
    layer.prop.aa = 2;
    RunProperty(
        [&] {
            dialog->ComboBoxAA->setCurrentIndex(1);
            emit dialog->ComboBoxAA->activated(1);
            EXPECT_EQ(layer.prop.aa, 1);
        },
        false);
    EXPECT_EQ(layer.prop.aa, 2);
    EXPECT_FALSE(window->undo.CanUndo());
}

} // namespace
} // namespace kiln
