// The colour-range window through its own widgets: the preview's fit and
// picture, presses in and beside it with and without Shift and Ctrl, the
// cursor and the colour read-out, OK, Cancel and a stopped scan.
#include "app/document/TFormSelectRange.h"

#include "app/files/NewDocument.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaUndo.h"
#include "engine/TLayerKind.h"
#include "engine/TUndoData.h"
#include "image/CImageTile.h"
#include "platform/KeyState.h"
#include "platform/ProgressWindow.h"
#include "platform_qt/CBitmapWindow.h"

#include "app/MenuRoad.h"
#include "support/WatchedProgress.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>

namespace kiln {
namespace {

constexpr uint32_t kRed = 0xffff0000u;
constexpr uint32_t kWhite = 0xffffffffu;

class FormSelectRangeTest : public test::MenuRoadSuite {
protected:
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        StartMainWindow({ "FormNew", "FormSelectRange" });
        form = qobject_cast<TFormSelectRange*>(main->FindForm("FormSelectRange"));
        ASSERT_NE(form, nullptr);
    }
    TMDIChild* NewPage(int32_t width, int32_t height)
    {
        EXPECT_TRUE(NewDocumentWithPresets(services, width, height, 600, static_cast<int32_t>(TLayerKind::Bits32), -1));
        QApplication::processEvents();
        return ActiveDocumentWindow(*main);
    }
    // 100 x 50: red left of x = 30, white from there.
    TMDIChild* RedAndWhitePage()
    {
        TMDIChild* window = NewPage(100, 50);
        if (!window)
            return nullptr;
        CMangaLayer& layer = *window->engine->GetActiveLayer();
        for (int32_t y = 0; y < 50; ++y)
            for (int32_t x = 0; x < 100; ++x)
                layer.pixels32.SetPixel(x, y, x < 30 ? kRed : kWhite);
        layer.UpdateAllCaches();
        form->show();
        form->BuildPreview();
        form->DrawPreview();
        return window;
    }
    void Mouse(QEvent::Type type, QPoint at)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        Send(form, QMouseEvent(type, at, form->mapToGlobal(at), button, held, {}));
    }
    void Click(QPoint at)
    {
        Mouse(QEvent::MouseButtonPress, at);
        Mouse(QEvent::MouseButtonRelease, at);
    }
    // Keys held as the key table records them, told to the window through
    // the focused OK button.
    void Hold(bool shift, bool ctrl)
    {
        SetKeyDown(VK_SHIFT, shift);
        SetKeyDown(VK_CONTROL, ctrl);
        // A key of no meaning, so that the table stays as set.
        Send(form->BitBtnOk, QKeyEvent(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier));
    }
    static uint8_t Mark(const TMDIChild& window, int32_t x, int32_t y)
    {
        return window.engine->rangeMask.GetPixel(x, y);
    }
    QImage CursorImage() const { return form->cursor().pixmap().toImage(); }
    QImage ScreenCursorImage(int index) const { return main->ScreenCursor(index).pixmap().toImage(); }

    TFormSelectRange* form = nullptr;
};

// Page point (x, y) of the 100 x 50 page in the window: the preview is
// 240 x 120 at (0, 60) of the box at (8, 8), 2.4 pixels a page pixel.
QPoint OnPreview(double x, double y)
{
    return QPoint(8 + static_cast<int>(x * 2.4), 8 + 60 + static_cast<int>(y * 2.4));
}

struct FitCase {
    int32_t width, height;
    int32_t previewWidth, previewHeight, offsetX, offsetY;
    QPoint client;
    int32_t canvasX, canvasY;
};

// A small page is enlarged, a big one reduced, the side left over centred;
// a page as thin as a line keeps a preview pixel and maps back through it.
TEST_F(FormSelectRangeTest, ThePreviewFitsThePageIntoTheBox)
{
    const FitCase cases[] = {
        { 100, 50, 240, 120, 0, 60, QPoint(8 + 60, 8 + 60 + 31), 25, 12 },
        { 4000, 3000, 240, 180, 0, 30, QPoint(8 + 30, 8 + 30 + 90), 500, 1500 },
        { 32760, 1, 240, 1, 0, 120, QPoint(8 + 120, 8 + 120), 16380, 0 },
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        ASSERT_NE(NewPage(c.width, c.height), nullptr);
        form->BuildPreview();
        form->DrawPreview();
        EXPECT_EQ(form->preview.width, c.previewWidth);
        EXPECT_EQ(form->preview.height, c.previewHeight);
        EXPECT_EQ(form->offsetX, c.offsetX);
        EXPECT_EQ(form->offsetY, c.offsetY);
        int32_t x = -7, y = -7;
        form->PreviewToCanvas(c.client.x(), c.client.y(), x, y);
        EXPECT_NEAR(x, c.canvasX, 1) << "the scale's inverse may round down";
        EXPECT_EQ(y, c.canvasY);
    }
}

