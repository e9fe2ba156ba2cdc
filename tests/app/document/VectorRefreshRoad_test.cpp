// Vector edits as the canvas shows them: a rectangle dragged out with the
// rectangle fill tool on a vector layer, and an object dragged with the move
// tool, at 50 % and 200 % in both displays (the classic one with and without
// its margin buffer). What the window shows right after the release is what
// a whole fresh frame shows: the vector layer's view cache rebuilt and every
// layer composited again. The classic display with its margin buffer (the
// default) composites from the cache it has, so there the new rectangle
// shows only if the edit itself rebuilt the cache, for the window's own
// layout rather than the margin buffer's.
#include "app/document/TMDIChild.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaVector.h"
#include "toolstate/TMangaToolMode.h"
#include "view/CMangaView.h"

#include "app/MenuRoad.h"
#include "app/NewPageOfSize.h"

#include <gtest/gtest.h>
#include <string>

namespace kiln {
namespace {

// A zoom picked from the View menu in one display.
struct TDisplayCase {
    const char* zoom;
    bool direct, margin;
    std::string Name() const
    {
        return std::string(zoom) + (direct ? " direct" : " classic") + (margin ? " with margin" : "");
    }
};

class VectorRefreshRoadTest : public test::MenuRoadSuite {
protected:
    // A 500 x 360 page in the case's display and zoom, a vector layer
    // above its paper the active one.
    TMDIChild* VectorPage(const TDisplayCase& c)
    {
        services.system->NewView = c.direct;
        services.system->marginBuffer = c.margin;
        TMDIChild* window = test::NewPageOfSize(*main, "500", "360");
        if (!window)
            return nullptr;
        window->engine->InsertLayer(1, TLayerKind::Vector);
        window->engine->SetActiveLayer(1);
        Pick(c.zoom, "ViewItem");
        window->view.CenterOn(250, 180);
        return window;
    }
    // What a whole fresh frame shows: the vector caches rebuilt, every
    // layer composited again.
    static QImage Afresh(TMDIChild& window)
    {
        window.view.UpdateLayout(true, false, -1);
        window.engine->SetAllDirty();
        window.RedrawDocument();
        return test::ShownCanvas(window);
    }
};

TEST_F(VectorRefreshRoadTest, AnAddedShapeOrAMovedObjectShowsWhatAWholeFreshFrameShows)
{
    StartMainWindow({ "FormNew" });
    const TDisplayCase cases[] = {
        { "ViewZoom50Item", false, true },
        { "ViewZoom200Item", false, true },
        { "ViewZoom50Item", false, false },
        { "ViewZoom200Item", true, true },
        { "ViewZoom50Item", true, false },
    };
    for (const TDisplayCase& c : cases) {
        const std::string what = c.Name();
        TMDIChild* window = VectorPage(c);
        ASSERT_NE(window, nullptr) << what;
        CMangaEngine& engine = *window->engine;
        CMangaLayer& layer = *engine.GetActiveLayer();
        CMangaVector& first = *engine.AddVectorObject(&layer, 0);
        first.SetRect(210, 150, 90, 60);
        first.prop.color = 0xff3060a0u;
        first.prop.alpha = 200;
        const QImage start = Afresh(*window);

        TMangaToolMode& tool = services.toolMode;
        tool.kind = TMangaToolMode::kFill;
        tool.SetSubMode(kFillRectSub);
        Drag(*window, OnWindow(*window, 221.3, 191.6), QPoint(3, 2));
        ASSERT_EQ(layer.vectors.objects.GetCount(), 2) << what;
        QImage shown = test::ShownCanvas(*window);
        EXPECT_NE(shown, start) << what;
        QImage truth = Afresh(*window);
        EXPECT_TRUE(shown == truth) << what << ", a rectangle added";
        if (shown != truth)
            SaveScreenshot(shown, (what + " added").c_str());

        layer.vectors.ClearSelection();
        layer.vectors.SetSelected(0, true);
        tool.kind = TMangaToolMode::kMoveLayer;
        tool.SetSubMode(kMoveSub);
        const auto x = first.rect.x;
        Drag(*window, OnWindow(*window, 260.4, 170.3), QPoint(2, -1));
        EXPECT_NE(first.rect.x, x) << what;
        shown = test::ShownCanvas(*window);
        truth = Afresh(*window);
        EXPECT_TRUE(shown == truth) << what << ", an object moved";
        if (shown != truth)
            SaveScreenshot(shown, (what + " moved").c_str());
    }
}

// A pen stroke drawn on a vector layer becomes a stroke object when the
// button is let go; the redraw that follows has to composite the vector
// layers again, or the line the artist just drew leaves the screen until
// something else redraws.
TEST_F(VectorRefreshRoadTest, APenStrokeOnAVectorLayerStaysShownAsAWholeFreshFrameShowsIt)
{
    StartMainWindow({ "FormNew" });
    const TDisplayCase cases[] = {
        { "ViewZoom50Item", false, true },
        { "ViewZoom200Item", false, false },
        { "ViewZoom100Item", true, true },
    };
    for (const TDisplayCase& c : cases) {
        const std::string what = c.Name();
        TMDIChild* window = VectorPage(c);
        ASSERT_NE(window, nullptr) << what;
        const CMangaLayer& layer = *window->engine->GetActiveLayer();
        const QImage start = Afresh(*window);

        TMangaToolMode& tool = services.toolMode;
        tool.kind = TMangaToolMode::kBrush;
        tool.SetSubMode(kBrushSub);
        Drag(*window, OnWindow(*window, 190.7, 140.2), QPoint(9, 5));
        ASSERT_EQ(layer.vectors.objects.GetCount(), 1) << what;
        const QImage shown = test::ShownCanvas(*window);
        EXPECT_GT(test::CountDark(shown), test::CountDark(start)) << what << ", no ink shown";
        const QImage truth = Afresh(*window);
        EXPECT_TRUE(shown == truth) << what;
        if (shown != truth)
            SaveScreenshot(shown, (what + " stroke").c_str());
    }
}

} // namespace
} // namespace kiln
