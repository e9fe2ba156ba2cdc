// The vanishing points of a 3D scene object, drawn into a vector layer's
// cache at any zoom, come back in document pixels.
#include <gtest/gtest.h>

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaVector.h"
#include "engine/IVectorRenderer.h"
#include "vector/CVectorRenderer.h"
#include "view/CEngineViewDocument.h"

namespace kiln {
namespace {

class SceneGuides : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc.NewCanvas(800, 600, TLayerKind::Bits32);
        layer = doc.InsertLayer(1, TLayerKind::Vector);
        CMangaVector& scene = *layer->vectors.InsertNew(0);
        scene.owner = &doc;
        scene.InitScene3D("s");
        scene.rect = NRECT(130, 70, 400, 300);
        CObject3D& box = *scene.objects3D->Add(nullptr);
        box.MakeBox(200, 150, 120);
        box.px = 60;
        box.ry = 0.6;
    }
    std::vector<CVector2<double>> Points(double zoom, double offsetX, double offsetY)
    {
        TVectorCacheJob job;
        job.cacheWidth = 900;
        job.cacheHeight = 700;
        job.scale = zoom;
        job.offsetX = offsetX;
        job.offsetY = offsetY;
        page.RenderVectorCache(1, job);
        return layer->vectors.objects.Get(0)->scene.vanishingPoints;
    }

    CVectorRenderer renderer;
    CMangaSystem system { &renderer, nullptr };
    CMangaEngine doc { nullptr, &system };
    CEngineViewDocument page { doc };
    CMangaLayer* layer = nullptr;
};

TEST_F(SceneGuides, VanishingPointsAreTheSameDocumentPointsAtEveryZoom)
{
    const std::vector<CVector2<double>> half = Points(0.5, -17, 9);
    const std::vector<CVector2<double>> twice = Points(2.0, -230, -110);
    ASSERT_FALSE(half.empty());
    ASSERT_EQ(twice.size(), half.size());
    // The scene box is laid out in whole target pixels, so a point may move
    // by up to a pixel of the smaller zoom.
    for (size_t i = 0; i < half.size(); ++i) {
        EXPECT_NEAR(twice[i].x, half[i].x, 2.5) << i;
        EXPECT_NEAR(twice[i].y, half[i].y, 2.5) << i;
    }
    // A hidden scene offers none, however often its layer is redrawn.
    const std::vector<CVector2<double>> gone = Points(1.0, -5000, 0);
    EXPECT_TRUE(gone.empty());
}

} // namespace
} // namespace kiln
