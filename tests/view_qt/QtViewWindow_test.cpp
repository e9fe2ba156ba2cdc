#include <gtest/gtest.h>

#include <QImage>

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

TEST_F(QtViewFrame, GrabbedFrameEqualsTheComposedFrame)
{
    for (bool direct : { false, true }) {
        CMangaSystem system;
        system.NewView = direct;
        CMangaEngine doc(nullptr, &system);
        doc.NewCanvas(300, 200, TLayerKind::Bits32);
        TFillInfo32 fill;
        fill.color = 0xff3060c0u;
        doc.GetLayer(0)->pixels32.FillRect(fill, 40, 30, 100, 50);
        doc.GetLayer(0)->UpdateMipmapRect(40, 30, 100, 50);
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

TEST_F(QtViewFrame, RubberBandsLieOverTheFrameUntilTheNextBlit)
{
    CBitmapWindow window;
    window.resize(64, 48);
    QtViewWindow target(window);
    CImage32 grey(64, 48);
    grey.Fill(0xff808080u);
    target.Blit(grey, 0, 0, 0, 0, 64, 48);
    target.RubberLine(5, 10, 50, 12);
    target.RubberRect(8, 20, 20, 10);
    target.RubberPolyline({ { 30.5, 30.5 }, { 40.5, 30.5 } });
    const QImage banded = Shown(window);
    EXPECT_EQ(static_cast<uint32_t>(banded.pixel(5, 10)), 0xff000000u);
    EXPECT_EQ(static_cast<uint32_t>(banded.pixel(5, 11)), 0xffffffffu); // the white twin below
    EXPECT_EQ(static_cast<uint32_t>(banded.pixel(8, 25)), 0xff000000u); // the box's left side
    EXPECT_EQ(static_cast<uint32_t>(banded.pixel(35, 31)), 0xffffffffu);
    EXPECT_EQ(static_cast<uint32_t>(banded.pixel(35, 30)), 0xff000000u);
    target.Blit(grey, 0, 0, 0, 0, 64, 48);
    const QImage wiped = Shown(window);
    for (const QPoint at : { QPoint(5, 10), QPoint(8, 25), QPoint(35, 30) })
        EXPECT_EQ(static_cast<uint32_t>(wiped.pixel(at)), 0xff808080u) << at.x() << "," << at.y();
}

} // namespace
} // namespace kiln
