#include "commands/DocRasterize.h"

#include "commands/DocCanvasSize.h"

#include "commands/CAntsPause.h"
#include "commands/EditSelect.h"
#include "commands/TEditContext.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaUndo.h"
#include "engine/PageExchange.h"
#include "image/CImageTile.h"
#include "image/TBltInfo32.h"
#include "image/TBltInfo8.h"
#include "platform/Cursor.h"
#include "util/FirstRefusal.h"
#include "util/Progress.h"

namespace kiln {

namespace {

// The page's visible layers into result: the whole canvas, or the rows of
// rect composited on a canvas-sized image and rect cut out of it and faded
// by the mask. result is replaced only when the composite ran.
template <class Tile, class Render, class Fade>
bool RenderVisible(CMangaEngine& doc, const NRECT& rect, bool masked, Tile& result, Render render, Fade fade)
{
    Tile page;
    page.Resize(doc.width, doc.height);
    if (!render(page, rect.y, rect.height))
        return false;
    if (!masked) {
        result.Swap(page);
        return true;
    }
    Tile cut;
    cut.Resize(rect.width, rect.height);
    cut.Blt({}, 0, 0, page, rect.x, rect.y, rect.width, rect.height);
    fade(cut);
    result.Swap(cut);
    return true;
}

} // namespace

int32_t DocRasterizeVisible(
    CMangaEngine& document, IRasterizeOptionDialog& dialog, CImageTile32& image32, CImageTile8& image8, int32_t& dpi)
{
    dpi = document.GetDPI();
    TRasterizeRequest request;
    request.depth = document.GetExportDepth();
    request.halftoneEnabled = document.HasHalftoneLayer();
    request.colourEnabled = document.HasColoredMonoLayer();
    if (!dialog.Execute(request))
        return -1;

    // A selection that has tiles but no selected pixel would crop the page
    // to nothing; it counts as a failure, as a busy page does.
    const CMangaSelect* selection = document.GetActiveSelection();
    const bool masked = selection && selection->mask.HasAnyTile();
    const NRECT rect = masked ? ExactUsedRect(selection->mask) : NRECT(0, 0, document.width, document.height);
    if (rect.IsNull())
        return -1;

    // A picture that memory refused a tile would have a hole: it is no
    // picture at all.
    const CFirstRefusalScope refusals;
    const ProgressBracket bracket(false);
    const ProgressCallback progress = GetProgressCallback();
    TCompositeOption option;
    option.background = 0;
    option.monoLayerColors = request.forceMonoColours;
    option.ignoreHalftone = request.ignoreHalftone;
    if (request.depth == 8) {
        const bool done = RenderVisible(
            document, rect, masked, image8,
            [&](CImageTile8& page, int32_t first, int32_t count) {
                return document.RenderCombinedTiles8(page, option, first, count, progress);
            },
            [&](CImageTile8& cut) {
                TBltInfo8 fade;
                fade.op = BltOp::SubtractInverse;
                cut.BltTrackAll(fade, -rect.x, -rect.y, selection->mask);
            });
        return done && !BufferRefusedInScope() ? 8 : -1;
    }
    const bool done = RenderVisible(
        document, rect, masked, image32,
        [&](CImageTile32& page, int32_t first, int32_t count) {
            return document.RenderCombinedTiles32(page, option, first, count, progress);
        },
        [&](CImageTile32& cut) {
            TBltInfo32 fade;
            fade.op = BltOp::EraseInverse;
            cut.BltTile8All(fade, -rect.x, -rect.y, selection->mask);
        });
    return done && !BufferRefusedInScope() ? 32 : -1;
}

bool DocCombineLayers(TEditContext& context, IRasterizeOptionDialog& dialog)
{
    CMangaEngine* document = context.Engine();
    if (!document || !context.undo)
        return false;
    // A picture or a page memory cannot hold whole leaves the layers as
    // they were.
    const CFirstRefusalScope refusal;
    CImageTile32 image32;
    CImageTile8 image8;
    int32_t dpi = 0;
    int32_t depth = -1;
    if (!RunRefusable([&] { depth = DocRasterizeVisible(*document, dialog, image32, image8, dpi); }) || depth < 0)
        return false;
    const WaitCursorScope wait;
    const CAntsPause ants(document->system);
    return RunWholePageEdit(
        context, [&](CMangaUndo& undo) { undo.PushDocument(*document, "Combine Layers"); },
        [&] { return depth == 32 ? document->CombineInto(image32) : document->CombineInto(image8); });
}

} // namespace kiln
