#include "app/document/DocumentContext.h"

#include "app/shell/AppServices.h"
#include "brush/CBrushInfo.h"
#include "engine/CMangaAlign.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/TUndoData.h"
#include "image/CImage32.h"
#include "platform/KeyState.h"
#include "toolstate/CMangaControl.h"
#include "view/CMangaViewInfo.h"
#include "view/ViewImages.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kiln {
namespace {

// Overlays that only say which view asked.
class CountingHooks : public CViewHooks {
public:
    int SnapMode(CMangaView&) override
    {
        ++asked;
        return 3;
    }
    int asked = 0;
};

// Screen images that remember being made here.
class CountingImages : public ViewImageBackend {
public:
    std::unique_ptr<CImage32> NewScreenImage(int32_t width, int32_t height) override
    {
        auto image = std::make_unique<CImage32>(width, height);
        made.push_back(image.get());
        return image;
    }
    std::vector<const CImage32*> made;
};

// A 256 x 200 page of one 32-bit layer in a 256 x 200 view at 100 %.
void ShowNewPage(TDocumentContext& context)
{
    auto page = context.NewEngine();
    page->NewCanvas(256, 200, TLayerKind::Bits32);
    page->SnapshotActiveLayer();
    context.AttachEngine(std::move(page));
    context.view.SetViewSize(256, 200);
    context.view.Info().SetZoom(1.0);
    context.view.CenterOn(128, 100);
}

int CountInk(const CMangaEngine& page)
{
    const CMangaLayer& layer = *page.GetActiveLayer();
    int count = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 256; ++x)
            count += (layer.pixels32.GetPixel(x, y) >> 24) != 0;
    return count;
}

// A brush drag through document points, released at the last.
void Stroke(TDocumentContext& context, const std::vector<DPoint>& points)
{
    const DPoint s = context.view.DocToScreen(points[0].x, points[0].y);
    context.input.MouseDown(0, int32_t(s.x), int32_t(s.y));
    for (size_t i = 1; i < points.size(); ++i) {
        TStrokePoint sample;
        sample.x = points[i].x;
        sample.y = points[i].y;
        sample.pressure = 1.0;
        context.input.ContinueStroke(sample, true);
    }
    const DPoint e = context.view.DocToScreen(points.back().x, points.back().y);
    context.input.MouseUp(0, int32_t(e.x), int32_t(e.y));
}

class DocumentContextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearKeyState();
        services.control->brushBuffer = 0;
    }
    void TearDown() override { ClearKeyState(); }

    TAppServices services;
};

// Two pages of one program: the stroke lands on the page and in the undo
// store of the context it was drawn in, with the brush the services hold.
TEST_F(DocumentContextTest, StrokeStaysInItsOwnContext)
{
    TDocumentContext first(services, {});
    TDocumentContext second(services, {});
    ShowNewPage(first);
    ShowNewPage(second);

    services.control->GetBrushInfo()->size = 3;
    Stroke(second, { { 30, 40 }, { 60, 42 }, { 90, 44 }, { 120, 46 } });
    const int thin = CountInk(*second.engine);
    EXPECT_GT(thin, 0);
    EXPECT_EQ(CountInk(*first.engine), 0);
    EXPECT_EQ(second.undo.GetCount(), 1);
    EXPECT_EQ(first.undo.GetCount(), 0);
    EXPECT_EQ(second.analyzer.History().size(), 1u);
    EXPECT_TRUE(first.analyzer.History().empty());

    // The services' brush is the one both contexts draw with.
    services.control->GetBrushInfo()->size = 11;
    Stroke(first, { { 30, 140 }, { 60, 142 }, { 90, 144 }, { 120, 146 } });
    EXPECT_GT(CountInk(*first.engine), thin);
    EXPECT_EQ(first.undo.GetCount(), 1);
    EXPECT_EQ(second.undo.GetCount(), 1);
}

// The page is made with the services' engine settings, and replacing it
// leaves the view on the new page (or none).
TEST_F(DocumentContextTest, AttachEngineSwapsThePageTheViewShows)
{
    TDocumentContext context(services, {});
    EXPECT_EQ(context.view.Engine(), nullptr);
    auto page = context.NewEngine();
    EXPECT_EQ(page->system, services.system.get());
    CMangaEngine* shown = page.get();
    context.AttachEngine(std::move(page));
    EXPECT_EQ(context.view.Engine(), shown);
    context.AttachEngine(context.NewEngine());
    EXPECT_NE(context.view.Engine(), nullptr);
    EXPECT_NE(context.view.Engine(), shown);
    context.AttachEngine(nullptr);
    EXPECT_EQ(context.view.Engine(), nullptr);
}

// Each context has its own overlays unless it is given others; nothing is
// shared between the pages or left installed for the next test.
TEST_F(DocumentContextTest, OverlaysAreTheContextsOwnOrTheGivenOnes)
{
    CountingHooks counting;
    TDocumentContext plain(services, {});
    TDocumentContext other(services, {});
    TDocumentContext::TOptions options;
    options.hooks = &counting;
    TDocumentContext given(services, options);

    EXPECT_EQ(plain.view.hooks, &plain.overlays);
    EXPECT_EQ(other.view.hooks, &other.overlays);
    EXPECT_NE(plain.view.hooks, other.view.hooks);
    ASSERT_EQ(given.view.hooks, &counting);
    EXPECT_EQ(given.view.hooks->SnapMode(given.view), 3);
    EXPECT_EQ(counting.asked, 1);
}

// Every page shares the services' snapping state: a guide the handler of
// one page sets is the one each page's view draws.
TEST_F(DocumentContextTest, PagesShareTheSnappingState)
{
    TDocumentContext first(services, {});
    TDocumentContext second(services, {});
    ShowNewPage(first);
    ShowNewPage(second);
    ASSERT_EQ(&first.input.Guide(), services.align.get());
    ASSERT_EQ(&second.input.Guide(), services.align.get());

    first.input.Guide().SetSnapMode(kSnapCircles);
    first.input.Guide().SetGuide(kGuideRulerMm);
    EXPECT_EQ(first.view.hooks->SnapMode(first.view), kSnapCircles);
    EXPECT_EQ(second.view.hooks->SnapMode(second.view), kSnapCircles);
    EXPECT_EQ(second.view.Engine()->align->GetGuide(), kGuideRulerMm);
}

// The view's screen images come from the services' backend.
TEST_F(DocumentContextTest, ViewImagesComeFromTheServicesBackend)
{
    CountingImages images;
    services.viewImages = &images;
    TDocumentContext context(services, {});
    ASSERT_EQ(images.made.size(), 6u);
    EXPECT_EQ(images.made[0], &context.view.WindowBuffer());
    EXPECT_EQ(images.made[4], &context.view.HorizontalRuler());
}

} // namespace
} // namespace kiln