// Marked pixels white and the rest black, both tinted a little red, on a
// grey and white checkerboard.
TEST_F(FormSelectRangeTest, APressMarksAndThePreviewShowsTheMarks)
{
    TMDIChild* window = RedAndWhitePage();
    ASSERT_NE(window, nullptr);
    Click(OnPreview(10, 20));
    EXPECT_EQ(Mark(*window, 29, 49), 255);
    EXPECT_EQ(Mark(*window, 30, 0), 0);
    EXPECT_EQ(form->preview.GetPixel(71, 119), 255);
    EXPECT_EQ(form->preview.GetPixel(73, 0), 0);

    const QImage shown = form->PaintBox->grab().toImage();
    const QRgb marked = shown.pixel(40, 60 + 50);
    EXPECT_GE(qRed(marked), 250);
    EXPECT_LT(qGreen(marked), 240) << "tinted red";
    EXPECT_GT(qGreen(marked), 200);
    EXPECT_EQ(qGreen(marked), qBlue(marked));
    EXPECT_EQ(shown.pixel(200, 60 + 50) | 0xff000000u, 0xff000000u);
    EXPECT_EQ(shown.pixel(1, 1) | 0xff000000u, 0xffffffffu);
    EXPECT_EQ(shown.pixel(5, 1) | 0xff000000u, 0xffe0e0e0u);
    EXPECT_EQ(shown.pixel(5, 5) | 0xff000000u, 0xffffffffu);
}

