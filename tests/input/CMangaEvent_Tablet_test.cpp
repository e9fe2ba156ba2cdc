#include "input/CMangaEvent.h"

#include "InputPage.h"
#include "brush/CBrushInfo.h"
#include "brush/CStrokeAnalyzer.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaUndo.h"
#include "engine/TUndoData.h"
#include "platform/CTablet.h"
#include "platform/Clock.h"
#include "platform/KeyState.h"
#include "toolstate/CMangaControl.h"
#include "toolstate/TMangaToolMode.h"
#include "view/CEngineViewDocument.h"
#include "view/CMangaView.h"
#include "view/CMangaViewInfo.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

uint32_t g_now = 5000;
uint32_t FakeNow()
{
    return g_now;
}

// A tablet with a pen listed, so it opens.
class PenTablet : public CTablet {
protected:
    bool StylusListed() const override { return true; }
};

class TabletTest : public ::testing::Test, protected InputPage {
protected:
    PenTablet tablet;

    void SetUp() override
    {
        ClearKeyState();
        SetTickSource(FakeNow);
        ShowPage(100, 100); // window and canvas points differ
        ASSERT_TRUE(tablet.Open(0));
        handler.Attach(&view, &tool, &undo, &control, &tablet, &history);
        control.brushBuffer = 0;
        control.GetBrushInfo()->size = 6;
        // The press of the pen, as the pointer dispatch leaves it.
        handler.buttonHeld = true;
    }
    void TearDown() override
    {
        SetTickSource(nullptr);
        ClearKeyState();
    }
    // One packet at a window point, a stroke interval after the last.
    TChange Packet(double x, double y, double pressure)
    {
        g_now += 30;
        TTabletEvent report;
        report.kind = pressure > 0 ? TTabletEvent::Kind::Move : TTabletEvent::Kind::Release;
        report.x = x;
        report.y = y;
        report.pressure = pressure;
        bool handled = false;
        const TChange change = handler.TabletMessage(report, x, y, handled);
        EXPECT_TRUE(handled);
        return change;
    }
    CBrushStroke& Stroke() { return control.stroke; }
};

TEST_F(TabletTest, PressureStartsFromNothingOrIsFullWithThePressureOptionOff)
{
    Packet(50, 50, 0.6);
    Packet(60, 50, 0.7);
    ASSERT_EQ(Stroke().points.size(), 2u);
    EXPECT_EQ(Stroke().points[0].pressure, 0.0);
    EXPECT_DOUBLE_EQ(Stroke().points[1].pressure, 0.7);
    Packet(60, 50, 0.0);
    ASSERT_FALSE(handler.StrokeStarted());

    control.brushPressure = false;
    Packet(50, 80, 0.6);
    Packet(60, 80, 0.7);
    ASSERT_EQ(Stroke().points.size(), 2u);
    EXPECT_EQ(Stroke().points[0].pressure, 1.0);
    EXPECT_EQ(Stroke().points[1].pressure, 1.0);
}

TEST_F(TabletTest, LargeBrushesTakeMouseSamplesFromAbove100Pixels)
{
    struct Case {
        double size;
        bool mouse;
    } cases[] = { { 100.0, false }, { 100.5, true } };
    for (const Case& c : cases) {
        control.GetBrushInfo()->size = c.size;
        ASSERT_DOUBLE_EQ(control.GetBrushInfo()->PressureRadius(1.0), c.size);
        EXPECT_EQ(handler.UsesMouseSamples(), c.mouse) << c.size;
        Packet(50, 50, 0.5);
        EXPECT_EQ(Stroke().points.size(), c.mouse ? 0u : 1u) << c.size;
        handler.AbandonStroke();
    }
    // The option to draw with mouse samples drops every packet too.
    control.GetBrushInfo()->size = 6;
    control.mouseCoordinates = true;
    Packet(50, 50, 0.5);
    EXPECT_TRUE(Stroke().points.empty());
}

TEST_F(TabletTest, SmallSlowMovesAreAveragedBelowZoomTwo)
{
    struct Case {
        double zoom;
        double third; // x of the third packet, 2 px after the second
        double expected;
    } cases[] = {
        { 1.0, 62.0, (62.0 + 60.0 + 50.0) / 3.0 }, { 2.0, 62.0, 62.0 }, { 1.0, 64.0, 64.0 }, // 4 px: no jitter
    };
    for (const Case& c : cases) {
        view.Info().SetZoom(c.zoom);
        Packet(50, 50, 0.5);
        Packet(60, 50, 0.5);
        Packet(c.third, 50, 0.5);
        EXPECT_DOUBLE_EQ(handler.PreviousSample(0).x, c.expected) << c.zoom << " " << c.third;
        EXPECT_DOUBLE_EQ(handler.PreviousSample(1).x, 60.0);
        handler.AbandonStroke();
    }
}

TEST_F(TabletTest, HoverDoesNothingAndThePenLiftEndsTheStrokeWhereItLifted)
{
    // Hovering packets (pressure 0) neither start nor end a stroke.
    EXPECT_TRUE(Packet(40, 40, 0.0).Empty());
    EXPECT_FALSE(handler.StrokeStarted());
    EXPECT_EQ(undo.GetCount(), 0);

    Packet(40, 40, 0.8);
    Packet(80, 60, 0.8);
    Packet(120, 80, 0.8);
    EXPECT_TRUE(handler.StrokeStarted());
    // The layer's pixels where the stroke drew, and the stroke history.
    const TChange ended = Packet(160, 100, 0.0);
    EXPECT_EQ(ended.pixels, TLayerRange::Of(0));
    EXPECT_FALSE(ended.rect.IsNull());
    EXPECT_TRUE(ended.history);
    EXPECT_FALSE(handler.StrokeStarted());
    ASSERT_EQ(undo.GetCount(), 1);
    // The packets are window points: the ink lies under the pen on the
    // canvas, from the first touch to the last.
    for (const DPoint w : { DPoint(40, 40), DPoint(120, 80) }) {
        const DPoint at = view.ScreenToDoc(w.x, w.y);
        EXPECT_TRUE(undo.PeekUndo()->rect.Contains(int32_t(at.x), int32_t(at.y))) << w.x;
        EXPECT_NE(doc.GetActiveLayer()->pixels32.GetPixel(int32_t(at.x), int32_t(at.y)) >> 24, 0u) << w.x;
    }
}

TEST_F(TabletTest, NoOpenTabletTakesNoReport)
{
    CMangaEvent plain;
    plain.Attach(&view, &tool, &undo, &control, nullptr, &history);
    TTabletEvent report;
    report.pressure = 0.5;
    bool handled = false;
    EXPECT_TRUE(plain.TabletMessage(report, 10, 10, handled).Empty());
    EXPECT_FALSE(handled);
    CTablet closed;
    plain.tablet = &closed;
    EXPECT_TRUE(plain.TabletMessage(report, 10, 10, handled).Empty());
    EXPECT_FALSE(handled);
}

} // namespace
} // namespace kiln
