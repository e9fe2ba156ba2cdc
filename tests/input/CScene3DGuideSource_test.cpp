/*
 * Checks that collecting guides from a document gives one entry for each drawn 3D scene on its
 * vector layers, in layer order, with the box, vanishing points and angles copied from the scene's
 * object.
 */
#include "input/CScene3DGuideSource.h"

#include <gtest/gtest.h>

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaVector.h"

namespace kiln {
namespace {

TEST(CScene3DGuideSource, ListsDrawnScenesOfEveryVectorLayerInOrder)
{
    CMangaSystem system;
    CMangaEngine doc { nullptr, &system };
    doc.NewCanvas(500, 400, TLayerKind::Bits32);
    CMangaLayer* first = doc.InsertLayer(1, TLayerKind::Vector);
    CMangaLayer* second = doc.InsertLayer(2, TLayerKind::Vector);
    // The plain rectangle and the scene without vanishing points are both passed over, yet they
    // still take indices 0 and 1. The first guide must therefore name object 2, its place in the
    // layer, not its place among the guides.
    first->vectors.InsertNew(0)->SetRect(1, 2, 3, 4);
    CMangaVector& undrawn = *first->vectors.InsertNew(1);
    undrawn.InitScene3D("not drawn");
    CMangaVector& drawn = *first->vectors.InsertNew(2);
    drawn.InitScene3D("a");
    drawn.rect = NRECT(11, 22, 300, 200);
    drawn.scene.vanishingPoints = { { -40.5, 120.25 }, { 610.75, 118.5 } };
    drawn.scene.vanishingAngles = { 0.25, 2.75 };
    CMangaVector& other = *second->vectors.InsertNew(0);
    other.InitScene3D("b");
    other.rect = NRECT(5, 6, 70, 80);
    // Different numbers of points, two here and one there, show that each guide takes its own
    // scene's data.
    other.scene.vanishingPoints = { { 7, 8 } };
    other.scene.vanishingAngles = { 1.5 };

    std::vector<TGuide3DObject> guides;
    CScene3DGuideSource().Collect(doc, guides);
    ASSERT_EQ(guides.size(), 2u);
    EXPECT_EQ(guides[0].layer, 1);
    EXPECT_EQ(guides[0].object, 2);
    EXPECT_EQ(guides[0].box, NRECT(11, 22, 300, 200));
    ASSERT_EQ(guides[0].vanishingPoints.size(), 2u);
    EXPECT_EQ(guides[0].vanishingPoints[1].x, 610.75);
    EXPECT_EQ(guides[0].vanishingPoints[0].y, 120.25);
    EXPECT_EQ(guides[0].directions, (std::vector<double> { 0.25, 2.75 }));
    EXPECT_EQ(guides[1].layer, 2);
    EXPECT_EQ(guides[1].box, NRECT(5, 6, 70, 80));
}

} // namespace
} // namespace kiln
