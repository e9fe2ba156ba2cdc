// The colour filters of 滤镜 > 色调调整 as a user reaches them through the
// shown main window.
#include "app/document/TMDIChild.h"
#include "app/mainwindow/TMainForm.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "engine/TUndoData.h"
#include "support/QtTestSuite.h"

#include "app/filters/TFormFilterBalance.h"
#include "app/filters/TFormFilterHSV.h"
#include "app/filters/TFormFilterLevel.h"
#include "app/filters/TFormFilterPoster.h"
#include "app/filters/TFormFilterTonecurve.h"
#include "platform_qt/CBitmapWindow.h"

#include "app/MenuRoad.h"
#include "app/NewPageOfSize.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace kiln {
namespace {

class ColorFilterRoadTest : public test::MenuRoadSuite {
protected:
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        StartMainWindow({ "FormNew", "FormFilterHSV", "FormFilterLevel", "FormFilterPoster", "FormFilterTonecurve",
            "FormFilterBalance" });
    }
    // A 400 x 300 32-bit page with a block of colour over (30, 40) to
    // (330, 240); null when the page could not be made.
    TMDIChild* PageWithBlock(uint32_t colour)
    {
        TMDIChild* window = test::NewPageOfSize(*main, "400", "300", 2);
        if (!window)
            return nullptr;
        CMangaLayer* layer = window->engine->GetActiveLayer();
        EXPECT_EQ(layer->kind, TLayerKind::Bits32);
        for (int32_t y = 40; y < 240; ++y)
            for (int32_t x = 30; x < 330; ++x)
                layer->pixels32.SetPixel(x, y, colour);
        layer->UpdateAllCaches();
        return window;
    }
    TFormFilterLevel* LevelsDialog() const
    {
        return qobject_cast<TFormFilterLevel*>(main->FindForm("FormFilterLevel"));
    }
    // The levels dialog opened through the menu: its histogram as shown,
    // Cancel pressed; null when the dialog did not open.
    QImage ShownLevelsHistogram()
    {
        TFormFilterLevel* form = LevelsDialog();
        QImage shown;
        QTimer::singleShot(0, form, [&] {
            shown = form->Surface->grab().toImage().convertToFormat(QImage::Format_RGB32);
            form->reject();
        });
        Pick("FilterColorLevelItem", "FilterItem");
        return shown;
    }
};

// Both grey items on a 32-bit page: one undo step each under its caption,
// and undo brings the colour back.
TEST_F(ColorFilterRoadTest, GreyItemsTurnTheLayerGreyAsOneStep)
{
    TMDIChild* window = test::NewPageOfSize(*main, "400", "300", 2);
    ASSERT_NE(window, nullptr);
    CMangaLayer* layer = window->engine->GetActiveLayer();
    ASSERT_EQ(layer->kind, TLayerKind::Bits32);
    layer->pixels32.SetPixel(310, 220, 0xffff0000u);
    const int steps = window->undo.GetCount();

    Pick("FilterColorMonoYItem", "FilterItem");
    EXPECT_EQ(window->undo.GetCount(), steps + 1);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Filter (Mono/Y)");
    EXPECT_EQ(layer->pixels32.GetPixel(310, 220), 0xff4c4c4cu);
    Pick("EditUndoItem", "EditItem");
    EXPECT_EQ(layer->pixels32.GetPixel(310, 220), 0xffff0000u);

    Pick("FilterColorMonoRGBItem", "FilterItem");
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Filter (Mono/RGB)");
    EXPECT_EQ(layer->pixels32.GetPixel(310, 220), 0xff555555u);

    // Not on an 8-bit page.
    test::NewPageOfSize(*main, "400", "300", 1);
    EXPECT_FALSE(Enabled("FilterColorMonoYItem", "FilterItem"));
    EXPECT_FALSE(Enabled("FilterColorMonoRGBItem", "FilterItem"));
}

