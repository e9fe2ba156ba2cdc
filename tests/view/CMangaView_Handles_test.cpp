#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaVector.h"
#include "vector/CVectorRenderer.h"
#include "view/CEngineViewDocument.h"
#include "view/CMangaView.h"
#include "view/CViewOverlayHooks.h"

// The handles a frame draws over the active vector layer: a marker at every
// edit point of the selected objects, the lines between the points of the
// kinds that show them, and the gradient handles of the current object.

namespace kiln {
namespace {

constexpr uint32_t kBlack = 0xff000000u;
constexpr uint32_t kWhite = 0xffffffffu;
constexpr uint32_t kStart = 0xffc02010u;
constexpr uint32_t kEnd = 0xff1060e0u;

int32_t Trunc(double v)
{
    return static_cast<int32_t>(std::trunc(v));
}

class HandlesTest : public ::testing::Test {
protected:
    CVectorRenderer renderer;
    CMangaSystem system { &renderer, nullptr };
    CMangaEngine doc { nullptr, &system };
    CEngineViewDocument page { doc };
    CMangaView view;
    CViewOverlayHooks hooks;
    CMangaLayer* layer = nullptr;

    void SetUp() override
    {
        system.NewView = false;
        system.RulerShow = false;
        doc.NewCanvas(400, 300, TLayerKind::Bits32);
        layer = doc.InsertLayer(1, TLayerKind::Vector);
        doc.SetActiveLayer(1);
        view.SetDocument(&page);
        view.hooks = &hooks;
        view.SetViewSize(500, 400);
    }
    CMangaVector& AddRect(double x, double y, double w, double h)
    {
        CMangaVector& object = *doc.AddVectorObject(layer, layer->vectors.objects.GetCount());
        object.SetRect(x, y, w, h);
        object.prop.color = 0xff808080u;
        return object;
    }
    CMangaVector& AddPoints(bool line, std::vector<CVector2<double>> points)
    {
        CMangaVector& object = *doc.AddVectorObject(layer, layer->vectors.objects.GetCount());
        if (line)
            object.SetPolyline(points, false, 1.0, 2.0);
        else
            object.SetPolygon(points, false, 1.0);
        return object;
    }
    const CImage32& Frame(double zoom)
    {
        view.Info().SetZoom(zoom);
        view.Info().SetOffset(0, 0);
        view.UpdateLayout(true, false, -1);
        view.Redraw(nullptr, true, false, false);
        return view.WindowBuffer();
    }
    // Where a document point lands on the window buffer.
    DPoint At(double x, double y) const
    {
        double sx = x, sy = y;
        view.DocToOverlay(sx, sy);
        return { sx, sy };
    }
    // A marker at document (x, y): the outer colour on its 6 x 6 border, the
    // inner colour on its 4 x 4 centre.
    void ExpectMarker(const CImage32& image, double x, double y, uint32_t outer, uint32_t inner, double zoom) const
    {
        const DPoint p = At(x, y);
        const int32_t ox = Trunc(p.x - 2), oy = Trunc(p.y - 2);
        const int32_t ix = Trunc(p.x - 1), iy = Trunc(p.y - 1);
        EXPECT_EQ(image.GetPixel(ox, oy), outer) << x << "," << y << " at " << zoom;
        EXPECT_EQ(image.GetPixel(ox + 5, oy + 5), outer) << x << "," << y << " at " << zoom;
        EXPECT_EQ(image.GetPixel(ix, iy), inner) << x << "," << y << " at " << zoom;
        EXPECT_EQ(image.GetPixel(ix + 3, iy + 3), inner) << x << "," << y << " at " << zoom;
    }
};

TEST_F(HandlesTest, SelectedRectangleShowsItsEightHandlesAtEitherZoom)
{
    AddRect(40, 30, 120, 60);
    layer->vectors.SelectOnly(0);
    const struct {
        double x, y;
    } handles[]
        = { { 40, 30 }, { 100, 30 }, { 160, 30 }, { 160, 60 }, { 160, 90 }, { 100, 90 }, { 40, 90 }, { 40, 60 } };
    for (const double zoom : { 1.0, 0.5 }) {
        const CImage32& image = Frame(zoom);
        for (const auto& h : handles)
            ExpectMarker(image, h.x, h.y, kBlack, kWhite, zoom);
        // A box joins its handles with no line: halfway between two of them
        // the frame shows the object's own edge, not a handle line.
        const DPoint between = At(70, 30);
        EXPECT_NE(image.GetPixel(Trunc(between.x), Trunc(between.y) - 3), kBlack) << zoom;
    }
}

TEST_F(HandlesTest, TwoSelectedObjectsInvertTheMarkersAndUnselectedOnesShowNone)
{
    AddRect(40, 30, 120, 60);
    AddRect(220, 150, 60, 80);
    AddRect(300, 20, 40, 40);
    layer->vectors.SelectOnly(0);
    layer->vectors.SetSelected(1, true);
    const CImage32& image = Frame(1.0);
    ExpectMarker(image, 40, 30, kWhite, kBlack, 1.0);
    ExpectMarker(image, 280, 230, kWhite, kBlack, 1.0);
    // The third object is not selected.
    const DPoint p = At(300, 20);
    EXPECT_NE(image.GetPixel(Trunc(p.x - 2), Trunc(p.y - 2)), kWhite);
    EXPECT_NE(image.GetPixel(Trunc(p.x - 1), Trunc(p.y - 1)), kBlack);
}

TEST_F(HandlesTest, PolylinesJoinTheirPointsAndSharpPolygonsDoNot)
{
    struct Case {
        bool line;
        bool joined;
    };
    for (const Case c : { Case { true, true }, Case { false, false } }) {
        while (layer->vectors.objects.GetCount() > 0)
            layer->vectors.RemoveAt(0);
        AddPoints(c.line, { { 50, 200 }, { 250, 200 }, { 250, 260 } });
        layer->vectors.SelectOnly(0);
        view.handleDisplay = false;
        const CImage32 bare = Frame(1.0);
        view.handleDisplay = true;
        const CImage32& image = Frame(1.0);
        // The first edge, away from the markers; the line lies under the
        // polyline's own stroke, so look one pixel off it, where the white
        // half of the two-tone line lies.
        const DPoint mid = At(150, 200);
        const int32_t x = Trunc(mid.x), y = Trunc(mid.y) + 1;
        EXPECT_EQ(image.GetPixel(x, y) != bare.GetPixel(x, y), c.joined) << c.line;
        // The markers are there either way.
        ExpectMarker(image, 250, 200, kBlack, kWhite, 1.0);
    }
}

TEST_F(HandlesTest, CurrentObjectShowsItsGradientHandles)
{
    CMangaVector& object = AddRect(40, 30, 200, 150);
    layer->vectors.SelectOnly(0);
    object.filler.AddGradient(60.0, 50.0, kStart, 220.0, 160.0, kEnd, 0, 0, 0);
    for (const double zoom : { 1.0, 0.5 }) {
        const CImage32& image = Frame(zoom);
        const DPoint s = At(60, 50), e = At(220, 160);
        // Black squares of 8 with the colours in their 6 x 6 centres.
        EXPECT_EQ(image.GetPixel(Trunc(s.x - 4), Trunc(s.y - 4)), kBlack) << zoom;
        EXPECT_EQ(image.GetPixel(Trunc(s.x - 3), Trunc(s.y - 3)), kStart) << zoom;
        EXPECT_EQ(image.GetPixel(Trunc(e.x - 4), Trunc(e.y + 3)), kBlack) << zoom;
        EXPECT_EQ(image.GetPixel(Trunc(e.x + 2), Trunc(e.y + 2)), kEnd) << zoom;
    }
    // A gradient that fades the start colour out shows a hollow end handle:
    // a white ring round a black one, the frame beneath in the middle.
    object.filler.layers.Get(0)->gradient.fill = 1;
    const CImage32& image = Frame(1.0);
    const DPoint e = At(220, 160);
    EXPECT_EQ(image.GetPixel(Trunc(e.x - 4), Trunc(e.y - 4)), kWhite);
    EXPECT_EQ(image.GetPixel(Trunc(e.x - 3), Trunc(e.y - 3)), kBlack);
    // Inside the rings and past the line's end.
    const uint32_t hollow = image.GetPixel(Trunc(e.x) + 1, Trunc(e.y) + 1);
    EXPECT_NE(hollow, kEnd);
    EXPECT_NE(hollow, kBlack);
    // A texture layer, or none, shows no gradient handles.
    object.filler.layers.Get(0)->type = CFillerInfo::kTypeTexture;
    const CImage32& plain = Frame(1.0);
    const DPoint s = At(60, 50);
    EXPECT_NE(plain.GetPixel(Trunc(s.x - 3), Trunc(s.y - 3)), kStart);
}

TEST_F(HandlesTest, RasterLayerShowsNoHandles)
{
    AddRect(40, 30, 120, 60);
    layer->vectors.SelectOnly(0);
    doc.SetActiveLayer(0);
    const CImage32& image = Frame(1.0);
    const DPoint p = At(40, 30);
    EXPECT_NE(image.GetPixel(Trunc(p.x - 2), Trunc(p.y - 2)), kBlack);
}

} // namespace
} // namespace kiln
