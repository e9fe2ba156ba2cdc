#include "works/PageNumbers.h"

#include <algorithm>
#include <string>

#include "engine/CMangaEngine.h"
#include "image/CFontList.h"
#include "image/CImage32.h"
#include "image/COverlayImage.h"
#include "util/SafeTrunc.h"
#include "util/SmallMath.h"
#include "vector/CTextBalloon.h"
#include "works/CMangaViewProject.h"

namespace kiln {

namespace {

// Sums of positions read from page files stay on the pixel grid: a damaged
// guide may state any size.
int32_t ClampCoord(int64_t v)
{
    return static_cast<int32_t>(std::clamp<int64_t>(v, -kMaxPixelCoord, kMaxPixelCoord));
}

// Renders the number of index with page's settings and attaches it with its
// corner at (x + cx, y + cy).
void AttachNumber(const CMangaViewProject& work, const CMangaPage& page, CMangaEngine& doc,
    const TPageNumberFonts& fonts, int32_t index, int32_t cx, int32_t cy)
{
    CImage32 image;
    int32_t x = 0;
    int32_t y = 0;
    if (!RenderPageNumber(work, page, doc, fonts, image, x, y, index))
        return;
    // Null once the document holds as many side pages as it can.
    if (COverlayImage* number = doc.AddSidePageImage(image))
        number->SetOffset(ClampCoord(int64_t(x) + cx), ClampCoord(int64_t(y) + cy));
}

} // namespace

bool RenderPageNumber(const CMangaViewProject& work, const CMangaPage& page, const CMangaEngine& doc,
    const TPageNumberFonts& fonts, CImage32& target, int32_t& x, int32_t& y, int32_t index)
{
    x = 0;
    y = 0;
    if (!page.hasGuide || page.nombreDisabled)
        return false;
    const CMangaNombreInfo& info = work.nombreInfo;
    int32_t found = -1;
    const std::string face = fonts.fonts.Find(info.nombreFont, found) ? info.nombreFont : fonts.fonts.GetName(0);
    CTextBalloon balloon;
    balloon.SetFont(face, fonts.fonts.GetCharSet(face));
    balloon.size = info.nombreSize;
    balloon.AddLine(std::to_string(int64_t(work.begin) + index));
    if (info.nombreEdgeEnabled && info.nombreEdgePixel >= 1) {
        balloon.edgeWidth = info.nombreEdgePixel;
        balloon.edgeColor = 0xFFFFFFFFu;
    }
    const int32_t dpi = doc.GetDPI();
    CImage32 text;
    balloon.Render(fonts.output, text, dpi, true);
    if (text.width <= 0 || text.height <= 0)
        return false;
    target = text;
    const int32_t iw = target.width;
    const int32_t ih = target.height;

    const double W = CmToPixel(page.guide.outerWidth, dpi);
    const double H = CmToPixel(page.guide.outerHeight, dpi);
    const bool left = work.IsLeftPage(index);
    // Each millimetre value converted on its own, then added.
    const double ax = CmToPixel(info.nombreAdjustX * 0.1, dpi) + CmToPixel(page.nombreAdjustX * 0.1, dpi);
    const double ay = CmToPixel(info.nombreAdjustY * 0.1, dpi) + CmToPixel(page.nombreAdjustY * 0.1, dpi);
    const double dx = left ? ax : -ax; // toward the binding either way
    const double dy = -ay;
    const int32_t place = page.nombrePos == -1 ? info.nombrePos : page.nombrePos;
    double px = 0.0;
    double py = 0.0;
    switch (place) {
    case 0:
        px = -(iw / 2);
        py = H / 2 - ih;
        break;
    case 1:
        px = left ? -W / 2 : W / 2 - iw;
        py = H / 2 - ih;
        break;
    case 2:
        px = left ? W / 2 - iw : -W / 2;
        py = H / 2 - ih;
        break;
    case 3:
        px = left ? W / 2 - iw : -W / 2;
        py = -(ih / 2);
        break;
    default:
        break;
    }
    // A hidden number keeps its place whatever the offsets.
    if (place != 3) {
        px += dx;
        py += dy;
    }
    x = TruncCoord(px);
    y = TruncCoord(py);
    return true;
}

void StampPageNumbers(const CMangaViewProject& work, const CMangaPage& page, CMangaEngine& doc,
    const TPageNumberFonts& fonts, int32_t index)
{
    ClearPageNumbers(doc);
    if (!page.hasGuide)
        return;
    const int32_t midX = doc.width / 2;
    const int32_t midY = doc.height / 2;
    if (!page.spread) {
        AttachNumber(work, page, doc, fonts, index, midX, midY);
        return;
    }
    const int32_t facing = work.GetFacingPage(index);
    if (facing < 0)
        return;
    // The document covers the sheet: each number goes into its half, the
    // frame's width plus the opening apart from the centre.
    const int32_t dpi = doc.GetDPI();
    const int64_t off = TruncCoord(CmToPixel(page.guide.openOffset, dpi));
    const int64_t hw = TruncCoord(CmToPixel(page.guide.outerWidth, dpi) * 0.5);
    const int32_t leftX = ClampCoord(midX - hw - off);
    const int32_t rightX = ClampCoord(midX + hw + off);
    const bool left = work.IsLeftPage(index);
    AttachNumber(work, page, doc, fonts, index, left ? leftX : rightX, midY);
    AttachNumber(work, page, doc, fonts, facing, left ? rightX : leftX, midY);
}

void ClearPageNumbers(CMangaEngine& doc)
{
    doc.ClearSidePages();
}

} // namespace kiln
