// The selection colour dialog: its value labels, the sliders dragged by the
// pointer, and the swatches through the colour dialog.
#include "dialogs/TFormSelectMode.h"

#include "dialogs/ChooseColorDialog.h"
#include "platform_qt/CBitmapWindow.h"
#include "support/QtTestSuite.h"

#include <QColorDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace kiln {
namespace {

class TFormSelectModeTest : public test::QtTestSuite {
protected:
    void SetUp() override { ResetCustomColours(); }
    void Send(QEvent::Type type, QPoint at)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, form.mapToGlobal(at), button, held, {});
        QApplication::sendEvent(&form, &event);
    }
    // Runs answer on the colour dialog once it is up.
    static void WhenColourDialog(std::function<void(QColorDialog&)> answer)
    {
        QTimer::singleShot(0, [answer] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QColorDialog*>(w); dialog && dialog->isVisible())
                    return answer(*dialog);
        });
    }

    TFormSelectMode form { nullptr };
};

TEST_F(TFormSelectModeTest, LabelsShowTheSlidersTruncated)
{
    EXPECT_EQ(form.windowTitle().toStdString(), "选区颜色设置");
    EXPECT_EQ(form.LabelAlpha->text().toStdString(), "255");
    EXPECT_EQ(form.LabelAlpha2->text().toStdString(), "255");
    form.bars[0].SetValue(0, 128.7);
    form.bars[1].SetValue(0, 40.2);
    form.Redraw();
    EXPECT_EQ(form.LabelAlpha->text().toStdString(), "128");
    EXPECT_EQ(form.LabelAlpha2->text().toStdString(), "40");
    EXPECT_FALSE(form.PaintBoxAlpha->isVisible());
    EXPECT_FALSE(form.PaintBoxAlpha->isEnabled());
}

// A drag on the second slider moves it alone; the pointer's x maps onto 0
// .. 255 across the 145 pixels from x = 89.
TEST_F(TFormSelectModeTest, ADragMovesOnlyTheSliderPressed)
{
    form.show();
    const int y = form.PaintBoxAlpha2->geometry().center().y();
    Send(QEvent::MouseButtonPress, QPoint(89 + 100, y));
    Send(QEvent::MouseMove, QPoint(89 + 29, y));
    Send(QEvent::MouseButtonRelease, QPoint(89 + 29, y));
    EXPECT_EQ(form.bars[0].GetValue(0), 255.0);
    EXPECT_NEAR(form.bars[1].GetValue(0), 29 * 255.0 / 145, 1e-9);
    EXPECT_EQ(form.LabelAlpha2->text().toStdString(), "51");
    EXPECT_EQ(form.LabelAlpha->text().toStdString(), "255");
    // A move without a drag changes nothing.
    Send(QEvent::MouseMove, QPoint(89 + 140, y));
    EXPECT_EQ(form.LabelAlpha2->text().toStdString(), "51");
}

// The swatch hands the colour dialog red in its low byte and takes the
// answer back as an opaque 0xAARRGGBB; a cancelled dialog keeps the colour.
// Each swatch shows its own colour.
TEST_F(TFormSelectModeTest, SwatchesPickThroughTheColourDialog)
{
    form.emphasisColor = 0xff2040c0;
    form.quickMaskColor = 0x80ff8000;
    form.show();
    QColor offered;
    WhenColourDialog([&](QColorDialog& d) {
        offered = d.currentColor();
        d.setCurrentColor(QColor(0x12, 0x34, 0x56));
        d.accept();
    });
    const QPoint swatch2 = form.PaintBox2->geometry().center();
    Send(QEvent::MouseButtonPress, swatch2);
    Send(QEvent::MouseButtonRelease, swatch2);
    EXPECT_EQ(offered, QColor(0xff, 0x80, 0x00));
    EXPECT_EQ(form.quickMaskColor, 0xff123456u);
    EXPECT_EQ(form.emphasisColor, 0xff2040c0u);

    WhenColourDialog([](QColorDialog& d) {
        d.setCurrentColor(Qt::white);
        d.reject();
    });
    const QPoint swatch1 = form.PaintBox->geometry().center();
    Send(QEvent::MouseButtonPress, swatch1);
    Send(QEvent::MouseButtonRelease, swatch1);
    EXPECT_EQ(form.emphasisColor, 0xff2040c0u);

    const QImage shown = form.Surface->grab().toImage();
    EXPECT_EQ(shown.pixel(swatch1) | 0xff000000u, 0xff2040c0u);
    EXPECT_EQ(shown.pixel(swatch2) | 0xff000000u, 0xff123456u);
}

} // namespace
} // namespace kiln
