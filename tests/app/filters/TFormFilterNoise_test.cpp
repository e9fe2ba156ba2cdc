// The noise dialog on a real main window: a seed per opening shared by its
// previews and OK, the mode box for 32 bits only, the panned paint box, and
// OK at each depth with the 32-bit area cut to the allocated tiles.
#include "app/filters/TFormFilterNoise.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

#include "app/FilterDialogFixture.h"
#include "app/filters/CFilterPaintBox.h"
#include "engine/CMangaSelect.h"
#include "engine/TUndoData.h"
#include "filters/Noise.h"
#include "platform/Random.h"

namespace kiln {
namespace {

// The dialog's seed comes from the fixture's ticks as they stand at opening, so the tests set or
// advance ticks before Open to choose the noise. Inside the lambda they read the paint box through
// Box and move it with Drag; after Open returns they check the layer and the undo list. Strength
// and mode outlive a closed dialog, so a test that depends on them sets them itself.
class NoiseDialogTest : public test::FilterDialogSuite<TFormFilterNoise> {
protected:
    void SetUp() override
    {
        test::FilterDialogSuite<TFormFilterNoise>::SetUp();
        Start("FormFilterNoise");
    }
    void Drag(QWidget* target, QPoint to)
    {
        // The left button is passed as held, since the paint box pans only on moves with it down.
        QMouseEvent move(QEvent::MouseMove, to, target->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(target, &move);
    }
    // The paint box's pixels.
    std::vector<uint32_t> Box() const
    {
        // Copied row by row into a vector of its own, so that a pattern kept from one moment can
        // be compared after the box has been repainted.
        const CImage32& image = form->PaintBox->image;
        std::vector<uint32_t> pixels;
        for (int32_t y = 0; y < image.height; ++y)
            for (int32_t x = 0; x < image.width; ++x)
                pixels.push_back(image.GetPixel(x, y));
        return pixels;
    }
};

TEST_F(NoiseDialogTest, EachOpeningSeedsAnewAndKeepsStrengthAndMode)
{
    TMDIChild* window = NewPage(TLayerKind::Bits32, 600, 400);
    ASSERT_NE(window, nullptr);
    CMangaLayer& layer = *window->engine->GetActiveLayer();
    // The rest of the layer is transparent and takes no noise, so this pixel, at (55, 23) in the
    // box, is what makes the two openings' patterns differ.
    layer.pixels32.SetPixel(300, 140, 0xff808080u); // tile (2, 1): centre (320, 192)
    std::vector<uint32_t> first;
    Open([&] {
        EXPECT_EQ(NoiseSeed(), 10000u);
        EXPECT_EQ(form->TrackBar->value(), 32);
        EXPECT_EQ(form->LabelValue->text(), QStringLiteral("32"));
        EXPECT_TRUE(form->ComboBox->isEnabled());
        EXPECT_EQ(form->Pan(), (IPOINT { 75 - 320, 75 - 192 }));
        form->TrackBar->setValue(100);
        EXPECT_EQ(form->LabelValue->text(), QStringLiteral("100"));
        form->ComboBox->setCurrentIndex(1);
        first = Box();
        form->BitBtnCancel->click();
    });
    // Without this step the second opening would get the same seed, and its pattern would equal
    // the first.
    ticks += 555;
    Open([&] {
        EXPECT_EQ(NoiseSeed(), 10555u);
        EXPECT_EQ(form->TrackBar->value(), 100);
        EXPECT_EQ(form->ComboBox->currentIndex(), 1);
        EXPECT_NE(Box(), first) << "a new seed, a new pattern";
        form->BitBtnCancel->click();
    });
    EXPECT_EQ(layer.pixels32.GetPixel(300, 140), 0xff808080u);
    EXPECT_EQ(window->undo.GetCount(), 0);

    // An 8-bit page: no mode; the window opens on the selection's centre.
    TMDIChild* grey = NewPage(TLayerKind::Bits8, 300, 200);
    ASSERT_NE(grey, nullptr);
    grey->engine->GetActiveLayer()->prop.ofsx = 7;
    // Centre (120, 55) on the canvas, less the layer's x offset of 7, gives the layer point (113,
    // 55) expected below.
    Select(*grey, NRECT(100, 50, 40, 10), 90);
    Open([&] {
        EXPECT_FALSE(form->ComboBox->isEnabled());
        EXPECT_EQ(form->Pan(), (IPOINT { 75 - 113, 75 - 55 }));
        form->BitBtnCancel->click();
    });
}

TEST_F(NoiseDialogTest, OneOpeningRepeatsItsPatternAtOnePanPosition)
{
    TMDIChild* window = NewPage(TLayerKind::Bits8, 400, 300);
    ASSERT_NE(window, nullptr);
    CImageTile8& pixels = window->engine->GetActiveLayer()->pixels8;
    // Fills exactly tile (0, 0) with one grey, so the box opens on (64, 64) and any unevenness
    // inside the tile comes from the noise or the checkerboard.
    for (int32_t y = 0; y < 128; ++y)
        for (int32_t x = 0; x < 128; ++x)
            pixels.SetPixel(x, y, 120);
    Open([&] {
        form->TrackBar->setValue(128);
        const std::vector<uint32_t> noisy = Box();
        const IPOINT start = form->Pan();
        EXPECT_EQ(start, (IPOINT { 75 - 64, 75 - 64 }));
        // The speckle: the box's middle is no longer one flat grey.
        int changed = 0;
        const CImage32& box = form->PaintBox->image;
        for (int32_t x = 40; x < 110; ++x)
            changed += box.GetPixel(x, 75) != box.GetPixel(x + 1, 75);
        // Of the 70 neighbouring pairs, the edges of the 4-pixel checkerboard squares alone could
        // account for 17, so more than 40 needs real noise.
        EXPECT_GT(changed, 40);

        QTest::mousePress(form->PaintBox, Qt::LeftButton, {}, { 40, 40 });
        Drag(form->PaintBox, { 52, 33 });
        EXPECT_EQ(form->Pan(), (IPOINT { start.x + 12, start.y - 7 }));
        // x 72 .. 75 is one square of the checkerboard.
        for (int32_t x = 73; x < 76; ++x)
            EXPECT_EQ(box.GetPixel(x, 74), box.GetPixel(72, 74)) << "no noise while dragging";
        // Goes back to the first position before letting go, so the release draws the noise at the
        // opening's own pan. The pattern may depend on the seed and the pan, but not on how often
        // it was drawn.
        Drag(form->PaintBox, { 40, 40 });
        QTest::mouseRelease(form->PaintBox, Qt::LeftButton, {}, { 40, 40 });
        EXPECT_EQ(form->Pan(), start);
        EXPECT_EQ(Box(), noisy) << "back at the start, the same pattern";
        // Moving without the button pans nothing.
        QMouseEvent hover(QEvent::MouseMove, QPointF(90, 90), QPointF(90, 90), Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(form->PaintBox, &hover);
        EXPECT_EQ(form->Pan(), start);
        form->BitBtnCancel->click();
    });
}

TEST_F(NoiseDialogTest, OkAddsNoiseOverTheAllocatedTilesCutToTheSelection)
{
    TMDIChild* window = NewPage(TLayerKind::Bits32, 500, 300);
    ASSERT_NE(window, nullptr);
    CMangaLayer& layer = *window->engine->GetActiveLayer();
    // Starts from no tiles, so that the two pixels set below allocate exactly the two tiles
    // counted at the end.
    layer.pixels32.FreeTiles();
    layer.prop.ofsx = 20;
    layer.prop.ofsy = 10;
    layer.pixels32.SetPixel(10, 10, 0xff406080u);
    layer.pixels32.SetPixel(300, 140, 0xc0406080u);
    // The selection's tile (2, 1) of the canvas is layer (236 .. 364, 118 ..
    // 246): only the second pixel lies in it, so it takes the first draw.
    Select(*window, NRECT(300, 140, 30, 20), 255);
    // Fixes the seed at opening, so the test can replay the same sequence afterwards.
    ticks = 4321;
    Open([&] {
        form->TrackBar->setValue(64);
        form->ComboBox->setCurrentIndex(1);
        form->BitBtnOk->click();
    });
    RandomSequence draws(4321);
    // One draw gives a shift of -32 .. 31 that this mode adds to all three colours alike. A
    // negative shift wraps as unsigned, but the sums come out right: -32 turns 0x40, 0x60, 0x80
    // into 0x20, 0x40, 0x60. No sum leaves 0 .. 255, so nothing carries into the next channel, and
    // alpha stays 0xc0.
    const uint32_t t = static_cast<uint32_t>(draws.Next() % 64 - 32);
    EXPECT_EQ(layer.pixels32.GetPixel(300, 140), 0xc0000000u | (0x40 + t) << 16 | (0x60 + t) << 8 | (0x80 + t));
    EXPECT_EQ(layer.pixels32.GetPixel(10, 10), 0xff406080u) << "outside the selection";
    EXPECT_EQ(layer.pixels32.GetPixel(301, 140), 0u) << "transparent pixels stay";
    // The noise must not allocate tiles where the layer had none.
    EXPECT_EQ(layer.pixels32.CountTiles(), 2);
    ASSERT_EQ(window->undo.GetCount(), 1);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Filter (Noise)");
}

TEST_F(NoiseDialogTest, OkAtEightAndOneBitCoversTheWholeLayer)
{
    TMDIChild* grey = NewPage(TLayerKind::Bits8, 200, 150);
    ASSERT_NE(grey, nullptr);
    Open([&] {
        form->TrackBar->setValue(128);
        form->BitBtnOk->click();
    });
    const CImageTile8& values = grey->engine->GetActiveLayer()->pixels8;
    int risen = 0;
    // The last row lies in the second row of tiles and nothing was drawn on it, so values there
    // show that the noise reaches the layer's far edge. Some draws leave a 0 at 0, hence a bound
    // of only 50 in 200.
    for (int32_t x = 0; x < 200; ++x)
        risen += values.GetPixel(x, 149) != 0;
    EXPECT_GT(risen, 50) << "a 0 may rise, down to the last row";
    EXPECT_EQ(grey->undo.PeekUndo()->caption, "Filter (Noise)");

    TMDIChild* mono = NewPage(TLayerKind::Bits1, 200, 150);
    ASSERT_NE(mono, nullptr);
    Open([&] {
        EXPECT_FALSE(form->ComboBox->isEnabled());
        form->TrackBar->setValue(300);
        form->BitBtnOk->click();
    });
    const CImageTile1& bits = mono->engine->GetActiveLayer()->pixels1;
    // The page starts with all bits clear, so the set bits are the flipped ones.
    int flipped = 0;
    for (int32_t y = 0; y < 150; ++y)
        for (int32_t x = 0; x < 200; ++x)
            flipped += bits.GetPixel(x, y);
    // Half of the 30000 pixels is 15000; the bounds of 13500 and 16500 leave room for chance.
    EXPECT_GT(flipped, 200 * 150 * 45 / 100) << "strength past 128 flips half";
    EXPECT_LT(flipped, 200 * 150 * 55 / 100);
    ASSERT_EQ(mono->undo.GetCount(), 1);
}

} // namespace
} // namespace kiln
