#include "commands/EditSelectRange.h"

#include <algorithm>

#include "commands/CEditFrame.h"
#include "engine/CAnts.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaSelect.h"
#include "engine/EditRefresh.h"
#include "image/CImageTile.h"
#include "input/CKeySequence.h"
#include "input/CMangaControl.h"
#include "input/CMangaEvent.h"
#include "platform/KeyState.h"
#include "util/PixelTypes.h"
#include "util/Progress.h"

namespace kiln {

namespace {

// Row x of the mask takes `value` where the page's colour is closer than
// threshold to the sample's; the rest of the row stays.
void MarkRow(uint8_t* mask, const uint32_t* page, int32_t width, uint32_t sample, int32_t threshold, uint8_t value)
{
    for (int32_t x = 0; x < width; ++x) {
        const uint32_t p = page[x];
        mask[x] = PixelDifference(&sample, &p) < threshold ? value : mask[x];
    }
}

} // namespace

void EditMarkColorRange(CMangaEvent& event, int32_t x, int32_t y, ProgressCallback progress)
{
    CEditFrame frame(event, CEditFrame::Scope::Selection, CEditFrame::Length::Busy);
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
    const int32_t threshold = event.control ? event.control->rangeThreshold : 8;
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
            MarkRow(row, page, width, sample, threshold, value);
            range.WriteRow(row, 0, line, width);
        }
        if (!ReportProgress(progress, line, height))
            break;
    }
    document.ClearOverlay();
}

void EditSelectRange(CMangaEvent& event)
{
    CEditFrame frame(event, CEditFrame::Scope::Selection);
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
