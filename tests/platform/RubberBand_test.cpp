#include "platform_qt/RubberBand.h"

#include "geometry/CShape.h"
#include "platform_qt/CBitmapWindow.h"
#include "platform_qt/CImageView.h"

#include "support/QtTestSuite.h"

#include <QPixmap>

#include <gtest/gtest.h>

namespace kiln {
namespace {

constexpr uint32_t kGrey = 0xff808080u;
constexpr uint32_t kBlack = 0xff000000u;
constexpr uint32_t kWhite = 0xffffffffu;

class RubberBandTest : public test::QtTestSuite {
protected:
    void SetUp() override
    {
        window_.resize(24, 24);
        CImageView grey(24, 24);
        grey.Fill(kGrey);
        grey.DrawToWindow(window_);
    }
    uint32_t Shown(int x, int y) { return window_.grab().toImage().convertToFormat(QImage::Format_ARGB32).pixel(x, y); }

    CBitmapWindow window_;
};

TEST_F(RubberBandTest, LinesGetAWhiteTwinBelowOrBeside)
{
    DrawRubberLine(window_, 2, 2, 12, 5); // more horizontal: twin one lower
    EXPECT_EQ(Shown(2, 2), kBlack);
    EXPECT_EQ(Shown(2, 3), kWhite);
    EXPECT_EQ(Shown(3, 2), kBlack);
    window_.ClearOverlay();
    DrawRubberLine(window_, 2, 2, 5, 12); // more vertical: twin to the right
    EXPECT_EQ(Shown(2, 2), kBlack);
    EXPECT_EQ(Shown(3, 2), kWhite);
    EXPECT_EQ(Shown(2, 3), kBlack);
}

TEST_F(RubberBandTest, RectangleDrawsItsFourEdges)
{
    DrawRubberRect(window_, 4, 4, 10, 8);
    EXPECT_EQ(Shown(8, 4), kBlack); // top
    EXPECT_EQ(Shown(8, 5), kWhite);
    EXPECT_EQ(Shown(8, 12), kBlack); // bottom
    EXPECT_EQ(Shown(4, 8), kBlack); // left
    EXPECT_EQ(Shown(5, 8), kWhite);
    EXPECT_EQ(Shown(14, 8), kBlack); // right
    EXPECT_EQ(Shown(15, 8), kWhite);
    EXPECT_EQ(Shown(9, 8), kGrey);
}

TEST_F(RubberBandTest, EllipseTwinFollowsTheLongerSide)
{
    DrawRubberEllipse(window_, 2, 6, 20, 14); // wider than tall
    // The top of the ellipse: black, white below it.
    EXPECT_EQ(Shown(11, 6), kBlack);
    EXPECT_EQ(Shown(11, 7), kWhite);
    EXPECT_EQ(Shown(11, 10), kGrey);
}

TEST_F(RubberBandTest, ShapeOutlineWhiteThenBlackUpLeft)
{
    CShape shape;
    shape.points = { { 2.5, 3.7 }, { 12.2, 3.7 }, { 12.2, 15.1 } };
    DrawRubberShape(window_, shape);
    // White along y = 4 and x = 13; black one up and left over it.
    EXPECT_EQ(Shown(6, 4), kWhite);
    EXPECT_EQ(Shown(6, 3), kBlack);
    EXPECT_EQ(Shown(13, 10), kWhite);
    EXPECT_EQ(Shown(12, 10), kBlack);
    // An open polyline: no closing edge back to the start.
    EXPECT_EQ(Shown(8, 10), kGrey);
    CShape empty;
    DrawRubberShape(window_, empty);
}

} // namespace
} // namespace kiln