// Ctrl+U decides the Filter menu's state as opening it would: a layer
// locked since the menu last opened keeps the dialog shut.
TEST_F(ColorFilterRoadTest, HueKeyOnALayerLockedSinceTheMenuOpenedDoesNothing)
{
    TMDIChild* window = test::NewPageOfSize(*main, "400", "300", 2);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(Enabled("FilterColorHSVItem", "FilterItem"));
    window->engine->GetActiveLayer()->prop.locked = true;
    auto* form = qobject_cast<TFormFilterHSV*>(main->FindForm("FormFilterHSV"));
    ASSERT_NE(form, nullptr);
    bool opened = false;
    // Closes the dialog should it open, so that the test goes on.
    QTimer::singleShot(0, form, [&] {
        opened = form->isVisible();
        if (opened)
            form->reject();
    });
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get(), test::kEventWaitMs));
    QTest::keyClick(main.get(), Qt::Key_U, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_FALSE(opened);
    EXPECT_EQ(window->undo.GetCount(), 0);

    // Unlocked, the same key opens it.
    window->engine->GetActiveLayer()->prop.locked = false;
    QTimer::singleShot(0, form, [&] {
        opened = form->isVisible();
        form->reject();
    });
    QTest::keyClick(main.get(), Qt::Key_U, Qt::ControlModifier);
    EXPECT_TRUE(opened);
}

// The values of the layer's pixels around the stroke that lie strictly
// between white and black.
int SoftPixels(const CMangaLayer& layer, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    int soft = 0;
    for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = x0; x < x1; ++x) {
            const uint8_t v = layer.pixels8.GetPixel(x, y);
            soft += v != 0 && v != 255;
        }
    return soft;
}

// File > New at 8bpp (灰度), a stroke, 滤镜 > 色调调整 > 色调分离... at 2
// levels, OK: the stroke's soft edge turns hard; 编辑 > 还原 softens it
// again.
TEST_F(ColorFilterRoadTest, PosterizeHardensAStrokesEdgeAndUndoSoftensIt)
{
    TMDIChild* window = test::NewPageOfSize(*main, "800", "600", 1);
    ASSERT_NE(window, nullptr);
    Pick("ViewZoom50Item", "ViewItem");
    Drag(*window, OnWindow(*window, 100, 120), QPoint(10, 3));
    ASSERT_EQ(window->undo.GetCount(), 1);
    const CMangaLayer& layer = *window->engine->GetActiveLayer();
    ASSERT_EQ(layer.kind, TLayerKind::Bits8);
    const int soft = SoftPixels(layer, 60, 80, 260, 200);
    ASSERT_GT(soft, 0) << "the stroke has a soft edge";
    const QImage before = Shown(*window);

    auto* form = qobject_cast<TFormFilterPoster*>(main->FindForm("FormFilterPoster"));
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(Enabled("FilterColorPosterItem", "FilterItem"));
    QTimer::singleShot(0, form, [&] {
        form->UpDownStep->setValue(2);
        QApplication::processEvents();
        SaveScreenshot(main->grab().toImage(), "posterize-preview");
        form->BitBtnOk->click();
    });
    Pick("FilterColorPosterItem", "FilterItem");
    ASSERT_EQ(window->undo.GetCount(), 2);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Filter (Poster)");
    EXPECT_EQ(SoftPixels(layer, 60, 80, 260, 200), 0);
    const QImage hard = Shown(*window);
    EXPECT_NE(hard, before);
    SaveScreenshot(main->grab().toImage(), "posterize-applied");

    Pick("EditUndoItem", "EditItem");
    EXPECT_EQ(SoftPixels(layer, 60, 80, 260, 200), soft);
    EXPECT_EQ(Shown(*window), before);
}

// File > New at 8bpp, a stroke, 滤镜 > 色调调整 > 色阶..., the output
// thumbs dragged past each other on the form, OK: a black page with a
// white stroke; 编辑 > 还原 brings the white page back.
TEST_F(ColorFilterRoadTest, CrossedOutputThumbsInvertThePage)
{
    TMDIChild* window = test::NewPageOfSize(*main, "800", "600", 1);
    ASSERT_NE(window, nullptr);
    Pick("ViewZoom50Item", "ViewItem");
    Drag(*window, OnWindow(*window, 100, 120), QPoint(10, 3));
    const CMangaLayer& layer = *window->engine->GetActiveLayer();
    ASSERT_EQ(layer.pixels8.GetPixel(700, 500), 0);
    const uint8_t ink = layer.pixels8.GetPixel(150, 135);
    ASSERT_GT(ink, 128) << "the stroke passes there";
    const int darkBefore = test::CountDark(Shown(*window));

    TFormFilterLevel* form = LevelsDialog();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(Enabled("FilterColorLevelItem", "FilterItem"));
    const auto press = [&](QEvent::Type type, int x, Qt::MouseButtons held) {
        const QPoint at(x, 146);
        Send(form->Surface, QMouseEvent(type, at, form->Surface->mapToGlobal(at), Qt::LeftButton, held, {}));
    };
    QTimer::singleShot(0, form, [&] {
        // White (x 299, the slider's last pixel) to black, then black (the
        // lower of the two at 0) to white.
        press(QEvent::MouseButtonPress, 299, Qt::LeftButton);
        press(QEvent::MouseMove, 44, Qt::LeftButton);
        press(QEvent::MouseButtonRelease, 44, Qt::NoButton);
        press(QEvent::MouseButtonPress, 44, Qt::LeftButton);
        press(QEvent::MouseMove, 300, Qt::LeftButton);
        press(QEvent::MouseButtonRelease, 300, Qt::NoButton);
        QApplication::processEvents();
        SaveScreenshot(main->grab().toImage(), "levels-crossed-preview");
        form->BitBtnOk->click();
    });
    Pick("FilterColorLevelItem", "FilterItem");
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Filter (Level)");
    EXPECT_EQ(layer.pixels8.GetPixel(700, 500), 255) << "the page turns black";
    EXPECT_EQ(layer.pixels8.GetPixel(150, 135), 255 - ink) << "the stroke white";
    EXPECT_GT(test::CountDark(Shown(*window)), 10 * darkBefore) << "the window shows it dark";
    SaveScreenshot(main->grab().toImage(), "levels-crossed-applied");

    Pick("EditUndoItem", "EditItem");
    EXPECT_EQ(layer.pixels8.GetPixel(700, 500), 0);
    EXPECT_EQ(layer.pixels8.GetPixel(150, 135), ink);
}

