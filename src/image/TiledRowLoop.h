#pragma once
// The row loop shared by every blit that reads a tiled image. Included only
// by the blit sources.
#include <cstdint>

#include "image/BltOp.h"
#include "image/CBltTable.h"
#include "image/ImageClip.h"
#include "util/NRECT.h"

namespace kiln::tile_detail {

// Clips r against the source and a dstW x dstH destination, then for each
// destination row gathers the source row's span into the source's row
// buffer and hands it to row(buffer, y, clipped r). Only the span's cells
// are read (the bytes holding it, for 1 bit): a small refresh reads a few
// pixels of each layer row, not the whole tile rows it touches, and the
// rest of the buffer holds whatever an earlier row left there. Rows without source tiles are
// skipped when the op allows it. A tracking loop clears the blit dirty
// rectangle first, also when nothing is left after clipping, and grows it
// by (dx, y) and (dx + w + 1, y) for every row it hands on.
template <class Source, class Row>
bool RunTiledRows(const Source& source, int32_t dstW, int32_t dstH, TBltRect r, BltOp op, bool track, Row row)
{
    NRECT* dirty = GetBltDirtyRect();
    if (track)
        dirty->Clear();
    if (!ClipBltRect(source.Width(), source.Height(), dstW, dstH, r))
        return false;
    const bool skipEmpty = BltOpSkipsEmptySource(op);
    auto* buffer = source.RowBuffer();
    for (int32_t i = 0; i < r.h; ++i) {
        const int32_t y = r.dy + i, sr = r.sy + i;
        if (skipEmpty && !source.RowHasTiles(r.sx, sr, r.w))
            continue;
        source.ReadSpan(buffer, r.sx, sr, r.w);
        row(buffer, y, r);
        if (track) {
            dirty->AddPoint(r.dx, y);
            dirty->AddPoint(r.dx + r.w + 1, y);
        }
    }
    return true;
}

} // namespace kiln::tile_detail
