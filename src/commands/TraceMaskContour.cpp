// Tracing a filled region's outline for the bucket's polygon object.
#include "commands/TraceMaskContour.h"

#include "geometry/ContourCleanup.h"
#include "image/CImageTile.h"

#include <algorithm>
#include <vector>

namespace kiln {

namespace {

constexpr int32_t kUp = 1, kRight = 2, kDown = 4, kLeft = 8;

bool Member(const CImageTile1& mask, int32_t x, int32_t y, int32_t c)
{
    return static_cast<int32_t>(mask.GetPixel(x, y)) == c;
}

// One mask row unpacked to a byte a pixel, 1 for a set bit;
// cell x + 1 holds pixel x and the cells beyond the row hold 0, so a
// vertex x reads cells x and x + 1.
class UnpackedRows {
public:
    explicit UnpackedRows(const CImageTile1& mask)
        : m_mask(mask)
        , m_packed(static_cast<size_t>(mask.TilesAcross()) * CImageTile1::kPieceBytes + 1)
    {
    }
    void Read(int32_t y, std::vector<uint8_t>& row)
    {
        const int32_t width = m_mask.Width();
        row.assign(static_cast<size_t>(width) + 2, 0);
        if (!m_mask.ReadRow(m_packed.data(), 0, y, width))
            return;
        for (int32_t x = 0; x < width; ++x)
            row[static_cast<size_t>(x) + 1] = (m_packed[static_cast<size_t>(x) >> 3] >> (x & 7)) & 1;
    }

private:
    const CImageTile1& m_mask;
    std::vector<uint8_t> m_packed;
};

// Whether any vertex between the two rows joins region pixels only at its
// corner, judged on the rows as read (no pixel set yet).
bool RowHasContact(const std::vector<uint8_t>& above, const std::vector<uint8_t>& below)
{
    const size_t n = above.size() - 1;
    uint8_t any = 0;
    for (size_t x = 0; x < n; ++x) {
        const uint8_t f = above[x], g = above[x + 1], l = below[x], m = below[x + 1];
        any |= static_cast<uint8_t>((f & m & (g ^ 1) & (l ^ 1)) | (g & l & (f ^ 1) & (m ^ 1)));
    }
    return any != 0;
}

// Joins every corner contact of the set bits by setting one of the two gap
// pixels, row by row. Setting pixel g of a vertex can make a contact at
// vertices already passed (above it), so the rows around every pixel set
// are gone over again until a pass sets nothing; without that the walk
// could meet a vertex of four boundary edges.
void JoinCornerContacts(CImageTile1& mask)
{
    const int32_t width = mask.Width(), height = mask.Height();
    UnpackedRows reader(mask);
    std::vector<uint8_t> above, below;
    // Vertex rows 0 and height have a row of outside pixels, which never
    // makes a contact.
    int32_t first = 1, last = height - 1;
    while (first <= last) {
        int32_t setFirst = height, setLast = -1;
        reader.Read(first - 1, above);
        for (int32_t y = first; y <= last; ++y) {
            reader.Read(y, below);
            if (RowHasContact(above, below)) {
                for (int32_t x = 1; x < width; ++x) {
                    const size_t i = static_cast<size_t>(x);
                    const bool f = above[i], g = above[i + 1], l = below[i], m = below[i + 1];
                    int32_t row = -1;
                    if (f && m && !g && !l) {
                        above[i + 1] = 1;
                        row = y - 1;
                    } else if (g && l && !f && !m) {
                        below[i + 1] = 1;
                        row = y;
                    }
                    if (row >= 0) {
                        mask.SetPixel(x, row, 1);
                        setFirst = std::min(setFirst, row);
                        setLast = std::max(setLast, row);
                    }
                }
            }
            above.swap(below);
        }
        // A pixel set on row r touches the vertex rows r and r + 1.
        first = std::max(1, setFirst);
        last = std::min(height - 1, setLast + 1);
    }
}

} // namespace

int32_t MaskDiagonalKind(const CImageTile1& mask, int32_t x, int32_t y, int32_t c)
{
    const bool f = Member(mask, x - 1, y - 1, c), g = Member(mask, x, y - 1, c);
    const bool l = Member(mask, x - 1, y, c), m = Member(mask, x, y, c);
    if (f && m && !g && !l)
        return 1;
    if (g && l && !f && !m)
        return 2;
    return 0;
}

int32_t MaskVertexEdges(const CImageTile1& mask, int32_t x, int32_t y, int32_t c)
{
    const bool f = Member(mask, x - 1, y - 1, c), g = Member(mask, x, y - 1, c);
    const bool l = Member(mask, x - 1, y, c), m = Member(mask, x, y, c);
    return (f != g ? kUp : 0) | (g != m ? kRight : 0) | (l != m ? kDown : 0) | (f != l ? kLeft : 0);
}

bool TraceMaskContour(CImageTile1& mask, int32_t seedX, int32_t seedY, PointList& points, bool smoothCorners)
{
    // The region is the set bits: c is 1 whenever tracing goes ahead.
    const int32_t c = mask.GetPixel(seedX, seedY);
    if (c == 0)
        return false;
    JoinCornerContacts(mask);

    const int32_t height = mask.Height();
    int32_t startY = seedY;
    while (startY < height && !(MaskVertexEdges(mask, seedX, startY, c) & (kRight | kLeft)))
        ++startY;
    const CVector2<int32_t> start { seedX, startY };
    CVector2<int32_t> at = start, previous { -1, -1 };
    // Every vertex has at most two boundary edges now, so one boundary
    // visits each vertex once at most: a walk longer than that is a fault
    // and stops rather than circle.
    int64_t steps = (int64_t { mask.Width() } + 1) * (int64_t { height } + 1);
    while (steps-- > 0) {
        const int32_t edges = MaskVertexEdges(mask, at.x, at.y, c);
        if (edges == 0)
            break;
        const CVector2<int32_t> back = previous;
        previous = at;
        const CVector2<int32_t> moves[]
            = { { at.x, at.y - 1 }, { at.x - 1, at.y }, { at.x + 1, at.y }, { at.x, at.y + 1 } };
        const int32_t bits[] = { kUp, kLeft, kRight, kDown };
        int k = 0;
        while (k < 4 && (!(edges & bits[k]) || (moves[k].x == back.x && moves[k].y == back.y)))
            ++k;
        if (k == 4)
            break;
        at = moves[k];
        if (at.x == start.x && at.y == start.y)
            break;
        points.emplace_back(at.x, at.y);
    }

    RemoveRedundantContourPoints(points);
    MergeContourSteps(points);
    RemoveRedundantContourPoints(points);
    if (smoothCorners)
        SmoothContourPoints(points, 30.0);
    return true;
}

} // namespace kiln