// 色阶 on a grey block (96), a press on the input slider's pixel 200, held
// without a move: the white point, the nearest thumb, jumps to 199 there
// and the middle follows to 99. At once, before the release, the boxes say
// so, the histogram greys the tones above 199 and the page previews the block
// stretched to about 122; Cancel leaves the page as it was.
TEST_F(ColorFilterRoadTest, APressAloneOnTheLevelsSliderMovesTheNearestThumbThere)
{
    TMDIChild* window = PageWithBlock(0xff606060u);
    ASSERT_NE(window, nullptr);
    window->engine->SetAllDirty();
    window->RedrawDocument();
    const QPoint block = OnWindow(*window, 200, 150);
    ASSERT_EQ(qGray(Shown(*window).pixel(block)), 0x60);

    TFormFilterLevel* form = LevelsDialog();
    ASSERT_NE(form, nullptr);
    form->ComboBoxHist->setCurrentIndex(0);
    // The histogram's value v at x 44 + v, its middle row at y 54.
    const auto histogramAt = [form](int value) { return qGray(form->Surface->grab().toImage().pixel(44 + value, 54)); };
    int aboveBefore = 0, aboveAfter = 0, belowBefore = 0, belowAfter = 0, previewed = 0;
    std::string low, mid, high;
    QTimer::singleShot(0, form, [&] {
        aboveBefore = histogramAt(230);
        belowBefore = histogramAt(150);
        const QPoint at(244, 118);
        Send(form->Surface,
            QMouseEvent(
                QEvent::MouseButtonPress, at, form->Surface->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {}));
        low = form->EditLow->text().toStdString();
        mid = form->EditMid->text().toStdString();
        high = form->EditHigh->text().toStdString();
        aboveAfter = histogramAt(230);
        belowAfter = histogramAt(150);
        previewed = qGray(Shown(*window).pixel(block));
        Send(form->Surface,
            QMouseEvent(
                QEvent::MouseButtonRelease, at, form->Surface->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {}));
        form->reject();
    });
    Pick("FilterColorLevelItem", "FilterItem");
    EXPECT_EQ(low, "0");
    EXPECT_EQ(mid, "99");
    EXPECT_EQ(high, "199");
    EXPECT_LT(aboveAfter, aboveBefore - 20) << "the tones above the white point greyed";
    EXPECT_EQ(belowAfter, belowBefore) << "those below it not";
    EXPECT_NEAR(previewed, 122, 3) << "the page previews the stretch";
    EXPECT_EQ(qGray(Shown(*window).pixel(block)), 0x60);
    EXPECT_EQ(window->undo.GetCount(), 0);
}

