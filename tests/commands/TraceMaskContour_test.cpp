#include "commands/TraceMaskContour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "image/CImageTile.h"

namespace kiln {
namespace {

// A mask of the page size with the '#' cells of the picture set, its top
// left at (x0, y0).
void Draw(CImageTile1& mask, int32_t x0, int32_t y0, const std::vector<std::string>& rows)
{
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            if (rows[y][x] == '#')
                mask.SetPixel(x0 + int32_t(x), y0 + int32_t(y), 1);
}

// Even-odd test of the centre of pixel (x, y) against the outline.
bool CentreInside(const PointList& outline, int32_t x, int32_t y)
{
    const double px = x + 0.5, py = y + 0.5;
    bool inside = false;
    for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        const CVector2<double>& a = outline[i];
        const CVector2<double>& b = outline[j];
        if ((a.y > py) != (b.y > py) && px < a.x + (py - a.y) * (b.x - a.x) / (b.y - a.y))
            inside = !inside;
    }
    return inside;
}

using Pairs = std::vector<std::pair<double, double>>;

Pairs AsPairs(const PointList& points)
{
    Pairs out;
    for (const CVector2<double>& p : points)
        out.emplace_back(p.x, p.y);
    return out;
}

Pairs Sorted(const PointList& points)
{
    Pairs out = AsPairs(points);
    std::sort(out.begin(), out.end());
    return out;
}

TEST(TraceMaskContour, VertexEdgesAndDiagonalKinds)
{
    CImageTile1 mask;
    mask.Resize(20, 12);
    Draw(mask, 5, 5, { "#.", ".#" });
    Draw(mask, 11, 5, { ".#", "#." });
    mask.SetPixel(0, 0, 1);
    const struct {
        int32_t x, y, edges, kind;
    } cases[] = {
        { 5, 5, 2 | 4, 0 }, // top-left corner of a pixel: right and down
        { 6, 6, 1 | 2 | 4 | 8, 1 }, // the two pixels meet at the corner
        { 12, 6, 1 | 2 | 4 | 8, 2 },
        { 6, 5, 4 | 8, 0 },
        { 0, 0, 2 | 4, 0 }, // reads above and left of the mask give 0
        { 1, 1, 1 | 8, 0 },
        { 15, 9, 0, 0 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MaskVertexEdges(mask, c.x, c.y, 1), c.edges) << c.x << "," << c.y;
        EXPECT_EQ(MaskDiagonalKind(mask, c.x, c.y, 1), c.kind) << c.x << "," << c.y;
    }
    // Region value 0: the gaps are the region.
    EXPECT_EQ(MaskDiagonalKind(mask, 6, 6, 0), 2);
}

TEST(TraceMaskContour, SeedOnAnEmptyBitGivesNothing)
{
    CImageTile1 mask;
    mask.Resize(20, 12);
    mask.SetPixel(5, 5, 1);
    PointList points;
    EXPECT_FALSE(TraceMaskContour(mask, 6, 5, points, true));
    EXPECT_TRUE(points.empty());
}

TEST(TraceMaskContour, LonePixelWalksItsCornersFromTheRightOfTheStart)
{
    for (const bool smooth : { false, true }) {
        CImageTile1 mask;
        mask.Resize(20, 12);
        mask.SetPixel(5, 5, 1);
        PointList points;
        ASSERT_TRUE(TraceMaskContour(mask, 5, 5, points, smooth));
        // The start (5, 5) closes the outline without being listed; three
        // points pass the clean-up unchanged.
        EXPECT_EQ(AsPairs(points), (Pairs { { 6, 5 }, { 6, 6 }, { 5, 6 } })) << "smooth " << smooth;
    }
}

TEST(TraceMaskContour, CornerContactJoinsIntoOneRegion)
{
    // The contact near the middle of a page, then past the height of a
    // wide one and past the width of a tall one.
    const struct {
        int32_t width, height, x0, y0;
    } cases[] = {
        { 20, 12, 5, 5 },
        { 40, 8, 30, 3 },
        { 8, 40, 3, 30 },
    };
    for (const auto& c : cases) {
        const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height);
        CImageTile1 mask;
        mask.Resize(c.width, c.height);
        Draw(mask, c.x0, c.y0, { "#.", ".#" });
        PointList points;
        ASSERT_TRUE(TraceMaskContour(mask, c.x0, c.y0, points, false)) << what;
        EXPECT_EQ(mask.GetPixel(c.x0 + 1, c.y0), 1u) << what;
        EXPECT_EQ(mask.GetPixel(c.x0, c.y0 + 1), 0u) << what;
        // The outline reaches the far corner of the second pixel and holds
        // the pixel that joined the two; the start corner is never listed,
        // so the clean-up cuts the first pixel's corner off.
        ASSERT_GE(points.size(), 3u) << what;
        EXPECT_NE(std::find_if(points.begin(), points.end(),
                      [&](const CVector2<double>& p) { return p.x == c.x0 + 2 && p.y == c.y0 + 2; }),
            points.end())
            << what;
        EXPECT_TRUE(CentreInside(points, c.x0 + 1, c.y0)) << what;
        EXPECT_TRUE(CentreInside(points, c.x0 + 1, c.y0 + 1)) << what;
        EXPECT_FALSE(CentreInside(points, c.x0, c.y0 + 1)) << what;
        for (const CVector2<double>& p : points) {
            EXPECT_GE(p.x, c.x0) << what;
            EXPECT_LE(p.x, c.x0 + 2) << what;
            EXPECT_GE(p.y, c.y0) << what;
            EXPECT_LE(p.y, c.y0 + 2) << what;
        }
    }
}

