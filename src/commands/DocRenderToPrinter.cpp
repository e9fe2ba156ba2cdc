#include "commands/DocRenderToPrinter.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaSystem.h"
#include "engine/TCompositeOption.h"
#include "image/BltTileScaled.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "image/TBltInfo32.h"
#include "platform/PrintJob.h"
#include "util/Progress.h"
#include "util/SafeTrunc.h"

#include <algorithm>
#include <climits>

namespace kiln {

namespace {

constexpr uint32_t kPaper = 0xFFFFFFFF;

// A band sent: the progress window counts them, with no end known.
void ReportBand(ProgressCallback progress, int32_t band)
{
    uint32_t now = 0;
    if (!progress || !ProgressDue(now))
        return;
    TProgressInfo info;
    info.kind = 2;
    info.tick = band;
    progress(info);
}

double Scale(int32_t printerDpi, int32_t documentDpi)
{
    return static_cast<double>(printerDpi) / documentDpi;
}

// The page rendered band by band at the printer's own resolution. Only the
// page as placed on the page rectangle is sent: each band is cut at that
// rectangle's edges (a page off its side or larger than it loses what lies
// outside), and bands wholly outside it are not rendered.
void PrintBands(
    IPrintJob& job, CMangaEngine& document, const TPrintArea& area, int32_t x0, int32_t y0, ProgressCallback progress)
{
    const int64_t left = std::max<int64_t>(0, x0);
    const int64_t right = std::min<int64_t>(area.pageRectWidth, int64_t { x0 } + document.width);
    const int64_t top = std::max<int64_t>(0, y0);
    const int64_t bottom = std::min<int64_t>(area.pageRectHeight, int64_t { y0 } + document.height);
    if (right <= left || bottom <= top)
        return;
    TCompositeOption option;
    option.background = kPaper;
    CImageTile32 band;
    CImage32 view;
    const auto first = static_cast<int32_t>((top - y0) / kPrintBand);
    const auto last = static_cast<int32_t>((bottom - 1 - y0) / kPrintBand);
    for (int32_t n = first; n <= last && document.RenderBand(band, n, option); ++n) {
        const int64_t bandTop = int64_t { y0 } + int64_t { n } * kPrintBand;
        const int64_t rowsFrom = std::max(top, bandTop);
        const int64_t rowsTo = std::min(bottom, bandTop + kPrintBand);
        if (!view.Resize(static_cast<int32_t>(right - left), static_cast<int32_t>(rowsTo - rowsFrom)))
            return;
        // Rows of the band without tiles are paper; the copy skips them.
        view.Fill(kPaper);
        const TBltInfo32 copy;
        view.BltTile32All(&copy, static_cast<int32_t>(x0 - left), static_cast<int32_t>(bandTop - rowsFrom), band);
        if (view.IsUniformValue(kPaper))
            continue;
        job.DrawBand(static_cast<int32_t>(left), static_cast<int32_t>(rowsFrom), view.Data(), view.width, view.height);
        ReportBand(progress, n);
    }
}

// The page composited once, then scaled into bands as wide as the page
// rectangle, the last one cut at its bottom edge.
void PrintScaled(
    IPrintJob& job, CMangaEngine& document, const TPrintArea& area, int32_t x0, int32_t y0, ProgressCallback progress)
{
    if (area.pageRectWidth < 1 || area.pageRectHeight < 1)
        return;
    TCompositeOption option;
    option.background = 0;
    CImageTile32 composite;
    composite.Resize(document.width, document.height);
    if (!document.RenderCombinedTiles32(composite, option, 0, document.height, progress))
        return;
    CImage32 view;
    const double w = document.width * Scale(area.dpiX, document.GetDPI());
    const double h = document.height * Scale(area.dpiY, document.GetDPI());
    for (int32_t n = 0; int64_t { n } * kPrintBand < area.pageRectHeight; ++n) {
        if (!view.Resize(area.pageRectWidth, std::min(kPrintBand, area.pageRectHeight - n * kPrintBand)))
            return;
        view.Fill(kPaper);
        // The normal blend keeps the paper white under transparent parts.
        TBltInfo32 blit;
        blit.op = BltOp::Normal;
        const double top = static_cast<double>(y0) - static_cast<double>(n) * kPrintBand;
        BltTileScaled32(blit, view, x0, top, w, h, composite, 0, 0, document.width, document.height);
        if (view.IsUniformValue(kPaper))
            continue;
        job.DrawBand(0, n * kPrintBand, view.Data(), view.width, view.height);
        ReportBand(progress, n);
    }
}

} // namespace

void PlacePageOnPaper(int32_t paperWidth, int32_t paperHeight, int32_t marginX, int32_t marginY, int32_t pageWidth,
    int32_t pageHeight, int32_t position, int32_t& x, int32_t& y)
{
    if (position != PrintCentre) {
        x = marginX;
        y = marginY;
        return;
    }
    x = ClampedTrunc<int32_t>(static_cast<double>(paperWidth / 2) - pageWidth / 2, INT32_MIN, INT32_MAX);
    y = ClampedTrunc<int32_t>(static_cast<double>(paperHeight / 2) - pageHeight / 2, INT32_MIN, INT32_MAX);
}

void PrintOrigin(const CMangaEngine& document, const TPrintArea& area, int32_t position, int32_t& x, int32_t& y)
{
    const int32_t dpi = document.GetDPI();
    const int32_t pw = ClampedTrunc<int32_t>(document.width * Scale(area.dpiX, dpi), INT32_MIN, INT32_MAX);
    const int32_t ph = ClampedTrunc<int32_t>(document.height * Scale(area.dpiY, dpi), INT32_MIN, INT32_MAX);
    // The job draws from the printable area's corner: the paper around it
    // is the printable size and a margin on each side.
    const auto paper = [](int32_t printable, int32_t margin) {
        return ClampedTrunc<int32_t>(static_cast<double>(printable) + 2.0 * margin, INT32_MIN, INT32_MAX);
    };
    PlacePageOnPaper(paper(area.printableWidth, area.offsetX), paper(area.printableHeight, area.offsetY), area.offsetX,
        area.offsetY, pw, ph, position, x, y);
    x = ClampedTrunc<int32_t>(static_cast<double>(x) - area.offsetX, INT32_MIN, INT32_MAX);
    y = ClampedTrunc<int32_t>(static_cast<double>(y) - area.offsetY, INT32_MIN, INT32_MAX);
}

bool CanRenderToPrinter(const CMangaEngine& document, const TPrintArea& area)
{
    return !IsEngineBusy(document.system) && area.dpiX > 0 && area.dpiY > 0 && document.GetDPI() > 0;
}

void DocRenderPageToJob(IPrintJob& job, CMangaEngine& document, const TPrintArea& area, int32_t position)
{
    if (!CanRenderToPrinter(document, area))
        return;
    int32_t x0 = 0, y0 = 0;
    PrintOrigin(document, area, position, x0, y0);
    const ProgressBracket bracket(false);
    // Rendering band by band needs the page's resolution on both axes: a
    // printer with other vertical dots would otherwise stretch the page.
    if (area.dpiX == document.GetDPI() && area.dpiY == document.GetDPI())
        PrintBands(job, document, area, x0, y0, GetProgressCallback());
    else
        PrintScaled(job, document, area, x0, y0, GetProgressCallback());
}

bool DocRenderToPrinter(IPrintJob& job, CMangaEngine& document, const TPrintArea& area, int32_t position)
{
    if (!CanRenderToPrinter(document, area) || !job.Begin())
        return false;
    DocRenderPageToJob(job, document, area, position);
    job.End();
    return true;
}

} // namespace kiln
