#include <gtest/gtest.h>

#include <vector>

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaVector.h"
#include "engine/IVectorRenderer.h"
#include "engine/TVectorRenderParam.h"
#include "image/TFillInfo32.h"
#include "view/CEngineViewDocument.h"
#include "view/CMangaView.h"

// A real document shown through its view: the view reads the page and its
// settings through the adapter, and the vector caches it asks for hold the
// objects where the composited page has them.

namespace kiln {
namespace {

constexpr uint32_t kGreen = 0xff00c000u;

// Draws each object as its rectangle, moved by the pending drag, and
// records the render records it was given.
class RectRenderer : public IVectorRenderer {
public:
    void Render(CMangaVector& object, CImage32& target, const TVectorRenderParam& param) override
    {
        params.push_back(param);
        const double x0 = param.TargetX(object.rect.x + param.dragX), y0 = param.TargetY(object.rect.y + param.dragY);
        const double x1 = param.TargetX(object.rect.x + object.rect.width + param.dragX);
        const double y1 = param.TargetY(object.rect.y + object.rect.height + param.dragY);
        target.FillRect(static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1 - x0),
            static_cast<int32_t>(y1 - y0), object.prop.color);
    }
    std::vector<TVectorRenderParam> params;
};

class EngineViewTest : public ::testing::Test {
protected:
    RectRenderer renderer;
    CMangaSystem system { &renderer, nullptr };
    CMangaEngine doc { nullptr, &system };
    CEngineViewDocument page { doc };
    CMangaView view;
    CMangaLayer* vectors = nullptr;

    void SetUp() override
    {
        system.NewView = true;
        doc.NewCanvas(400, 300, TLayerKind::Bits32);
        TFillInfo32 fill;
        fill.color = 0xff808080u;
        doc.GetLayer(0)->pixels32.FillRect(fill, 0, 0, 400, 150);
        vectors = doc.InsertLayer(1, TLayerKind::Vector);
        CMangaVector& object = *doc.AddVectorObject(vectors, 0);
        object.rect.x = 50;
        object.rect.y = 60;
        object.rect.width = 20;
        object.rect.height = 10;
        object.prop.color = kGreen;
        view.SetDocument(&page);
        view.SetViewSize(400, 300);
        view.WindowBuffer().Resize(400, 300);
        view.DirectComposite().Resize(400, 300);
        // Sizing the view lays it out, which renders the caches once.
        renderer.params.clear();
    }
};

TEST_F(EngineViewTest, ViewReadsThePageAndItsSettings)
{
    EXPECT_EQ(view.DocWidth(), 400);
    EXPECT_EQ(view.DocHeight(), 300);
    EXPECT_TRUE(view.IsDirectDisplay());
    EXPECT_TRUE(view.UsesMarginBuffer());
    system.NewView = false;
    system.marginBuffer = false;
    EXPECT_FALSE(view.IsDirectDisplay());
    EXPECT_FALSE(view.UsesMarginBuffer());
    EXPECT_EQ(page.LayerCount(), 2);
    // A page without settings takes the defaults.
    CMangaEngine bare(nullptr, nullptr);
    CEngineViewDocument barePage(bare);
    EXPECT_FALSE(barePage.DirectDisplay());
    EXPECT_TRUE(barePage.MarginBuffer());
}

TEST_F(EngineViewTest, VectorCacheShowsTheObjectWhereTheCompositeHasIt)
{
    for (double zoom : { 1.0, 0.5 }) {
        view.Info().SetZoom(zoom);
        view.Info().SetOffset(0, 0);
        view.UpdateLayout(true, false, -1);
        const CImage32& cache = vectors->viewCache;
        ASSERT_EQ(cache.width, static_cast<int32_t>(400 * zoom)) << zoom;
        // Cache pixel for document point (55, 62) at the job's scale, from
        // the cache origin.
        const auto cx = static_cast<int32_t>((55 - view.VectorCacheOriginX()) * zoom);
        const auto cy = static_cast<int32_t>((62 - view.VectorCacheOriginY()) * zoom);
        EXPECT_EQ(cache.GetPixel(cx, cy), kGreen) << zoom;
        EXPECT_EQ(cache.GetPixel(0, 0), 0u) << zoom;
        EXPECT_EQ(doc.PickCompositeColor(55, 62, false, false), kGreen);
        EXPECT_EQ(doc.PickCompositeColor(5, 62, false, false), 0xff808080u);
    }
}

TEST_F(EngineViewTest, SelectedObjectsCarryThePendingDrag)
{
    vectors->vectors.SetSelected(0, true);
    vectors->SetMove(10.4, -3.6);
    view.UpdateLayout(true, false, 1);
    ASSERT_EQ(renderer.params.size(), 1u);
    EXPECT_EQ(renderer.params[0].dragX, 10.0);
    EXPECT_EQ(renderer.params[0].dragY, -4.0);
    EXPECT_EQ(vectors->viewCache.GetPixel(61, 62), kGreen);

    // Point editing: margins at the job's scale, the point on the active
    // layer's current object.
    renderer.params.clear();
    view.pointEdit = true;
    view.editedPoint = 3;
    system.FrameMarginUnit = 1;
    view.UpdateLayout(true, true, 1);
    ASSERT_EQ(renderer.params.size(), 1u);
    EXPECT_EQ(renderer.params[0].marginX, system.FrameMarginX);
    EXPECT_EQ(renderer.params[0].antialias, 2);
    EXPECT_TRUE(renderer.params[0].activePoint);
    EXPECT_EQ(renderer.params[0].editedPoint, 3);
}

TEST_F(EngineViewTest, HiddenLayersAndHiddenObjectsAreNotRendered)
{
    vectors->vectors.objects.Get(0)->prop.visible = false;
    view.UpdateLayout(true, false, -1);
    EXPECT_TRUE(renderer.params.empty());
    EXPECT_EQ(vectors->viewCache.GetPixel(55, 62), 0u);
    vectors->vectors.objects.Get(0)->prop.visible = true;
    vectors->prop.visible = false;
    view.UpdateLayout(true, false, -1);
    EXPECT_TRUE(renderer.params.empty());
    EXPECT_FALSE(page.PrepareVectorLayer(0));
    EXPECT_FALSE(page.PrepareVectorLayer(7));
}

} // namespace
} // namespace kiln
