#include <gtest/gtest.h>

#include <QImage>

#include <string>

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaSystem.h"
#include "image/TFillInfo32.h"
#include "platform_qt/CBitmapWindow.h"
#include "support/QtTestSuite.h"
#include "view/CEngineViewDocument.h"
#include "view/CMangaView.h"
#include "view/ViewImages.h"
#include "view/qt/QtViewImages.h"
#include "view/qt/QtViewWindow.h"

// Frames of a real page reaching an offscreen bitmap window: the grabbed
// window shows the frame the view composed, and the ants sit in its
// overlay until the next blit wipes them.

namespace kiln {
namespace {

class QtViewFrame : public test::QtTestSuite {
protected:
    static QImage Shown(CBitmapWindow& window)
    {
        return window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    }
    QtViewImages images;
};

// A page of one 32-bit layer with a block of one colour on it, its display
// levels up to date.
struct FilledPage {
    CMangaSystem system;
    CMangaEngine doc { nullptr, &system };
    FilledPage(bool direct, int32_t w, int32_t h, uint32_t colour, int32_t x, int32_t y, int32_t bw, int32_t bh)
    {
        system.NewView = direct;
        doc.NewCanvas(w, h, TLayerKind::Bits32);
        TFillInfo32 fill;
        fill.color = colour;
        doc.GetLayer(0)->pixels32.FillRect(fill, x, y, bw, bh);
        doc.GetLayer(0)->UpdateAllCaches();
    }
};

// A 64 x 48 window showing grey, for bands and blits over it.
struct GreyWindow {
    CBitmapWindow window;
    QtViewWindow target { window };
    CImage32 image { 64, 48 };
    GreyWindow()
    {
        window.resize(64, 48);
        image.Fill(0xff808080u);
        target.Blit(image, 0, 0, 0, 0, 64, 48);
    }
};

TEST_F(QtViewFrame, GrabbedFrameEqualsTheComposedFrame)
{
    for (bool direct : { false, true }) {
        FilledPage filled(direct, 300, 200, 0xff3060c0u, 40, 30, 100, 50);
        CMangaEngine& doc = filled.doc;
        CEngineViewDocument page(doc);
        CMangaView view(&images);
        view.SetDocument(&page);
        view.SetViewSize(160, 120);
        view.Info().SetZoom(0.5);
        view.CenterOn(150, 100);
        view.UpdateLayout(true, false, -1);
        CBitmapWindow window;
        window.resize(160, 120);
        QtViewWindow target(window);
        view.Redraw(&target, true, false, false);
        const QImage shown = Shown(window);
        const CImage32& frame = view.WindowBuffer();
        int differing = 0;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 160; ++x)
                differing += static_cast<uint32_t>(shown.pixel(x, y)) != (0xff000000u | frame.GetPixel(x, y));
        EXPECT_EQ(differing, 0) << direct;
        const DPoint inside = view.DocToScreen(90, 55);
        EXPECT_EQ(
            static_cast<uint32_t>(shown.pixel(static_cast<int>(inside.x), static_cast<int>(inside.y))), 0xff3060c0u)
            << direct;

        // Ants go into the overlay; the next frame's blit wipes them.
        BuildRectOutline(doc.GetActiveSelection()->ants, 100, 100, 40, 40);
        view.DrawAnts(&target, 0, 0, 0, false, false);
        const DPoint corner = view.DocToScreen(100, 100);
        const QPoint at(static_cast<int>(corner.x), static_cast<int>(corner.y) + 1);
        const uint32_t ant = Shown(window).pixel(at);
        EXPECT_TRUE(ant == 0xffffffffu || ant == 0xff000000u) << direct;
        view.Redraw(&target, true, false, false);
        EXPECT_EQ(static_cast<uint32_t>(Shown(window).pixel(at)), 0xff000000u | frame.GetPixel(at.x(), at.y()))
            << direct;
    }
}

// A stroke's refresh of a rectangle at 200 %, the page's origin at odd
// window pixels in x and y, reaches the window with the pixels a whole
// frame gives: translucent layers over a checker page, the rectangle
// reaching past the window's right edge in one case.
TEST_F(QtViewFrame, StrokeRefreshOfARectangleShowsWhatAWholeFrameShows)
{
    struct Case {
        int32_t x, y, w, h;
    };
    const Case cases[] = { { 21, 13, 37, 23 }, { 9, 40, 45, 17 }, { 71, 30, 60, 21 } };
    for (bool direct : { false, true })
        for (const Case& c : cases) {
            FilledPage filled(direct, 150, 110, 0x8040a0c0u, 3, 2, 140, 100);
            filled.system.CheckerBG = true;
            filled.system.RulerShow = false;
            CMangaEngine& doc = filled.doc;
            CMangaLayer& upper = *doc.InsertLayer(1, TLayerKind::Bits32);
            upper.prop.alpha = 200;
            doc.SetActiveLayer(1);
            CEngineViewDocument page(doc);
            CMangaView view(&images);
            view.SetDocument(&page);
            view.SetViewSize(230, 170);
            CBitmapWindow window;
            window.resize(230, 170);
            QtViewWindow target(window);
            auto whole = [&] {
                view.Info().SetZoom(2.0);
                // The page's origin at window (-37, 23) in both displays.
                if (direct)
                    view.Info().SetOffset(-37 - 230 / 2.0 + 150.0, 23 - 170 / 2.0 + 110.0);
                else
                    view.Info().SetOffset(-37, 23);
                view.UpdateLayout(true, false, -1);
                view.Redraw(&target, true, false, false);
                return Shown(window);
            };
            const QImage before = whole();
            ASSERT_DOUBLE_EQ(view.DocToScreen(0, 0).x, -37) << direct;
            ASSERT_DOUBLE_EQ(view.DocToScreen(0, 0).y, 23) << direct;
            TFillInfo32 fill;
            fill.color = 0xb0e03010u;
            upper.pixels32.FillRect(fill, c.x, c.y, c.w, c.h);
            upper.UpdateMipmapRect(c.x, c.y, c.w, c.h);
            view.RedrawStrokeRect(&target, c.x, c.y, c.w, c.h);
            const QImage refreshed = Shown(window);
            const QImage full = whole();
            int differing = 0, changed = 0;
            for (int y = 0; y < full.height(); ++y)
                for (int x = 0; x < full.width(); ++x) {
                    differing += refreshed.pixel(x, y) != full.pixel(x, y);
                    changed += refreshed.pixel(x, y) != before.pixel(x, y);
                }
            const std::string what = (direct ? "direct at " : "classic at ") + std::to_string(c.x);
            EXPECT_EQ(differing, 0) << what;
            EXPECT_GT(changed, c.w * c.h) << what;
        }
}

// Rubber bands in two places, then a blit over one of them: that one goes,
// the other stays until a blit reaches it.
TEST_F(QtViewFrame, ABlitWipesTheBandsItCoversAndNoOthers)
{
    GreyWindow grey;
    grey.target.RubberLine(5, 10, 20, 10);
    grey.target.RubberLine(40, 35, 60, 35);
    CImage32 blue(30, 20);
    blue.Fill(0xff2040c0u);
    grey.target.Blit(blue, 1, 3, 0, 0, 30, 20);
    QImage shown = Shown(grey.window);
    EXPECT_EQ(static_cast<uint32_t>(shown.pixel(10, 10)), 0xff2040c0u);
    EXPECT_EQ(static_cast<uint32_t>(shown.pixel(10, 11)), 0xff2040c0u);
    EXPECT_EQ(static_cast<uint32_t>(shown.pixel(50, 35)), 0xff000000u);
    EXPECT_EQ(static_cast<uint32_t>(shown.pixel(50, 36)), 0xffffffffu);
    grey.target.Blit(grey.image, 35, 30, 35, 30, 29, 18);
    shown = Shown(grey.window);
    EXPECT_EQ(static_cast<uint32_t>(shown.pixel(50, 35)), 0xff808080u);
    EXPECT_EQ(static_cast<uint32_t>(shown.pixel(50, 36)), 0xff808080u);
    // Ants drawn after the bands are gone show where they were set.
    grey.target.BeginPixels();
    grey.target.SetPixel(12, 40, 0xffffff);
    grey.target.EndPixels();
    EXPECT_EQ(static_cast<uint32_t>(Shown(grey.window).pixel(12, 40)), 0xffffffffu);
    grey.target.Blit(grey.image, 0, 36, 0, 36, 20, 12);
    EXPECT_EQ(static_cast<uint32_t>(Shown(grey.window).pixel(12, 40)), 0xff808080u);
}

TEST_F(QtViewFrame, RubberBandsLieOverTheFrameUntilTheNextBlit)
{
    GreyWindow grey;
    grey.target.RubberLine(5, 10, 50, 12);
    grey.target.RubberRect(8, 20, 20, 10);
    grey.target.RubberPolyline({ { 30.5, 30.5 }, { 40.5, 30.5 } });
    const QImage banded = Shown(grey.window);
    EXPECT_EQ(static_cast<uint32_t>(banded.pixel(5, 10)), 0xff000000u);
    EXPECT_EQ(static_cast<uint32_t>(banded.pixel(5, 11)), 0xffffffffu); // the white twin below
    EXPECT_EQ(static_cast<uint32_t>(banded.pixel(8, 25)), 0xff000000u); // the box's left side
    EXPECT_EQ(static_cast<uint32_t>(banded.pixel(35, 31)), 0xffffffffu);
    EXPECT_EQ(static_cast<uint32_t>(banded.pixel(35, 30)), 0xff000000u);
    grey.target.Blit(grey.image, 0, 0, 0, 0, 64, 48);
    const QImage wiped = Shown(grey.window);
    for (const QPoint at : { QPoint(5, 10), QPoint(8, 25), QPoint(35, 30) })
        EXPECT_EQ(static_cast<uint32_t>(wiped.pixel(at)), 0xff808080u) << at.x() << "," << at.y();
}

} // namespace
} // namespace kiln
