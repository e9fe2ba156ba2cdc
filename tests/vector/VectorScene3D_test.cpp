// 3D scene objects on the page: drawn over white on screen only, cut by
// the target's edge without moving, and deep copies of their solids.
#include "vector/VectorScene3D.h"

#include <gtest/gtest.h>

#include "engine/TVectorRenderParam.h"
#include "support/VectorPage.h"

namespace kiln {
namespace {

// Alpha is zero and the colour is not, so an untouched pixel can be mistaken neither for an opaque
// one nor for white.
constexpr uint32_t kBlank = 0x00123456u;

class Scene3D : public ::testing::Test, protected test::VectorPage {
protected:
    Scene3D()
        : VectorPage(800, 600)
    {
    }
    // A box a little to the right of the middle, seen from the front-left.
    CMangaVector& Scene(int32_t x, int32_t y, int32_t w, int32_t h)
    {
        // The reference is kept by the tests while further objects are made, so it has to stay
        // valid across later calls.
        CMangaVector& s = Object();
        s.InitScene3D("s");
        s.rect = NRECT(x, y, w, h);
        // This box is the first solid of the list, index 0; a test that adds another finds it at
        // index 1.
        CObject3D& box = *s.objects3D->Add(nullptr);
        box.color = 0xFF203040u;
        box.MakeBox(150, 120, 90);
        box.px = 40;
        return s;
    }
    static CImage32 Target(int32_t w, int32_t h)
    {
        CImage32 t(w, h);
        t.Fill(kBlank);
        return t;
    }
    // The right and bottom edges of the rectangle are exclusive, so a full match counts width x
    // height pixels.
    static int32_t CountIn(const CImage32& image, const NRECT& r, uint32_t pixel)
    {
        int32_t n = 0;
        for (int32_t y = r.y; y < r.y + r.height; ++y)
            for (int32_t x = r.x; x < r.x + r.width; ++x)
                n += image.GetPixel(x, y) == pixel ? 1 : 0;
        return n;
    }
};

TEST_F(Scene3D, LayerPixelsGetNothingTheScreenAWhiteBackedBox)
{
    CMangaVector& s = Scene(30, 20, 240, 180);
    TVectorRenderParam output;
    // In output mode the call still returns true although it writes nothing: the scene lies inside
    // the target, and only its drawing is held back.
    output.outputMode = true;
    CImage32 pixels = Target(320, 240);
    EXPECT_TRUE(DrawScene3D(s, pixels, output));
    EXPECT_EQ(CountIn(pixels, NRECT(0, 0, 320, 240), kBlank), 320 * 240);

    TVectorRenderParam screen;
    screen.offsetX = 7;
    screen.offsetY = 5;
    CImage32 shown = Target(320, 240);
    ASSERT_TRUE(DrawScene3D(s, shown, screen));
    // The page position plus the offset: 30 + 7 = 37 and 20 + 5 = 25. The box ends at 277 and 205,
    // inside the 320 x 240 target, so nothing is cut.
    const NRECT box(37, 25, 240, 180);
    EXPECT_EQ(s.renderRect, box);
    // The origin stays in page coordinates; the offset shows up in renderRect alone.
    EXPECT_EQ(s.renderOriginX, 30.0);
    EXPECT_EQ(s.renderOriginY, 20.0);
    // Every pixel of the box opaque, most of it white, the lines not.
    int32_t opaque = 0;
    for (int32_t y = box.y; y < box.y + box.height; ++y)
        for (int32_t x = box.x; x < box.x + box.width; ++x)
            opaque += (shown.GetPixel(x, y) >> 24) == 255 ? 1 : 0;
    EXPECT_EQ(opaque, 240 * 180);
    const int32_t white = CountIn(shown, box, 0xFFFFFFFFu);
    // The two bounds together show a white ground with something drawn on it: more than half of
    // the 43200 pixels are white, but not all of them.
    EXPECT_GT(white, 240 * 180 / 2);
    EXPECT_LT(white, 240 * 180);
    // One pixel left of the box and one row below it must keep the fill, which catches a box drawn
    // one pixel too large.
    EXPECT_EQ(shown.GetPixel(box.x - 1, box.y + 3), kBlank);
    EXPECT_EQ(shown.GetPixel(box.x + 3, box.y + box.height), kBlank);
}

TEST_F(Scene3D, CutByTheEdgeOnlyTheVisiblePartIsDrawnInItsPlace)
{
    CMangaVector& s = Scene(60, 40, 200, 150);
    // Zero offset and a target large enough for the whole box give the reference picture for the
    // comparison below.
    TVectorRenderParam whole;
    CImage32 large = Target(400, 300);
    ASSERT_TRUE(DrawScene3D(s, large, whole));
    EXPECT_EQ(s.renderViewportX, 0.0);

    // The same page moved 130 left and 25 up: the left 70 columns and the
    // top 15 rows of the box fall outside.
    TVectorRenderParam moved;
    // Across, the box runs from 60 - 130 = -70 to 130, so 130 columns remain. Down, it starts at
    // 40 - 25 = 15 and would end at 165, so the 120 rows of the target leave 105.
    moved.offsetX = -130;
    moved.offsetY = -25;
    CImage32 small = Target(150, 120);
    ASSERT_TRUE(DrawScene3D(s, small, moved));
    EXPECT_EQ(s.renderRect, NRECT(0, 15, 130, 105));
    // The viewport begins where the uncut box would, 70 pixels left of the target. Fitting the
    // view to the visible part instead would shift or rescale the scene.
    EXPECT_EQ(s.renderViewportX, -70.0);
    EXPECT_EQ(s.renderViewportY, 0.0);
    int32_t differing = 0;
    // Each pixel is compared with the one at the same page position in the large picture, the
    // blank surroundings included. The furthest one read is (279, 144), still inside 400 x 300.
    for (int32_t y = 0; y < 120; ++y)
        for (int32_t x = 0; x < 150; ++x)
            differing += small.GetPixel(x, y) != large.GetPixel(x + 130, y + 25) ? 1 : 0;
    EXPECT_EQ(differing, 0);
    // The visible part must contain lines, or two plain white boxes would pass the comparison as
    // well.
    EXPECT_LT(CountIn(small, NRECT(0, 15, 130, 105), 0xFFFFFFFFu), 130 * 105);
}

TEST_F(Scene3D, WhollyOutsideDrawsNothingAndSaysSo)
{
    CMangaVector& s = Scene(500, 40, 100, 80);
    // One case for each side of the 100 x 120 target: right of it; left of it, with the box ending
    // exactly at 0; above, at rows -160 to -80; and below, from row 290. In the last two the
    // columns do overlap, so the vertical test alone has to reject them.
    const struct {
        double offsetX, offsetY;
    } cases[] = { { 0, 0 }, { -600, 0 }, { -480, -200 }, { -400, 250 } };
    for (const auto& c : cases) {
        TVectorRenderParam param;
        param.offsetX = c.offsetX;
        param.offsetY = c.offsetY;
        CImage32 target = Target(100, 120);
        EXPECT_FALSE(DrawScene3D(s, target, param)) << c.offsetX << "," << c.offsetY;
        EXPECT_EQ(CountIn(target, NRECT(0, 0, 100, 120), kBlank), 100 * 120);
    }
}

TEST_F(Scene3D, ACopyGetsItsOwnListEqualToTheSource)
{
    CMangaVector& source = Scene(10, 20, 300, 200);
    source.scene.distance = 345.5;
    source.scene.culling = true;
    // Deliberately not the number of boxes in the list, so the copy must take the counter over
    // rather than count again.
    source.objects3D->counters.box = 6;
    source.objects3D->Add(nullptr)->MakeRoof(20, 30, 40, 0.25);
    source.objects3D->SelectOnly(0);
    CMangaVector& target = Scene(0, 0, 50, 50);
    // The target starts with one solid of its own, so finding exactly two after the copy shows
    // that its list was replaced and not added to. This pointer is read only before CopyFrom,
    // which may free the old list.
    const CObjects3DList* old = target.objects3D.get();
    ASSERT_EQ(old->GetCount(), 1);
    target.CopyFrom(source, &doc);
    ASSERT_NE(target.objects3D, nullptr);
    EXPECT_NE(target.objects3D.get(), source.objects3D.get());
    // The scene holds a plain pointer to the list as well. Copied as it stands from the source, it
    // would lead to the source's solids, so it must be set to the new list.
    EXPECT_EQ(target.scene.objects, target.objects3D.get());
    ASSERT_EQ(target.objects3D->GetCount(), 2);
    EXPECT_EQ(target.objects3D->Get(1)->kind, Object3DRoof);
    EXPECT_EQ(target.objects3D->Get(1)->roofSize.m, 0.25);
    EXPECT_EQ(target.objects3D->Get(0)->boxSize.x, 150.0);
    EXPECT_EQ(target.objects3D->counters.box, 6);
    EXPECT_EQ(target.objects3D->GetCurrentIndex(), 0);
    EXPECT_EQ(target.scene.distance, 345.5);
    EXPECT_TRUE(target.scene.culling);
    EXPECT_EQ(target.rect, NRECT(10, 20, 300, 200));
    // Changing the copy leaves the source alone.
    target.objects3D->Get(0)->boxSize.x = 1;
    EXPECT_EQ(source.objects3D->Get(0)->boxSize.x, 150.0);
}

} // namespace
} // namespace kiln
