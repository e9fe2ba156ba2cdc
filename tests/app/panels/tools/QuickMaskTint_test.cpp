// The quick mask as the page shows it: choosing the selection pen tints
// what is selected at once, and leaving it for another tool takes the tint
// away at once, without waiting for some later redraw.
#include "app/panels/tools/TFormToolbar.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaSystem.h"

#include "app/MenuRoad.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

class QuickMaskTintTest : public test::MenuRoadSuite {
protected:
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        StartMainWindow({ "FormNew", "FormToolbar" });
        toolbar = qobject_cast<TFormToolbar*>(main->FindForm("FormToolbar"));
        ASSERT_NE(toolbar, nullptr);
    }
    // What the canvas shows now, without a timer tick to repaint it.
    static QImage Now(const TMDIChild& window) { return test::ShownCanvas(window); }
    static bool Reddish(QRgb p) { return qRed(p) > qGreen(p) + 40 && qRed(p) > qBlue(p) + 40; }

    TFormToolbar* toolbar = nullptr;
};

TEST_F(QuickMaskTintTest, ThePenTintsTheSelectionAtOnceAndAnotherToolClearsItAtOnce)
{
    TMDIChild* window = NewA4Page();
    ASSERT_NE(window, nullptr);
    Pick("ViewZoom100Item", "ViewItem");
    const QPoint centre(window->Canvas->width() / 2, window->Canvas->height() / 2);
    const DPoint page
        = window->view.ScreenToDoc(centre.x() - window->view.presentX, centre.y() - window->view.presentY);
    // A selection of 60 x 40 page pixels right and below the middle of the
    // view, and a point left of it that is not selected.
    CMangaSelect& selection = *window->engine->GetActiveSelection();
    const int32_t x0 = static_cast<int32_t>(page.x) + 10, y0 = static_cast<int32_t>(page.y) + 10;
    for (int32_t y = y0; y < y0 + 40; ++y)
        for (int32_t x = x0; x < x0 + 60; ++x)
            selection.mask.SetPixel(x, y, 255);
    selection.state = 1;
    selection.RebuildMipmap();
    window->RedrawDocument();
    const QPoint inside = OnWindow(*window, x0 + 30, y0 + 20), outside = OnWindow(*window, x0 - 30, y0 + 20);
    ASSERT_FALSE(Reddish(Now(*window).pixel(inside)));

    toolbar->SelectTool(22, false); // the selection pen
    ASSERT_TRUE(services.system->quickMask);
    QImage shown = Now(*window);
    SaveScreenshot(shown, "quick-mask-on");
    EXPECT_TRUE(Reddish(shown.pixel(inside)));
    EXPECT_FALSE(Reddish(shown.pixel(outside)));

    toolbar->SelectTool(0, false); // the brush
    ASSERT_FALSE(services.system->quickMask);
    shown = Now(*window);
    EXPECT_FALSE(Reddish(shown.pixel(inside)));
}

} // namespace
} // namespace kiln
