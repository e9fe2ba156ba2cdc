#include "vector/VectorComicGuide.h"

#include <cmath>

#include "engine/CMangaEngine.h"
#include "engine/CMangaVector.h"
#include "engine/TVectorRenderParam.h"
#include "util/SafeTrunc.h"
#include "util/SmallMath.h"

namespace kiln {

namespace {

constexpr uint32_t kFrameBlue = 0xFF0040FFu;
constexpr uint8_t kFrameOpacity = 96;
constexpr uint32_t kMarkBlack = 0xFF000000u;

// Lines drawn with their coordinates taken to whole pixels, one to three
// pixels thick across the line. Positions round down rather than toward
// zero, so a band of rows drawn with a negative offset gets the rows the
// whole page gets.
int32_t Whole(double v)
{
    return TruncCoord(std::floor(v));
}

struct GuidePen {
    CImage32& target;
    uint32_t colour;
    uint8_t opacity;

    // Horizontal: copies at y - 1 .. y - 1 + rows - 1 (two rows: y, y - 1;
    // three: y + 1, y, y - 1).
    void Rows(double x0, double y, double x1, int rows) const
    {
        const double iy = Whole(y);
        for (int k = 0; k < rows; ++k)
            target.DrawLine(
                Whole(x0), iy + (rows == 3 ? 1 : 0) - k, Whole(x1), iy + (rows == 3 ? 1 : 0) - k, colour, opacity);
    }
    void Cols(double x, double y0, double y1, int cols) const
    {
        const double ix = Whole(x);
        for (int k = 0; k < cols; ++k)
            target.DrawLine(
                ix + (cols == 3 ? 1 : 0) - k, Whole(y0), ix + (cols == 3 ? 1 : 0) - k, Whole(y1), colour, opacity);
    }
    // A w x h outline centred on (ux, uy), and one a pixel larger round it.
    void Frame(double ux, double uy, double w, double h) const
    {
        const auto side = [](double v) { return TruncCoord(v); };
        target.DrawRectOutline(Whole(ux - w / 2), Whole(uy - h / 2), side(w), side(h), colour, opacity);
        target.DrawRectOutline(Whole(ux - w / 2 - 1), Whole(uy - h / 2 - 1), side(w + 2), side(h + 2), colour, opacity);
    }
};

} // namespace

void DrawComicGuide(const CMangaVector& object, CImage32& target, const TVectorRenderParam& param)
{
    const CMangaEngine* doc = object.owner;
    if (!doc)
        return;
    const TComicGuideProp& guide = object.prop.comicGuide;
    const int32_t dpi = doc->GetDPI();
    const auto px = [dpi](double cm) { return CmToPixel(cm, dpi); };
    const double sx = param.scaleX;
    const double sy = param.scaleY;
    const double cx = doc->width * sx * 0.5 + param.offsetX;
    const double cy = doc->height * sy * 0.5 + param.offsetY;
    const double pw = px(guide.outerWidth) * sx;
    const double ph = px(guide.outerHeight) * sy;
    const double C = px(guide.cutSize) * sx;
    const double L = px(2.0) * sx;
    const double G = px(guide.openOffset) * sx;
    const double centres[2] = { guide.open ? cx - pw / 2 - G : cx, cx + pw / 2 + G };
    const int pages = guide.open ? 2 : 1;

    if (!param.outputMode) {
        const GuidePen blue { target, kFrameBlue, kFrameOpacity };
        const double cross = px(1.0) * sx;
        for (int i = 0; i < pages; ++i) {
            const double ux = centres[i];
            blue.Frame(ux, cy, px(guide.innerWidth) * sx, px(guide.innerHeight) * sy);
            blue.Frame(ux, cy, pw, ph);
            blue.Frame(
                ux, cy, px(guide.outerWidth + 2 * guide.cutSize) * sx, px(guide.outerHeight + 2 * guide.cutSize) * sy);
            blue.Rows(ux - cross, cy, ux + cross, 2);
            blue.Cols(ux, cy - cross, cy + cross, 2);
        }
    }

    const GuidePen black { target, kMarkBlack, 255 };
    // A corner mark: the bleed corner's two lines and the trim line's two,
    // each L long, pointing outward along (dirX, dirY).
    const auto corner = [&](double ux, double dirX, double dirY) {
        const double bx = ux + dirX * (pw / 2 + C);
        const double by = cy + dirY * (ph / 2 + C);
        black.Cols(bx, by, by + dirY * L, 3);
        black.Rows(bx, by, bx + dirX * L, 3);
        black.Cols(bx - dirX * C, by, by + dirY * L, 3);
        black.Rows(bx, by - dirY * C, bx + dirX * L, 3);
    };
    const double left = centres[0];
    const double right = centres[pages - 1];
    corner(left, -1, -1);
    corner(left, -1, 1);
    corner(right, 1, -1);
    corner(right, 1, 1);
    // The middle marks: out of the outer side edges, and above and below
    // each page's middle.
    black.Rows(left - (pw / 2 + C) - L, cy, left - (pw / 2 + C), 3);
    black.Rows(right + (pw / 2 + C), cy, right + (pw / 2 + C) + L, 3);
    for (int i = 0; i < pages; ++i) {
        black.Cols(centres[i], cy - (ph / 2 + C) - L, cy - (ph / 2 + C), 3);
        black.Cols(centres[i], cy + (ph / 2 + C), cy + (ph / 2 + C) + L, 3);
    }
}

} // namespace kiln