// Presses as the screen delivers them, to whatever stands under the
// pointer: on the preview they mark; under the preview, Cancel at (137, 256)
// and OK at (44, 256), each 75 x 25, close the window.
TEST_F(FormSelectRangeTest, PressesFromTheScreenReachThePreviewAndTheButtonsWhereTheyStand)
{
    TMDIChild* window = RedAndWhitePage();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(form->windowHandle(), nullptr);
    const auto press = [this](QPoint at) {
        QTest::mouseClick(form->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
    };
    press(OnPreview(10, 20));
    EXPECT_EQ(Mark(*window, 29, 49), 255);
    EXPECT_EQ(Mark(*window, 30, 0), 0);

    press(QPoint(137 + 70, 256 + 20));
    EXPECT_TRUE(form->isHidden()) << "Cancel";
    EXPECT_EQ(window->undo.GetCount(), 0);
    EXPECT_EQ(Mark(*window, 29, 49), 255);

    form->show();
    press(QPoint(44 + 4, 256 + 3));
    EXPECT_TRUE(form->isHidden()) << "OK";
    ASSERT_EQ(window->undo.GetCount(), 1);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Select (Range)");
}

// A press on the checkerboard beside the preview maps to a point off the
// page: it marks nothing, and without keys it forgets the marks; with
// Shift they stay.
TEST_F(FormSelectRangeTest, APressBesideThePreviewOnlyForgets)
{
    TMDIChild* window = RedAndWhitePage();
    ASSERT_NE(window, nullptr);
    Click(OnPreview(10, 20));
    ASSERT_TRUE(window->engine->rangeMask.HasAnyTile());
    Hold(true, false);
    Click(QPoint(100, 20));
    EXPECT_EQ(Mark(*window, 0, 0), 255);
    Hold(false, false);
    Click(QPoint(100, 20));
    EXPECT_FALSE(window->engine->rangeMask.HasAnyTile());
    EXPECT_EQ(form->preview.GetPixel(10, 10), 0);
}

// Shift adds a colour; Shift with Ctrl removes one without forgetting the
// rest first; Ctrl alone removes too.
TEST_F(FormSelectRangeTest, ShiftAddsAndCtrlRemoves)
{
    TMDIChild* window = RedAndWhitePage();
    ASSERT_NE(window, nullptr);
    Click(OnPreview(80, 20));
    EXPECT_EQ(Mark(*window, 0, 0), 0);
    EXPECT_EQ(Mark(*window, 99, 0), 255);
    Hold(true, false);
    Click(OnPreview(10, 20));
    EXPECT_EQ(Mark(*window, 0, 0), 255);
    EXPECT_EQ(Mark(*window, 99, 0), 255);
    Hold(true, true);
    Click(OnPreview(10, 20));
    EXPECT_EQ(Mark(*window, 0, 0), 0);
    EXPECT_EQ(Mark(*window, 99, 49), 255);
    Hold(false, true);
    Click(OnPreview(80, 40));
    EXPECT_EQ(Mark(*window, 99, 49), 0);
}

// The range cursor anywhere over the box, the preview or not, plus with
// Shift, minus with Ctrl whether Shift is held or not; the arrow outside.
// The status bar tells the page's colour there, white off the page.
TEST_F(FormSelectRangeTest, CursorAndColourUnderThePointer)
{
    ASSERT_NE(RedAndWhitePage(), nullptr);
    const QImage plain = ScreenCursorImage(21), plus = ScreenCursorImage(22), minus = ScreenCursorImage(23);
    ASSERT_NE(plain, plus);
    ASSERT_NE(plus, minus);

    Mouse(QEvent::MouseMove, QPoint(50, 8 + 10)); // in the box, above the preview
    EXPECT_EQ(CursorImage(), plain);
    EXPECT_EQ(form->StatusBar->currentMessage().toStdString(), "RGB ( 255, 255, 255 )");
    Mouse(QEvent::MouseMove, OnPreview(10, 45));
    EXPECT_EQ(form->StatusBar->currentMessage().toStdString(), "RGB ( 255, 0, 0 )");
    Hold(true, false);
    EXPECT_EQ(CursorImage(), plus);
    Hold(true, true);
    EXPECT_EQ(CursorImage(), minus);
    Hold(false, true);
    EXPECT_EQ(CursorImage(), minus);
    Hold(false, false);
    EXPECT_EQ(CursorImage(), plain);
    // The box's right edge lies outside it.
    Mouse(QEvent::MouseMove, QPoint(8 + 240, 100));
    EXPECT_EQ(form->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(form->StatusBar->currentMessage().toStdString(), "RGB ( 255, 255, 255 )");
}

// OK makes the marks the selection in one step and forgets them; Cancel
// and the close box keep them.
TEST_F(FormSelectRangeTest, OkSelectsTheMarksCancelAndCloseKeepThem)
{
    TMDIChild* window = RedAndWhitePage();
    ASSERT_NE(window, nullptr);
    Click(OnPreview(10, 20));
    QTest::mouseClick(form->BitBtnCancel, Qt::LeftButton);
    EXPECT_TRUE(form->isHidden());
    EXPECT_EQ(Mark(*window, 5, 5), 255);
    form->show();
    form->close();
    EXPECT_EQ(Mark(*window, 5, 5), 255);
    EXPECT_EQ(window->undo.GetCount(), 0);

    form->show();
    QTest::mouseClick(form->BitBtnOk, Qt::LeftButton);
    EXPECT_TRUE(form->isHidden());
    ASSERT_EQ(window->undo.GetCount(), 1);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Select (Range)");
    const CMangaSelect& s = *window->engine->GetActiveSelection();
    EXPECT_EQ(s.mask.GetPixel(29, 49), 255);
    EXPECT_EQ(s.mask.GetPixel(30, 0), 0);
    EXPECT_FALSE(window->engine->rangeMask.HasAnyTile());
}

TEST_F(FormSelectRangeTest, AStoppedScanKeepsTheRowsMarked)
{
    TMDIChild* window = RedAndWhitePage();
    ASSERT_NE(window, nullptr);
    // Stop pressed at the first report.
    test::WatchedProgress progress;
    progress.stopAt = 1;
    SetProgressWindow(&progress);
    ticks += 1000; // the first row's report is due
    Click(OnPreview(10, 20));
    SetProgressWindow(nullptr);
    EXPECT_TRUE(progress.cancellable);
    EXPECT_EQ(progress.Reports(), 1);
    EXPECT_EQ(Mark(*window, 0, 0), 255);
    EXPECT_EQ(Mark(*window, 0, 1), 0);
    EXPECT_EQ(form->preview.GetPixel(0, 0), 255);
    EXPECT_EQ(form->preview.GetPixel(0, 3), 0);
}

TEST_F(FormSelectRangeTest, WithoutAPageNothingHappens)
{
    form->show();
    Mouse(QEvent::MouseMove, QPoint(100, 100));
    EXPECT_TRUE(form->StatusBar->currentMessage().isEmpty());
    Click(QPoint(100, 100));
    QTest::mouseClick(form->BitBtnOk, Qt::LeftButton);
    EXPECT_FALSE(form->isHidden());
}

} // namespace
} // namespace kiln
