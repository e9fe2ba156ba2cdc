#include "dialogs/TFormRot.h"

#include "dialogs/TImageBox.h"

#include "support/QtTestSuite.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace kiln {
namespace {

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kLight = 0xFFF0F0F0u;
constexpr uint32_t kDark = 0xFFE0E0E0u;
constexpr double kQuarter = std::numbers::pi / 2;

// A 40 x 20 thumbnail: blue on the left half, red on the right, with a
// transparent hole around (6, 10).
CImage32 Thumbnail()
{
    CImage32 image(40, 20);
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 40; ++x)
            image.SetPixel(x, y, x < 20 ? kBlue : kRed);
    image.FillRect(4, 8, 5, 5, 0);
    return image;
}

class RotTest : public test::QtTestSuite {
protected:
    void SetUp() override
    {
        form.thumbnail.Copy(Thumbnail());
        form.DrawPreview();
        form.show();
    }
    void Type(const char* text)
    {
        form.EditDeg->selectAll();
        QTest::keyClick(form.EditDeg, Qt::Key_Backspace);
        QTest::keyClicks(form.EditDeg, QString::fromLatin1(text));
    }
    uint32_t At(int32_t x, int32_t y) const { return form.canvas.GetPixel(x, y); }

    TFormRot form { nullptr };
};

TEST_F(RotTest, TypedDegreesTurnThePreviewInTheBoxesSense)
{
    EXPECT_EQ(form.windowTitle().toStdString(), "任意角度旋转");
    int32_t w = 0, h = 0;
    form.GetPreviewArea(w, h);
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 300);
    // Unturned: the thumbnail centred, red right of the centre (150, 150).
    EXPECT_EQ(At(165, 150), kRed);
    EXPECT_EQ(At(145, 150), kBlue);

    Type("90");
    EXPECT_DOUBLE_EQ(form.angle, -kQuarter);
    // A clockwise quarter: the right end hangs below the centre.
    EXPECT_EQ(At(150, 165), kRed);
    EXPECT_EQ(At(150, 145), kBlue);
    EXPECT_EQ(At(165, 150), kLight) << "the thumbnail's old place is checkerboard";

    QTest::mouseClick(form.CheckBoxClock, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(form.angle, kQuarter);
    EXPECT_EQ(At(150, 135), kRed);
    EXPECT_EQ(At(150, 155), kBlue);

    // Texts that are no finite number keep the angle and the picture.
    for (const char* text : { "nan", "inf", "-inf", "abc", "" }) {
        Type(text);
        EXPECT_DOUBLE_EQ(form.angle, kQuarter) << text;
    }
    EXPECT_EQ(At(150, 135), kRed);
}

TEST_F(RotTest, CheckerboardShowsAroundAndThroughAndZeroIsUnsmoothed)
{
    // 8 x 8 squares from the light one at the top-left.
    EXPECT_EQ(At(0, 0), kLight);
    EXPECT_EQ(At(8, 0), kDark);
    EXPECT_EQ(At(8, 8), kLight);
    EXPECT_EQ(At(299, 132), kDark);
    // The hole at thumbnail (6, 10) lies on canvas (136, 150).
    EXPECT_EQ(At(136, 150), kDark);
    EXPECT_EQ(At(143, 150), kBlue);
    // At 0 degrees with smoothing ticked, the blue and red halves meet
    // without a blended column.
    ASSERT_TRUE(form.CheckBoxAA->isChecked());
    for (int32_t x = 131; x < 170; ++x)
        EXPECT_TRUE(At(x, 145) == kBlue || At(x, 145) == kRed) << x;
    // Turned, the seam is smoothed.
    Type("30");
    bool blended = false;
    for (int32_t y = 120; y < 180; ++y)
        for (int32_t x = 120; x < 180; ++x)
            blended |= At(x, y) != kBlue && At(x, y) != kRed && At(x, y) != kLight && At(x, y) != kDark;
    EXPECT_TRUE(blended);
}

TEST_F(RotTest, DraggingAQuarterCircleClockwise)
{
    for (const bool clockwise : { false, true }) {
        form.CheckBoxClock->setChecked(clockwise);
        form.angle = 0.0;
        // From above the centre round to its right, the button held.
        form.PaintBoxMouseMove(150, 50, false);
        for (int i = 1; i <= 9; ++i) {
            const double a = -kQuarter + kQuarter * i / 9;
            form.PaintBoxMouseMove(static_cast<int>(std::lround(150 + 100 * std::cos(a))),
                static_cast<int>(std::lround(150 + 100 * std::sin(a))), true);
        }
        EXPECT_NEAR(form.angle, -kQuarter, 1e-9);
        EXPECT_EQ(form.EditDeg->text().toStdString(), clockwise ? "90.0" : "-90.0");
        EXPECT_EQ(At(150, 165), kRed) << clockwise;
    }
    // Without the button only the position is kept.
    form.PaintBoxMouseMove(150, 250, false);
    EXPECT_NEAR(form.angle, -kQuarter, 1e-9);
    EXPECT_EQ(form.lastY, 250);
}

TEST_F(RotTest, ExecuteStartsAtZeroAndAnswersTheAngleAndQuality)
{
    form.hide();
    form.angle = 1.0;
    TRotateRequest request;
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(form.EditDeg->text().toStdString(), "0");
        EXPECT_EQ(form.angle, 0.0);
        Type("45");
        form.CheckBoxAA->setChecked(false);
        QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    });
    ASSERT_TRUE(form.Execute(Thumbnail(), request));
    EXPECT_DOUBLE_EQ(request.angle, -kQuarter / 2);
    EXPECT_FALSE(request.highQuality);
    QTimer::singleShot(0, [&] { QTest::mouseClick(form.BitBtn2, Qt::LeftButton); });
    EXPECT_FALSE(form.Execute(Thumbnail(), request));
}

} // namespace
} // namespace kiln
