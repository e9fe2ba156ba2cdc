// What the speed-lines filter leaves on the page: strokes along the angle
// the user chose, and on a 1-bit layer the halftone box's dots.
#include "app/filters/TFormFilterRyusen.h"

#include "engine/CMangaUndo.h"

#include "app/FilterDialogFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

namespace kiln {
namespace {

class SpeedLinesResultTest : public test::FilterDialogSuite<TFormFilterRyusen> {
protected:
    void SetUp() override { Start("FormFilterRyusen"); }
    // Applies the filter with its defaults but for set, at a fixed clock so
    // that every opening draws the same strokes.
    void Apply(const std::function<void()>& set)
    {
        ticks = 5000;
        QTimer::singleShot(0, form, [this, set] {
            form->Timer->stop();
            set();
            form->BitBtnOk->click();
        });
        form->Execute();
    }
};

// Pairs of inked pixels d apart in direction degrees (y down).
template <class Inked> int Pairs(Inked inked, int32_t w, int32_t h, double degrees, double d)
{
    const double t = degrees * std::numbers::pi / 180;
    const int32_t dx = static_cast<int32_t>(std::lround(d * std::cos(t)));
    const int32_t dy = static_cast<int32_t>(std::lround(d * std::sin(t)));
    int pairs = 0;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if (x + dx >= 0 && x + dx < w && y + dy >= 0 && y + dy < h)
                pairs += inked(x, y) && inked(x + dx, y + dy);
    return pairs;
}

// The angle is the direction of the box's arrow, which points down and to
// the right for positive angles (a drag down-right reads 45): the strokes
// run that way, not mirrored about the horizontal.
TEST_F(SpeedLinesResultTest, StrokesRunAlongTheChosenAngleNotItsMirrorImage)
{
    for (const int degrees : { 30, -30, 110 }) {
        TMDIChild* window = NewPage(TLayerKind::Bits8, 300, 200);
        ASSERT_NE(window, nullptr);
        Apply([this, degrees] { form->ComboBoxRad->setEditText(QString::number(degrees)); });
        ASSERT_EQ(window->undo.GetCount(), 1) << degrees;
        const CImageTile8& ink = window->engine->GetActiveLayer()->pixels8;
        const auto inked = [&ink](int32_t x, int32_t y) { return ink.GetPixel(x, y) > 128; };
        const int along = Pairs(inked, 300, 200, degrees, 12);
        const int mirrored = Pairs(inked, 300, 200, -degrees, 12);
        EXPECT_GT(along, 100) << degrees;
        EXPECT_GT(along, 3 * mirrored) << degrees << ": " << along << " along, " << mirrored << " mirrored";
    }
}

// Separate small groups of set pixels (4-connected, at most 12 pixels).
int SmallDots(const CImageTile1& bits, int32_t w, int32_t h)
{
    std::vector<uint8_t> seen(static_cast<size_t>(w * h), 0);
    int dots = 0;
    std::vector<std::pair<int32_t, int32_t>> stack;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            if (seen[static_cast<size_t>(y * w + x)] || !bits.GetPixel(x, y))
                continue;
            int size = 0;
            stack.assign(1, { x, y });
            seen[static_cast<size_t>(y * w + x)] = 1;
            while (!stack.empty()) {
                const auto [px, py] = stack.back();
                stack.pop_back();
                ++size;
                for (const auto& [qx, qy] :
                    { std::pair { px + 1, py }, { px - 1, py }, { px, py + 1 }, { px, py - 1 } })
                    if (qx >= 0 && qy >= 0 && qx < w && qy < h && !seen[static_cast<size_t>(qy * w + qx)]
                        && bits.GetPixel(qx, qy)) {
                        seen[static_cast<size_t>(qy * w + qx)] = 1;
                        stack.push_back({ qx, qy });
                    }
            }
            dots += size <= 12;
        }
    return dots;
}

// On a 1-bit layer the halftone box turns the strokes' soft edges and
// tapered ends into screen dots; without it the same strokes are cut at
// half strength into solid lines.
TEST_F(SpeedLinesResultTest, TheHalftoneBoxBreaksOneBitStrokesIntoDots)
{
    int dots[2] = {};
    for (const bool halftone : { false, true }) {
        TMDIChild* window = NewPage(TLayerKind::Bits1, 300, 200);
        ASSERT_NE(window, nullptr);
        Apply([this, halftone] { form->CheckBoxHalftone->setChecked(halftone); });
        ASSERT_EQ(window->undo.GetCount(), 1);
        dots[halftone] = SmallDots(window->engine->GetActiveLayer()->pixels1, 300, 200);
    }
    EXPECT_GT(dots[1], 2 * dots[0] + 3) << dots[0] << " without the box, " << dots[1] << " with it";
}

} // namespace
} // namespace kiln
