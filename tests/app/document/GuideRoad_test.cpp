// File > New with the paper preset "投稿用" as a user meets it: the page
// shows its manuscript guide, the blue frames and the black crop marks, at
// 100% and at 25%.
#include "app/document/TMDIChild.h"
#include "app/mainwindow/TMainForm.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaVector.h"

#include "app/MenuRoad.h"

#include <QImage>
#include <cstdlib>
#include <gtest/gtest.h>

namespace kiln {
namespace {

class GuideRoadTest : public test::MenuRoadSuite {
protected:
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        StartMainWindow({});
    }
    // Pixels of the shown canvas, rulers left out, that are the guide's
    // blue over the page (greener than the grid's lavender), and the crop
    // marks' black.
    static void CountGuideInk(const QImage& shown, int& blue, int& black)
    {
        constexpr int kRulers = 24;
        blue = black = 0;
        for (int y = kRulers; y < shown.height(); ++y)
            for (int x = kRulers; x < shown.width(); ++x) {
                const QRgb p = shown.pixel(x, y);
                blue += qBlue(p) > 200 && qGreen(p) - qRed(p) > 12 && qRed(p) < 200 ? 1 : 0;
                black += qRed(p) < 40 && qGreen(p) < 40 && qBlue(p) < 40 ? 1 : 0;
            }
    }
    // Shows the page's top-left bleed corner at the zoom and counts.
    void Look(TMDIChild& window, const char* zoomItem, double x, double y, int& blue, int& black)
    {
        window.view.CenterOn(x, y);
        Pick(zoomItem, "ViewItem");
        QApplication::processEvents();
        const QImage shown = test::ShownCanvas(window);
        if (const char* shots = std::getenv("PW_TEST_SHOTS"))
            shown.save(QString::fromUtf8(shots) + "/guide-road-" + zoomItem + ".png");
        CountGuideInk(shown, blue, black);
    }
};

TEST_F(GuideRoadTest, SubmissionPresetShowsItsFramesAndCropMarks)
{
    TMDIChild* window = test::NewPageFromDialog(*main, 0);
    ASSERT_NE(window, nullptr);
    const CMangaEngine& doc = *window->engine;
    ASSERT_EQ(doc.GetLayerCount(), 2);
    const CMangaVector* guide = doc.GetVector(0, 0);
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->prop.kind, TMangaVectorKind::Comic);
    EXPECT_EQ(guide->prop.name, "投稿用");

    int blue = 0;
    int black = 0;
    // The page's top-left bleed corner lies at 6% across and 7% down.
    Look(*window, "ViewZoom100Item", doc.width * 0.08, doc.height * 0.08, blue, black);
    EXPECT_GT(blue, 100);
    EXPECT_GT(black, 100);
    Look(*window, "ViewZoom25Item", doc.width * 0.15, doc.height * 0.12, blue, black);
    EXPECT_GT(blue, 100);
    EXPECT_GT(black, 50);
}

} // namespace
} // namespace kiln
