// Long edits stopped from the progress window as a user stops them: the
// window the program made shows during the run, its Stop is pressed, and
// the page is as it was, with no step to undo.
#include "app/document/TMDIChild.h"
#include "app/mainwindow/TMainForm.h"
#include "app/shell/TFormProgress.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "image/CImageTile.h"
#include "platform/Clock.h"

#include "app/MenuDriver.h"
#include "app/MenuRoad.h"
#include "app/NewPageOfSize.h"

#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace kiln {
namespace {

class StopRoadTest : public test::MenuRoadSuite {
protected:
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        StartMainWindow({ "FormNew", "FormProgress" });
    }
    // While a run is under way every clock read is 150 ms after the last,
    // so each report is due and the window shows after its second.
    static uint32_t Stepping() { return ticks += 150; }
    static constexpr int kBucketButton = 12;
};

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
