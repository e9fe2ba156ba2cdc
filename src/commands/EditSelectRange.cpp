#include "commands/EditSelectRange.h"

#include <algorithm>
#include <cstdlib>

#include "commands/CEditFrame.h"
#include "commands/TEditContext.h"
#include "engine/CAnts.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaSelect.h"
#include "engine/EditRefresh.h"
#include "image/CImageTile.h"
#include "platform/KeyState.h"
#include "toolstate/CMangaControl.h"
#include "util/Progress.h"

namespace kiln {

namespace {

// PixelDifference(a, b) < threshold as a bound on the plain sum of the
// four channel differences, which a row loop can compare directly: the
// distance is 0 for a sum of 0 and otherwise max(1, min(255, sum / 3)), so
// below threshold 1 only equal pixels lie, and below any other threshold
// (at most 255) exactly the sums under 3 x threshold.
int32_t SumLimit(int32_t threshold)
{
    if (threshold <= 0)
        return 0;
    return threshold == 1 ? 1 : 3 * std::min(threshold, 255);
}

// Pixel x of the mask row takes `value` where the page's colour is within
// the limit of the sample's; the rest of the row stays.
void MarkRow(uint8_t* mask, const uint32_t* page, int32_t width, uint32_t sample, int32_t limit, uint8_t value)
{
    const int32_t c0 = static_cast<int32_t>(sample & 255), c1 = static_cast<int32_t>((sample >> 8) & 255);
    const int32_t c2 = static_cast<int32_t>((sample >> 16) & 255), c3 = static_cast<int32_t>(sample >> 24);
    for (int32_t x = 0; x < width; ++x) {
        const uint32_t p = page[x];
        const int32_t sum = std::abs(static_cast<int32_t>(p & 255) - c0)
            + std::abs(static_cast<int32_t>((p >> 8) & 255) - c1) + std::abs(static_cast<int32_t>((p >> 16) & 255) - c2)
            + std::abs(static_cast<int32_t>(p >> 24) - c3);
        mask[x] = sum < limit ? value : mask[x];
    }
}

} // namespace

void EditMarkColorRange(TEditContext& context, int32_t x, int32_t y, ProgressCallback progress)
{
    CEditFrame frame(context, CEditFrame::Scope::Selection, CEditFrame::Length::Busy);
    if (!frame)
        return;
    CMangaEngine& document = frame.Document();
    CImageTile8& range = document.rangeMask;
    const int32_t width = document.width, height = document.height;
    if (range.Width() != width || range.Height() != height)
        range.Resize(width, height);
    if (NoListedKeyDown())
        range.FreeTiles();
    // Off the canvas there is no colour to compare with; the transparent
    // black the picker answers there would mark every empty pixel.
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    const int32_t limit = SumLimit(context.control ? context.control->rangeThreshold : 8);
    const uint32_t sample = document.PickCompositeColorOn(x, y, 0, false);
    uint8_t* row = range.RowBuffer();
    for (int32_t line = 0; line < height; ++line) {
        const uint32_t* page = document.GetCompositeRow(line, false);
        // Ctrl is read per row: letting it go mid-scan changes the next row.
        const uint8_t value = IsKeyDown(VK_CONTROL) ? 0 : 255;
        const bool hadTiles = range.ReadRow(row, 0, line, width);
        if (page && (hadTiles || value != 0)) {
            if (!hadTiles)
                std::fill(row, row + width, uint8_t(0));
            MarkRow(row, page, width, sample, limit, value);
            range.WriteRow(row, 0, line, width);
        }
        if (!ReportProgress(progress, line, height))
            break;
    }
    document.ClearOverlay();
}

void EditSelectRange(TEditContext& context)
{
    CEditFrame frame(context, CEditFrame::Scope::Selection);
    if (!frame)
        return;
    CMangaEngine& document = frame.Document();
    CMangaSelect& s = *frame.Selection();
    const int32_t width = s.mask.Width(), height = s.mask.Height();
    s.state = 2;
    frame.RecordSelection(NRECT(0, 0, width, height), "Select (Range)");
    CImageTile8& range = document.rangeMask;
    // A range never marked since the canvas changed size holds nothing for
    // this canvas; copying it would change the mask's size.
    if (range.Width() == width && range.Height() == height)
        s.mask.Assign(range);
    else
        s.mask.FreeTiles();
    BuildSelectionOutline(s.ants, s.mask);
    EditRefreshSelectionReplaced(document, s, 0, 0, width, height);
    range.FreeTiles();
}

} // namespace kiln