// The dialogs that draw their sliders, curve and histogram on a surface of
// their own draw them as they show, opened through the menu: no pointer
// has touched them yet. The levels dialog's histogram shows the layer's
// tones: a full bar at the grey block's 96, none at 80 or 200.
TEST_F(ColorFilterRoadTest, ColourDialogsDrawTheirControlsAsTheyShow)
{
    TMDIChild* window = PageWithBlock(0xff606060u);
    ASSERT_NE(window, nullptr);

    struct Case {
        const char* item;
        const char* form;
        int drawn; // at least so many pixels of the surface differ from its ground
    } cases[] = {
        { "FilterColorLevelItem", "FormFilterLevel", 3000 },
        { "FilterColorTonecurveItem", "FormFilterTonecurve", 3000 },
        { "FilterColorBalanceItem", "FormFilterBalance", 1000 },
    };
    for (const Case& c : cases) {
        auto* form = qobject_cast<TFormColorFilter*>(main->FindForm(c.form));
        ASSERT_NE(form, nullptr) << c.form;
        QImage shown;
        QTimer::singleShot(0, form, [&] {
            auto* surface = form->findChild<CBitmapWindow*>(QStringLiteral("Surface"));
            if (surface)
                shown = surface->grab().toImage().convertToFormat(QImage::Format_RGB32);
            form->reject();
        });
        Pick(c.item, "FilterItem");
        ASSERT_FALSE(shown.isNull()) << c.form;
        const QRgb ground = form->palette().color(QPalette::Window).rgb();
        int drawn = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                drawn += shown.pixel(x, y) != ground;
        EXPECT_GE(drawn, c.drawn) << c.form;
        if (std::string_view(c.form) == "FormFilterLevel") {
            // The histogram stands on y 103, 100 pixels high, value v at
            // x 44 + v: the grey block is the layer's commonest tone.
            const auto inked = [&shown](int value) { return qGray(shown.pixel(44 + value, 54)) < 64; };
            EXPECT_TRUE(inked(0x60));
            EXPECT_FALSE(inked(0x50));
            EXPECT_FALSE(inked(200));
        }
    }
    EXPECT_EQ(window->undo.GetCount(), 0);
}

// On an 8-bit layer the levels histogram counts the layer's grey levels:
// the blank layer's level 0 and a block of level 0x60 stand as its only
// bars.
TEST_F(ColorFilterRoadTest, TheLevelsHistogramCountsAnEightBitLayer)
{
    TMDIChild* window = test::NewPageOfSize(*main, "400", "300", 1);
    ASSERT_NE(window, nullptr);
    CMangaLayer* layer = window->engine->GetActiveLayer();
    ASSERT_EQ(layer->kind, TLayerKind::Bits8);
    for (int32_t y = 40; y < 240; ++y)
        for (int32_t x = 30; x < 330; ++x)
            layer->pixels8.SetPixel(x, y, 0x60);
    layer->UpdateAllCaches();
    ASSERT_NE(LevelsDialog(), nullptr);
    const QImage shown = ShownLevelsHistogram();
    ASSERT_FALSE(shown.isNull());
    std::string inked;
    for (int value = 0; value < 256; ++value)
        if (qGray(shown.pixel(44 + value, 54)) < 64)
            inked += std::to_string(value) + " ";
    EXPECT_EQ(inked, "0 96 ");
}

// The levels dialog with its RGB histogram, opened through the menu on an
// orange block (200, 100, 50): each channel's bar stands at its own value
// in its own colour, red at 200, green at 100, blue at 50.
TEST_F(ColorFilterRoadTest, TheLevelsHistogramShowsEachChannelInItsOwnColour)
{
    TMDIChild* window = PageWithBlock(0xffc86432u);
    ASSERT_NE(window, nullptr);
    TFormFilterLevel* form = LevelsDialog();
    ASSERT_NE(form, nullptr);
    // The menu keeps the histogram the dialog showed last.
    form->ComboBoxHist->setCurrentIndex(1);
    const QImage shown = ShownLevelsHistogram();
    ASSERT_FALSE(shown.isNull());
    // Value v of the histogram at x 44 + v, its middle row at y 54.
    const auto at = [&shown](int value) { return shown.pixel(44 + value, 54); };
    const auto strongest = [](QRgb c) {
        if (qRed(c) > qGreen(c) + 40 && qRed(c) > qBlue(c) + 40)
            return 'r';
        if (qGreen(c) > qRed(c) + 40 && qGreen(c) > qBlue(c) + 40)
            return 'g';
        if (qBlue(c) > qRed(c) + 40 && qBlue(c) > qGreen(c) + 40)
            return 'b';
        return '-';
    };
    EXPECT_EQ(strongest(at(200)), 'r');
    EXPECT_EQ(strongest(at(100)), 'g');
    EXPECT_EQ(strongest(at(50)), 'b');
    EXPECT_EQ(strongest(at(150)), '-') << "no channel there";
}

} // namespace
} // namespace kiln
