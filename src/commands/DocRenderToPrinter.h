#pragma once
#include <cstdint>

namespace kiln {

class CMangaEngine;
class IPrintJob;

// What the page needs of a printer: its resolution in dots per inch on
// each axis, the offset of its printable area from the paper's corner, the
// printable size (the paper less that offset on both sides, which "中间"
// centres on) and the size of the rectangle the printer really prints on,
// from the same corner: its right and bottom margins need not equal the
// left and top ones. All in device pixels.
struct TPrintArea {
    int32_t dpiX = 0;
    int32_t dpiY = 0;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    int32_t printableWidth = 0;
    int32_t printableHeight = 0;
    int32_t pageRectWidth = 0;
    int32_t pageRectHeight = 0;
};

// Where the page lies on the printable area ("打印位置").
enum TPrintPosition : int32_t {
    PrintTopLeft = 0, // "左上": at the printable area's corner
    PrintCentre = 1, // "中间"
};

// Bands of the page's rows as the printer job receives them.
constexpr int32_t kPrintBand = 256;

// The page composited (drafts and hidden layers left out, transparent
// parts white) and sent to the job in bands of 256 rows, wholly white
// bands not at all, scaled from the page's dpi to the printer's on each
// axis. At the page's own resolution on both axes the page is rendered
// band by band, so only one band of it is ever held; otherwise it is
// composited once and scaled into bands as wide as the page rectangle.
// Either way no band reaches past the page rectangle: each is cut at its
// edges, and what of the page lies outside them is not printed. A job of
// its own:
// false, no job started, while the engine is busy (the composite would come
// out blank) or when the area has no resolution or the job does not begin.
bool DocRenderToPrinter(IPrintJob& job, CMangaEngine& document, const TPrintArea& area, int32_t position);

// True when the page can be printed on the area now (the engine is not
// busy and both have a resolution).
bool CanRenderToPrinter(const CMangaEngine& document, const TPrintArea& area);
// The same page drawn on the current page of a job already begun, for a
// job of several pages.
void DocRenderPageToJob(IPrintJob& job, CMangaEngine& document, const TPrintArea& area, int32_t position);

// The page's top-left corner on the paper, in whatever pixels the paper,
// its unprintable margin and the page are given in (the printer's, or a
// preview's): "左上" at the printable area's corner, "中间" centred on the
// paper, which is the centre of the paper less the left and top margins on
// both sides. A page larger than the paper gets a corner off it.
void PlacePageOnPaper(int32_t paperWidth, int32_t paperHeight, int32_t marginX, int32_t marginY, int32_t pageWidth,
    int32_t pageHeight, int32_t position, int32_t& x, int32_t& y);

// The page's top-left corner on the printer, in device pixels from the
// printable area's corner, by the rule the print dialog's preview shows.
void PrintOrigin(const CMangaEngine& document, const TPrintArea& area, int32_t position, int32_t& x, int32_t& y);

} // namespace kiln