TEST(TraceMaskContour, RingGivesItsHoleFromAboveAndItsOutsideFromBelow)
{
    // Outside 10..29 by 12..33, hole 15..24 by 17..28: no side equal.
    const auto ring = [](CImageTile1& mask) {
        mask.Resize(60, 50);
        for (int32_t y = 12; y < 34; ++y)
            for (int32_t x = 10; x < 30; ++x)
                if (x < 15 || x >= 25 || y < 17 || y >= 29)
                    mask.SetPixel(x, y, 1);
    };
    const struct {
        int32_t seedY;
        Pairs corners;
    } cases[] = {
        { 14, { { 15, 17 }, { 15, 29 }, { 25, 17 }, { 25, 29 } } },
        { 31, { { 10, 12 }, { 10, 34 }, { 30, 12 }, { 30, 34 } } },
    };
    for (const auto& c : cases) {
        CImageTile1 mask;
        ring(mask);
        PointList points;
        ASSERT_TRUE(TraceMaskContour(mask, 20, c.seedY, points, true));
        EXPECT_EQ(Sorted(points), c.corners) << "seed y " << c.seedY;
    }
}

TEST(TraceMaskContour, ContactsMadeByJoiningAreJoinedAndTheWalkEnds)
{
    // Joining the contact at vertex (2, 3) sets pixel (2, 2), which makes
    // a new contact at vertex (3, 2), already passed.
    CImageTile1 mask;
    mask.Resize(4, 5);
    Draw(mask, 0, 0, { "####", ".#.#", "##..", "#.##", "###." });
    PointList points;
    ASSERT_TRUE(TraceMaskContour(mask, 1, 2, points, true));
    for (int32_t y = 0; y <= 5; ++y)
        for (int32_t x = 0; x <= 4; ++x)
            EXPECT_EQ(MaskDiagonalKind(mask, x, y, 1), 0) << x << "," << y;
    ASSERT_GE(points.size(), 3u);
    for (const CVector2<double>& p : points) {
        EXPECT_TRUE(p.x >= 0.0 && p.x <= 4.0 && p.y >= 0.0 && p.y <= 5.0) << p.x << "," << p.y;
    }
}

} // namespace
} // namespace kiln
