// Long edits stopped from the progress window as a user stops them: the
// window the program made shows during the run, its Stop is pressed, and
// the page is as it was, with no step to undo. A press on an enabled Stop
// counts when the button greys before it is let go; a press on a grey Stop
// does nothing.
#include "app/document/TMDIChild.h"
#include "app/mainwindow/TMainForm.h"
#include "app/shell/TFormProgress.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "image/CImageTile.h"
#include "platform/Clock.h"
#include "util/Progress.h"

#include "app/MenuDriver.h"
#include "app/MenuRoad.h"
#include "app/NewPageOfSize.h"
#include "app/PageFingerprint.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace kiln {
namespace {

class StopRoadTest : public test::MenuRoadSuite {
protected:
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        StartMainWindow({ "FormNew", "FormProgress" });
        progress = qobject_cast<TFormProgress*>(main->FindForm("FormProgress"));
    }
    // While a run is under way every clock read is 150 ms after the last,
    // so each report is due and the window shows after its second.
    static uint32_t Stepping() { return ticks += 150; }
    static constexpr int kBucketButton = 12;
    static constexpr int kGradationButton = 13;
    static constexpr int kWandButton = 20;

    // A hand at Stop with the mouse. It presses at the chosen moment the
    // shown window takes input: the given one while Stop is enabled, or
    // the first one it is grey. It lets go at once, or only at a moment
    // Stop is grey (at the latest once the run is over).
    enum class TPress { Never, WhileEnabled, OnceGrey };
    struct THand {
        TPress press = TPress::Never;
        int at = 0; // the enabled moment of WhileEnabled, from 1
        bool letGoWhenGrey = false;
        // What happened.
        int enabledMoments = 0;
        bool sawGrey = false, pressed = false, released = false;
    };

    // Runs road (a run of the progress window) with the hand at Stop.
    void RunWithHand(THand& hand, const std::function<void()>& road)
    {
        QPushButton* stop = progress->BitBtnCancel;
        QTimer timer;
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (!progress->isVisible())
                return;
            const bool enabled = stop->isEnabled();
            hand.enabledMoments += enabled ? 1 : 0;
            hand.sawGrey = hand.sawGrey || !enabled;
            if (!hand.pressed) {
                const bool now = hand.press == TPress::WhileEnabled ? enabled && hand.enabledMoments == hand.at
                                                                    : hand.press == TPress::OnceGrey && !enabled;
                if (!now)
                    return;
                QTest::mousePress(stop, Qt::LeftButton);
                hand.pressed = true;
                if (hand.letGoWhenGrey)
                    return;
            } else if (hand.released || enabled) {
                return;
            }
            QTest::mouseRelease(stop, Qt::LeftButton);
            hand.released = true;
        });
        timer.start();
        SetTickSource(&Stepping);
        road();
        SetTickSource(&Ticks);
        timer.stop();
        if (hand.pressed && !hand.released) {
            QTest::mouseRelease(stop, Qt::LeftButton);
            hand.released = true;
        }
        QApplication::processEvents();
    }

    // The four hands of the tables, each pressing (if at all) at the last
    // moment Stop is enabled, which a run without a press counts.
    struct THandCase {
        const char* name;
        TPress press;
        bool letGoWhenGrey;
        bool stops;
    };
    static constexpr THandCase kHands[] = {
        { "press and let go while Stop is enabled", TPress::WhileEnabled, false, true },
        { "press while Stop is enabled, let go once it is grey", TPress::WhileEnabled, true, true },
        { "no press", TPress::Never, false, false },
        { "press once Stop is grey", TPress::OnceGrey, false, false },
    };

    TFormProgress* progress = nullptr;
};

// The end of a run's stoppable part, as the open roads reach it: reports
// until the window shows, then the part ends and the rest of the run cannot
// be stopped.
TEST_F(StopRoadTest, TheEndOfAStoppablePartTakesAPressMadeWhileStopWasEnabled)
{
    ASSERT_NE(progress, nullptr);
    bool goesOn = false, greyAfter = false;
    const auto road = [&] {
        BeginProgress(true);
        for (int i = 1; i <= 30 && !progress->isVisible(); ++i)
            ReportProgressPercent(GetProgressCallback(), 3.0 * i);
        goesOn = EndStoppablePart();
        greyAfter = !progress->BitBtnCancel->isEnabled();
        EndProgress();
    };
    THand calibration;
    RunWithHand(calibration, road);
    ASSERT_GT(calibration.enabledMoments, 1) << "the window showed while Stop was enabled";
    ASSERT_TRUE(calibration.sawGrey);
    ASSERT_TRUE(goesOn);

    for (const THandCase& c : kHands) {
        SCOPED_TRACE(c.name);
        THand hand { c.press, calibration.enabledMoments, c.letGoWhenGrey };
        RunWithHand(hand, road);
        EXPECT_EQ(hand.pressed, c.press != TPress::Never);
        EXPECT_EQ(goesOn, !c.stops);
        EXPECT_EQ(greyAfter, !c.stops) << "Stop is grey for the part that cannot stop";
    }
}

