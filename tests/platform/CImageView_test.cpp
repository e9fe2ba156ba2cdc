/*
 * Checks that a pixel buffer shared with Qt reaches windows, painters and captures with the right
 * position, colour and alpha. Most tests fill a view, draw it into a window and read the result
 * back through a grab, so the window's stored picture and the rubber bands over it are tested
 * together. The last test needs no window and checks the row copy alone, including the elements on
 * either side of its output.
 */
#include "platform_qt/CImageView.h"

#include "platform_qt/CBitmapWindow.h"
#include "platform_qt/ImageAdapter.h"
#include "platform_qt/RubberBand.h"

#include "support/QtTestSuite.h"

#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace kiln {
namespace {

class CImageViewTest : public test::QtTestSuite {
protected:
    // What the window shows, as 0xAARRGGBB words.
    static QImage Shown(CBitmapWindow& window)
    {
        // The fixed format lets the tests compare whole words, whatever format the grab comes in.
        return window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    }
    static uint32_t At(const QImage& image, int x, int y) { return image.pixel(x, y); }
};

// Red in the top row and blue in the bottom row tell the row order: a flipped copy would put red
// at (0, 1).
TEST_F(CImageViewTest, RowsRunTopDownAndAlphaIsIgnoredOnScreen)
{
    CImageView view(3, 2);
    view.Fill(0xff000000u);
    view.SetPixel(0, 0, 0xffff0000u);
    view.SetPixel(2, 1, 0x000000ffu); // alpha 0 still shows blue
    CBitmapWindow window;
    window.resize(5, 4);
    view.DrawToWindow(window);
    const QImage shown = Shown(window);
    ASSERT_EQ(shown.size(), QSize(5, 4));
    EXPECT_EQ(At(shown, 0, 0), 0xffff0000u);
    EXPECT_EQ(At(shown, 1, 0), 0xff000000u);
    EXPECT_EQ(At(shown, 2, 1), 0xff0000ffu);
    EXPECT_EQ(At(shown, 0, 1), 0xff000000u);
}

TEST_F(CImageViewTest, BlocksLandWhereAskedAndClipAtTheWindow)
{
    CImageView view(4, 4);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            view.SetPixel(x, y, 0xff000000u | static_cast<uint32_t>(16 * y + x));
    CBitmapWindow window;
    window.resize(6, 6);
    // Source pixel (1, 2), stored as 16 * 2 + 1 = 0x21, lands at (4, 5) with its right neighbour
    // 0x22 beside it; the second source row would fall on row 6, below the window.
    view.DrawRectToWindow(window, 4, 5, 1, 2, 3, 2); // one pixel fits
    // Two columns are cut off at the left, so source column 2 shows in window column 0 and the
    // image ends at window column 1.
    view.DrawToWindowAt(window, -2, 0);
    const QImage shown = Shown(window);
    EXPECT_EQ(At(shown, 4, 5), 0xff000021u);
    EXPECT_EQ(At(shown, 5, 5), 0xff000022u);
    EXPECT_EQ(At(shown, 0, 0), 0xff000002u);
    EXPECT_EQ(At(shown, 1, 3), 0xff000033u);
    EXPECT_EQ(At(shown, 2, 0), 0xff000000u); // never drawn: black
}

TEST_F(CImageViewTest, QtPaintsIntoTheSamePixels)
{
    CImageView view(6, 4);
    uint32_t* pixels = view.Data();
    view.Fill(0);
    {
        // The inner block ends the painter before the pixels are read back.
        QPainter painter(&view.Image());
        painter.fillRect(QRect(1, 1, 2, 2), QColor(10, 20, 30));
    }
    EXPECT_EQ(view.GetPixel(1, 1), 0xff0a141eu);
    EXPECT_EQ(view.GetPixel(3, 1), 0u);
    // The same size keeps buffer and pixels; sizes below 1 become 1.
    ASSERT_TRUE(view.Resize(6, 4));
    EXPECT_EQ(view.Data(), pixels);
    EXPECT_EQ(view.GetPixel(1, 1), 0xff0a141eu);
    ASSERT_TRUE(view.Resize(0, -3));
    EXPECT_EQ(view.width, 1);
    EXPECT_EQ(view.height, 1);
    EXPECT_EQ(view.Image().size(), QSize(1, 1));
    // After the buffer changes size, the QImage must describe the new memory; one left on the old
    // buffer would paint into stale pixels.
    EXPECT_EQ(view.Image().constBits(), reinterpret_cast<const uchar*>(view.Data()));
    // Copying into a view goes through its own Resize.
    CImage32 source(2, 3);
    source.Fill(0x80102030u);
    ASSERT_TRUE(view.Copy(source));
    EXPECT_EQ(view.Image().size(), QSize(2, 3));
    // Copy keeps the alpha of 0x80, unlike the draws to a window, which show pixels as opaque.
    EXPECT_EQ(view.Image().pixel(1, 2), 0x80102030u);
}

// The source has alpha 0, so ordinary blending would leave the white target unchanged. Getting
// 0xff123456 shows that the colour is copied and the alpha forced to 0xff.
TEST_F(CImageViewTest, DrawToDCReplacesThePaintersPixels)
{
    CImageView view(2, 2);
    view.Fill(0x00123456u);
    QImage target(4, 4, QImage::Format_ARGB32);
    target.fill(0xffffffffu);
    {
        QPainter painter(&target);
        view.DrawToDC(painter, 1, 1);
    }
    EXPECT_EQ(target.pixel(1, 1), 0xff123456u);
    EXPECT_EQ(target.pixel(2, 2), 0xff123456u);
    EXPECT_EQ(target.pixel(0, 0), 0xffffffffu);
}

TEST_F(CImageViewTest, CaptureGivesOpaquePixels)
{
    CImageView view(4, 3);
    view.Fill(0x00405060u);
    CBitmapWindow window;
    window.resize(4, 3);
    view.DrawToWindow(window);
    CImage32 captured;
    // The capture is asked for 6 columns from a window of 4, so columns 4 and 5 have no source and
    // come out opaque black.
    ASSERT_TRUE(CaptureDC(captured, window, 6, 3));
    EXPECT_EQ(captured.width, 6);
    EXPECT_EQ(captured.GetPixel(3, 2), 0xff405060u);
    EXPECT_EQ(captured.GetPixel(5, 0), 0xff000000u); // beyond the window
}

TEST_F(CImageViewTest, WindowKeepsItsPictureWhenResizedAndBlitsWipeRubberBands)
{
    CImageView view(4, 4);
    view.Fill(0xff00ff00u);
    CBitmapWindow window;
    window.resize(4, 4);
    view.DrawToWindow(window);
    window.resize(8, 6);
    QImage shown = Shown(window);
    EXPECT_EQ(At(shown, 3, 3), 0xff00ff00u);
    EXPECT_EQ(At(shown, 6, 5), 0xff000000u);

    // A band at y = 1 covers two rows, black on row 1 and white on row 2, which is why both rows
    // are checked after each step.
    DrawRubberLine(window, 0, 1, 7, 1);
    shown = Shown(window);
    EXPECT_EQ(At(shown, 2, 1), 0xff000000u);
    EXPECT_EQ(At(shown, 2, 2), 0xffffffffu);
    view.DrawToWindow(window);
    shown = Shown(window);
    EXPECT_EQ(At(shown, 2, 1), 0xff00ff00u);
    EXPECT_EQ(At(shown, 2, 2), 0xff00ff00u);
    EXPECT_EQ(At(shown, 6, 1), 0xff000000u); // outside the copy: the band stays
    EXPECT_EQ(At(shown, 6, 2), 0xffffffffu);
    // Clearing the overlay brings back the stored picture, black at (6, 2), so the band was never
    // drawn into it.
    window.ClearOverlay();
    EXPECT_EQ(At(Shown(window), 6, 2), 0xff000000u);

    // A copy over the whole window wipes every band; a band drawn after it
    // shows again.
    DrawRubberLine(window, 0, 4, 7, 4);
    CImageView whole(8, 6);
    whole.Fill(0xff0000ffu);
    whole.DrawToWindow(window);
    shown = Shown(window);
    EXPECT_EQ(At(shown, 6, 4), 0xff0000ffu);
    EXPECT_EQ(At(shown, 6, 5), 0xff0000ffu);
    DrawRubberLine(window, 0, 2, 7, 2);
    shown = Shown(window);
    EXPECT_EQ(At(shown, 5, 2), 0xff000000u);
    EXPECT_EQ(At(shown, 5, 3), 0xffffffffu);
    EXPECT_EQ(At(shown, 5, 4), 0xff0000ffu);
}

// Rows of every length around the copy's blocks: each pixel keeps its
// colour with alpha 0xff, and nothing past the row's end is written.
TEST(CopyOpaqueRow, EveryLengthCopiesItsPixelsOpaqueAndNoMore)
{
    for (int32_t count : { 0, 1, 7, 15, 16, 17, 31, 32, 33, 100 }) {
        // One spare element before the copied range and two after it hold a marker value, so a
        // write outside the range shows up, even for a count of 0.
        std::vector<uint32_t> in(count + 3), out(count + 3, 0x12345678u);
        for (int32_t k = 0; k < count + 3; ++k)
            in[k] = static_cast<uint32_t>(k) * 0x01030507u;
        // From the second element on, so the copy starts off any alignment.
        CopyOpaqueRow(in.data() + 1, out.data() + 1, count);
        EXPECT_EQ(out[0], 0x12345678u) << count;
        for (int32_t k = 0; k < count; ++k)
            EXPECT_EQ(out[k + 1], in[k + 1] | 0xff000000u) << count << " at " << k;
        EXPECT_EQ(out[count + 1], 0x12345678u) << count;
    }
}

} // namespace
} // namespace kiln
