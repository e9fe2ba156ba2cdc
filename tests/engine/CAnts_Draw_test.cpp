#include <gtest/gtest.h>

#include <numbers>
#include <set>
#include <utility>
#include <vector>

#include "engine/CAnts.h"
#include "image/CImage32.h"

// The marching-ants drawing loop: pixels per edge at each scale, the inset
// of border edges, the clip rectangle, and the colour pattern's axis.

namespace kiln {
namespace {

struct Pixel {
    int32_t x, y;
    uint32_t colour;
};

class Recorder : public CAntsDC {
public:
    void SetPixel(int32_t x, int32_t y, uint32_t colour) override { pixels.push_back({ x, y, colour }); }
    std::vector<Pixel> pixels;
};

CAnts OneEdge(int32_t x, int32_t y, bool vertical, double scale)
{
    CAnts ants;
    ants.edges.push_back({ x, y, vertical });
    ants.maskWidth = 100;
    ants.maskHeight = 100;
    ants.scale = scale;
    return ants;
}

TEST(CAntsDraw, PixelsPerEdge)
{
    struct Case {
        const char* name;
        int32_t x, y;
        bool vertical;
        double scale;
        std::vector<std::pair<int32_t, int32_t>> expected;
    };
    const Case cases[] = {
        { "zoom 4 vertical", 3, 2, true, 4.0, { { 12, 8 }, { 12, 9 }, { 12, 10 }, { 12, 11 } } },
        { "zoom 4 right border", 100, 2, true, 4.0, { { 399, 8 }, { 399, 9 }, { 399, 10 }, { 399, 11 } } },
        { "zoom 4 bottom border", 1, 100, false, 4.0, { { 4, 399 }, { 5, 399 }, { 6, 399 }, { 7, 399 } } },
        { "zoom 0.25", 9, 21, true, 0.25, { { 2, 5 } } },
        { "zoom 0.25 border", 100, 21, true, 0.25, { { 24, 5 } } },
    };
    for (const Case& c : cases) {
        CAnts ants = OneEdge(c.x, c.y, c.vertical, c.scale);
        Recorder dc;
        ants.DrawToDC(dc, 0, 0xffffff, 0, 0, 0);
        ASSERT_EQ(dc.pixels.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(dc.pixels[i].x, c.expected[i].first) << c.name;
            EXPECT_EQ(dc.pixels[i].y, c.expected[i].second) << c.name;
        }
    }
}

TEST(CAntsDraw, EdgesStartingOutsideTheClipAreSkipped)
{
    CAnts ants = OneEdge(5, 5, true, 1.0);
    ants.clipX = 10;
    Recorder dc;
    ants.DrawToDC(dc, 0, 1, 2, 0, 0);
    EXPECT_TRUE(dc.pixels.empty());
    ants.DrawToDC(dc, 0, 1, 2, 5, 0);
    EXPECT_EQ(dc.pixels.size(), 1u);
}

// Four pixels of each colour along the edge; the phase moves the pattern.
TEST(CAntsDraw, PatternFollowsTheEdgeAndThePhase)
{
    CAnts ants = OneEdge(0, 0, true, 8.0);
    Recorder dc;
    ants.DrawToDC(dc, 0, 1, 2, 0, 0);
    ASSERT_EQ(dc.pixels.size(), 8u);
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ(dc.pixels[t].colour, t < 4 ? 1u : 2u) << t;
    dc.pixels.clear();
    ants.DrawToDC(dc, 1, 1, 2, 0, 0);
    EXPECT_EQ(dc.pixels[2].colour, 1u);
    EXPECT_EQ(dc.pixels[3].colour, 2u);
}

// Zoomed out, a run of edges still shows four pixels of each colour along
// its own axis, across and down alike.
TEST(CAntsDraw, ZoomedOutRunsAlternateAlongTheirAxis)
{
    for (const bool vertical : { false, true }) {
        CAnts ants;
        for (int32_t i = 0; i < 32; ++i)
            ants.edges.push_back({ vertical ? 6 : i, vertical ? i : 6, vertical });
        ants.maskWidth = ants.maskHeight = 100;
        ants.scale = 0.5;
        Recorder dc;
        ants.DrawToDC(dc, 0, 1, 2, 0, 0);
        ASSERT_EQ(dc.pixels.size(), 32u) << vertical;
        for (const Pixel& p : dc.pixels) {
            const int32_t along = vertical ? p.y : p.x;
            EXPECT_EQ(p.colour, (along & 7) < 4 ? 1u : 2u) << (vertical ? "down " : "across ") << along;
        }
    }
}

// Turned a quarter, a horizontal edge runs down the window; steep, so the
// pattern follows y and changes along it.
TEST(CAntsDraw, QuarterTurnIsSteep)
{
    CAnts ants = OneEdge(0, 0, false, 8.0);
    ants.angle = -std::numbers::pi / 2;
    ants.clipX = ants.clipY = -1000;
    ants.clipWidth = ants.clipHeight = 2000;
    Recorder dc;
    ants.DrawToDC(dc, 0, 1, 2, 100, 100);
    ASSERT_EQ(dc.pixels.size(), 8u);
    std::set<int32_t> xs;
    std::set<uint32_t> colours;
    for (const Pixel& p : dc.pixels) {
        xs.insert(p.x);
        colours.insert(p.colour);
    }
    EXPECT_LE(xs.size(), 2u);
    EXPECT_EQ(colours.size(), 2u);
}

TEST(CAntsDraw, ImageFormWritesOnlyTheAnts)
{
    CAnts ants = OneEdge(2, 2, true, 2.0);
    CImage32 image(10, 10);
    image.Fill(0xff123456u);
    ants.DrawToImage(image, 0, 0xffffffffu, 0xff000000u, 0, 0);
    // Window rows 4 and 5 fall in the second half of the pattern.
    EXPECT_EQ(image.GetPixel(4, 4), 0xff000000u);
    EXPECT_EQ(image.GetPixel(4, 5), 0xff000000u);
    EXPECT_EQ(image.GetPixel(4, 6), 0xff123456u);
    EXPECT_EQ(image.GetPixel(5, 4), 0xff123456u);
}

} // namespace
} // namespace kiln
