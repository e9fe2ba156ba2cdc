/*
 * Runs the whole-selection commands, from clearing to reducing to a rectangle, through one path.
 * Each public function names a command; RunSelectCommand finds its table row, opens a frame,
 * records the whole mask and calls ChangeMask. There the mask is changed first, then the outline
 * and shape code are set from it, and the refresh comes last. ExactUsedRect is shared with other
 * commands that need the true bounds of a selection.
 */
#include "commands/EditSelect.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "commands/CEditFrame.h"
#include "engine/CAnts.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaSelect.h"
#include "engine/EditRefresh.h"
#include "filters/GaussianBlur.h"
#include "image/CImageTile.h"
#include "image/DilateMask8.h"
#include "image/ErodeMask8.h"
#include "image/TFillInfo8.h"
#include "image/TFilterScope.h"
#include "util/NRECT.h"
#include "util/TaskPool.h"

namespace kiln {

namespace {

// The values index kSelectCommands, so a new command needs its row at the same position.
enum class TSelectCommand : uint8_t { Clear, All, Inverse, Extend, Shrink, Gauss, ToRect };

// Caption, whether the command holds the busy flag, and the shape code it
// leaves (the to-rectangle of a selection without a set pixel clears it).
struct TSelectCommandRow {
    TSelectCommand command;
    const char* caption;
    bool busy;
    // Code 2 is the free-form shape that the layer flips refuse; with 1 or 3 they work on the
    // bounding rectangle. The Clear case leaves the code to s.Clear() and does not read this
    // field.
    uint8_t stateAfter;
};

constexpr TSelectCommandRow kSelectCommands[] = {
    { TSelectCommand::Clear, "Select (Clear)", false, 0 },
    { TSelectCommand::All, "Select (All)", false, 3 },
    { TSelectCommand::Inverse, "Select (Inverse)", false, 2 },
    { TSelectCommand::Extend, "Select (Extend)", true, 2 },
    { TSelectCommand::Shrink, "Select (Shrink)", true, 2 },
    { TSelectCommand::Gauss, "Select (Gauss)", true, 2 },
    { TSelectCommand::ToRect, "Select (to Rect)", true, 1 },
};
// Rows are looked up by command.
static_assert([] {
    // Evaluated at compile time: a row out of place stops the build instead of running the wrong
    // command.
    for (size_t i = 0; i < std::size(kSelectCommands); ++i)
        if (static_cast<size_t>(kSelectCommands[i].command) != i)
            return false;
    return true;
}());

// Any other shape: the outline from the mask, the code, the refresh of r.
void Reshaped(CMangaEngine& document, CMangaSelect& s, uint8_t state, const NRECT& r)
{
    // Traced from the mask, so the mask must already be in its final state.
    BuildSelectionOutline(s.ants, s.mask);
    s.state = state;
    EditRefreshSelectionRect(document, s, r.x, r.y, r.width, r.height);
}

// The mask, outline, shape code and refresh of each command, in that order.
void ChangeMask(
    const TSelectCommandRow& row, CMangaEngine& document, CMangaSelect& s, int32_t amount, ProgressCallback progress)
{
    CImageTile8& mask = s.mask;
    // Measured on the mask itself, so it is in mask pixels.
    const NRECT canvas(0, 0, mask.Width(), mask.Height());
    switch (row.command) {
    case TSelectCommand::Clear:
        s.Clear();
        EditRefreshSelectionCleared(document, s);
        return;
    case TSelectCommand::All:
        mask.Fill(255);
        // The outline of a full mask is known, so it is built from the rectangle rather than
        // traced.
        BuildRectOutline(s.ants, mask, 0, 0, canvas.width, canvas.height);
        s.state = row.stateAfter;
        EditRefreshSelectionFilled(document, s);
        return;
    case TSelectCommand::Inverse:
        // Unselected pixels become selected wherever they lie, hence the refresh of the whole
        // canvas.
        InvertMask8(mask);
        Reshaped(document, s, row.stateAfter, canvas);
        return;
    case TSelectCommand::Extend:
        // A stop leaves a mask the undo step restores; the refresh still runs.
        DilateMask8(mask, amount, progress);
        // The bounds are read after the dilation, so they take in tiles the growth has reached.
        Reshaped(document, s, row.stateAfter, mask.GetWholeTileBounds());
        return;
    case TSelectCommand::Shrink: {
        // Tiles the erosion released must be refreshed too.
        NRECT r = mask.GetWholeTileBounds();
        ErodeMask8(mask, amount, progress);
        r.Union(mask.GetWholeTileBounds());
        Reshaped(document, s, row.stateAfter, r);
        return;
    }
    case TSelectCommand::Gauss: {
        // The blur reads from this copy while it writes the mask; reading pixels already blurred
        // would spoil the result.
        CImageTile8 copy;
        copy.Resize(mask.Width(), mask.Height());
        copy.Assign(mask);
        CTaskPool pool;
        TFilterScope scope;
        scope.progress = progress;
        scope.area = canvas;
        scope.pool = &pool;
        GaussianBlur8(scope, copy, mask, { static_cast<double>(amount) });
        Reshaped(document, s, row.stateAfter, mask.GetWholeTileBounds());
        return;
    }
    case TSelectCommand::ToRect: {
        // Measured before FreeTiles empties the mask. Selected pixels reaching from (10, 20) to
        // (49, 29) give x 10, y 20, width 40 and height 10.
        const NRECT r = ExactUsedRect(mask);
        if (r.IsNull()) {
            // Nothing was selected, so nothing is: not a rectangle.
            s.Clear();
            EditRefreshSelectionCleared(document, s);
            return;
        }
        // Drops the old shape, so that only the filled rectangle remains, at full value
        // throughout.
        mask.FreeTiles();
        TFillInfo8 fill;
        fill.op = 1;
        fill.opacity = 255;
        fill.value = 255;
        mask.FillRect(fill, r.x, r.y, r.width, r.height);
        BuildRectOutline(s.ants, mask, r.x, r.y, r.width, r.height);
        s.state = row.stateAfter;
        EditRefreshSelectionRect(document, s, r.x, r.y, r.width, r.height);
        return;
    }
    }
}

void RunSelectCommand(TEditContext& context, TSelectCommand command, int32_t amount, ProgressCallback progress)
{
    const TSelectCommandRow& row = kSelectCommands[static_cast<int>(command)];
    // The table's busy flag becomes the frame's length here.
    CEditFrame frame(
        context, CEditFrame::Scope::Selection, row.busy ? CEditFrame::Length::Busy : CEditFrame::Length::Short);
    if (!frame)
        return;
    CMangaSelect& s = *frame.Selection();
    // The entire mask is recorded before any change, so one undo step restores it whichever
    // command ran and wherever it stopped.
    frame.RecordSelection(NRECT(0, 0, s.mask.Width(), s.mask.Height()), row.caption);
    ChangeMask(row, frame.Document(), s, amount, progress);
}

} // namespace

NRECT ExactUsedRect(const CImageTile8& mask)
{
    // GetUsedRect answers (0, 0, 1, 1) for tiles holding only zeros.
    const NRECT r = mask.GetUsedRect();
    // The same answer also fits a mask whose single set pixel is at (0, 0), so that pixel decides:
    // zero means empty and gives the null rectangle, anything else keeps the 1 by 1 result.
    if (r == NRECT(0, 0, 1, 1) && mask.GetPixel(0, 0) == 0)
        return NRECT();
    return r;
}

void EditSelectClear(TEditContext& context)
{
    RunSelectCommand(context, TSelectCommand::Clear, 0, nullptr);
}

void EditSelectAll(TEditContext& context)
{
    RunSelectCommand(context, TSelectCommand::All, 0, nullptr);
}

void EditSelectInverse(TEditContext& context)
{
    RunSelectCommand(context, TSelectCommand::Inverse, 0, nullptr);
}

void EditSelectExtend(TEditContext& context, int32_t n, ProgressCallback progress)
{
    RunSelectCommand(context, TSelectCommand::Extend, n, progress);
}

void EditSelectShrink(TEditContext& context, int32_t n, ProgressCallback progress)
{
    RunSelectCommand(context, TSelectCommand::Shrink, n, progress);
}

void EditSelectGauss(TEditContext& context, int32_t radius, ProgressCallback progress)
{
    // The whole-number radius reaches the blur as a double, by way of the shared amount parameter.
    RunSelectCommand(context, TSelectCommand::Gauss, radius, progress);
}

void EditSelectToRect(TEditContext& context, ProgressCallback progress)
{
    // The rectangle comes out in one step; there is nothing to report.
    (void)progress;
    RunSelectCommand(context, TSelectCommand::ToRect, 0, nullptr);
}

} // namespace kiln