// The last step of each long edit: a press at the last moment Stop is
// enabled (after the edit's last report, while it finishes without one)
// leaves the page as it was with no step to undo; otherwise the edit is
// made and is one step. Each hand works on a fresh page.
TEST_F(StopRoadTest, EachLongEditTakesAPressAtItsLastStepWhileStopWasEnabled)
{
    ASSERT_NE(progress, nullptr);
    const auto centre = [](TMDIChild& window) { return window.Canvas->rect().center(); };
    const auto click = [&](TMDIChild& window) {
        test::SendMouse(window.Canvas, QEvent::MouseButtonPress, centre(window), Qt::LeftButton, Qt::LeftButton);
        test::SendMouse(window.Canvas, QEvent::MouseButtonRelease, centre(window), Qt::LeftButton, Qt::NoButton);
    };
    const struct {
        const char* name;
        std::function<void(TMDIChild&)> prepare, act;
    } roads[] = {
        { "bucket on a 32-bit layer", [](TMDIChild&) {}, click },
        { "bucket on a vector layer",
            [](TMDIChild& window) {
                int32_t index = 0;
                ASSERT_NE(window.engine->AddVectorLayer(&index), nullptr);
                window.engine->SetActiveLayer(index);
            },
            click },
        { "wand", [](TMDIChild&) {}, click },
        { "gradation", [](TMDIChild&) {}, [&](TMDIChild& window) { Drag(window, centre(window), QPoint(7, 11)); } },
    };
    const int tools[] = { kBucketButton, kBucketButton, kWandButton, kGradationButton };

    for (size_t r = 0; r < std::size(roads); ++r) {
        const auto& road = roads[r];
        // The road on a fresh page, with what it left.
        struct TOutcome {
            std::string before, after;
            int stepsBefore = 0, stepsAfter = 0;
        };
        const auto run = [&](THand& hand) {
            TOutcome out;
            TMDIChild* window = test::NewPageOfSize(*main, "600", "2400", 2);
            if (!window)
                return out;
            road.prepare(*window);
            main->services.toolMode.SelectToolButton(tools[r]);
            out.before = test::Fingerprint(*window->engine);
            out.stepsBefore = window->undo.GetCount();
            RunWithHand(hand, [&] { road.act(*window); });
            out.after = test::Fingerprint(*window->engine);
            out.stepsAfter = window->undo.GetCount();
            window->engine->modified = false;
            window->close();
            QApplication::processEvents();
            return out;
        };
        SCOPED_TRACE(road.name);
        THand calibration;
        const TOutcome made = run(calibration);
        ASSERT_GT(calibration.enabledMoments, 1) << "the window showed while Stop was enabled";
        ASSERT_TRUE(calibration.sawGrey);
        ASSERT_NE(made.after, made.before) << "the edit changes the page";
        ASSERT_EQ(made.stepsAfter, made.stepsBefore + 1);

        for (const THandCase& c : kHands) {
            SCOPED_TRACE(c.name);
            THand hand { c.press, calibration.enabledMoments, c.letGoWhenGrey };
            const TOutcome out = run(hand);
            EXPECT_EQ(hand.pressed, c.press != TPress::Never);
            if (c.stops) {
                EXPECT_EQ(out.after, out.before);
                EXPECT_EQ(out.stepsAfter, out.stepsBefore);
            } else {
                EXPECT_EQ(out.after, made.after) << "the same edit as without a press";
                EXPECT_EQ(out.stepsAfter, out.stepsBefore + 1);
            }
        }
    }
}

// A bucket click on an empty 32-bit page fills all of it; the Stop is
// pressed once the paint has begun (the page's first band shows the
// colour). The same click without a stop then fills the page.
TEST_F(StopRoadTest, TheBucketStopsWhilePaintingAndLeavesThePageAsItWas)
{
    TMDIChild* window = test::NewPageOfSize(*main, "600", "2400", 2);
    ASSERT_NE(window, nullptr);
    auto* progress = qobject_cast<TFormProgress*>(main->FindForm("FormProgress"));
    ASSERT_NE(progress, nullptr);
    ASSERT_TRUE(main->services.toolMode.SelectToolButton(kBucketButton));
    const CMangaLayer& layer = *window->engine->GetActiveLayer();
    const int steps = window->undo.GetCount();
    bool stopEnabled = false, pressed = false;
    QTimer hand;
    hand.setInterval(0);
    QObject::connect(&hand, &QTimer::timeout, [&] {
        if (pressed || !progress->isVisible() || layer.pixels32.GetPixel(5, 5) == 0)
            return;
        stopEnabled = progress->BitBtnCancel->isEnabled();
        progress->BitBtnCancel->click();
        pressed = true;
    });
    QWidget* canvas = window->Canvas;
    const QPoint at = canvas->rect().center();
    const auto click = [&] {
        SetTickSource(&Stepping);
        test::SendMouse(canvas, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        test::SendMouse(canvas, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        SetTickSource(&Ticks);
        QApplication::processEvents();
    };
    hand.start();
    click();
    hand.stop();
    ASSERT_TRUE(pressed) << "the paint ran under the shown window";
    EXPECT_TRUE(stopEnabled);
    EXPECT_FALSE(progress->isVisible());
    EXPECT_EQ(layer.pixels32.CountTiles(), 0) << "no pixel painted";
    EXPECT_EQ(window->undo.GetCount(), steps);
    EXPECT_FALSE(window->engine->modified);

    click();
    EXPECT_EQ(layer.pixels32.GetPixel(5, 5), 0xff000000u);
    EXPECT_EQ(layer.pixels32.GetPixel(590, 2390), 0xff000000u);
    EXPECT_EQ(window->undo.GetCount(), steps + 1);
}

} // namespace
} // namespace kiln
