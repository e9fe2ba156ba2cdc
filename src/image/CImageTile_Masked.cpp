// Coverage painted through a selection mask, at each depth. The fills of
// the edit commands end here whenever a selection limits them.
#include "image/CImageTile.h"

#include "image/BltOp.h"
#include "image/CBltTable.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/ImageClip.h"
#include "image/RowOps.h"
#include "image/TBltInfo1.h"
#include "image/TBltInfo32.h"
#include "image/TBltInfo8.h"

namespace kiln {

// Source and selection must be the same size, because one rectangle at (sx, sy) is read from both.
// False means the sizes differ or clipping left nothing, and the dirty rectangle then stays
// cleared. True only means the rectangle was valid: every row may still have been skipped.
template <class Image, int32_t Size, class Bpp, class StoreBpp>
bool CImageTile<Image, Size, Bpp, StoreBpp>::BltMask8Selected(const BltInfo& info, int32_t dx, int32_t dy,
    const CImageTile8& source, int32_t sx, int32_t sy, int32_t w, int32_t h, const CImageTile8& selection)
{
    NRECT* dirty = GetBltDirtyRect();
    dirty->Clear();
    if (source.Width() != selection.Width() || source.Height() != selection.Height())
        return false;
    if constexpr (kIs8) {
        // One row buffer per image: an 8-bit destination that is also one
        // of the masks would overwrite the row it reads.
        if (static_cast<const void*>(this) == &source || static_cast<const void*>(this) == &selection) {
            // The copy is a different object from both masks, so the nested call does not come
            // back here. It paints into the copy while the masks keep their old pixels, and the
            // swap then brings the result in.
            CImageTile copy;
            copy.Assign(*this);
            const bool done = copy.BltMask8Selected(info, dx, dy, source, sx, sy, w, h, selection);
            Swap(copy);
            return done;
        }
    }
    // The rectangle is clipped in place against both images, so everything below uses r and not
    // the parameters.
    TBltRect r { sx, sy, w, h, dx, dy };
    if (!ClipBltRect(source.Width(), source.Height(), m_width, m_height, r))
        return false;
    const bool skipEmpty = BltOpSkipsEmptySource(info.op);
    uint8_t* cover = source.RowBuffer();
    uint8_t* mask = selection.RowBuffer();
    RowCell* own = m_row.get();
    for (int32_t i = 0; i < r.h; ++i) {
        const int32_t sr = r.sy + i, y = r.dy + i;
        // A row without selection tiles has zero mask throughout. Skipping it saves the work and
        // keeps it from growing the dirty rectangle.
        if (!selection.RowHasTiles(r.sx, sr, r.w))
            continue;
        if (skipEmpty && !source.RowHasTiles(r.sx, sr, r.w))
            continue;
        source.ReadRow(cover, r.sx, sr, r.w);
        selection.ReadRow(mask, r.sx, sr, r.w);
        // The destination is read first because WriteRow stores the whole span back, including
        // pixels the mask leaves unchanged.
        ReadRow(own, r.dx, y, r.w);
        if constexpr (kIs32)
            BltSpanMasked8To32(&info, cover, r.sx, own, r.dx, r.w, mask);
        else if constexpr (kIs8)
            BltSpanMasked8(&info, cover, r.sx, own, r.dx, r.w, mask);
        else
            BltSpanMasked8To1(&info, cover, r.sx, own, r.dx, r.w, mask);
        WriteRow(own, r.dx, y, r.w);
        // The right-hand point is one past the last column: dx 10 and width 20 add 10 and 30.
        dirty->AddPoint(r.dx, y);
        dirty->AddPoint(r.dx + r.w, y);
    }
    return true;
}

template bool CImageTile32::BltMask8Selected(
    const TBltInfo32&, int32_t, int32_t, const CImageTile8&, int32_t, int32_t, int32_t, int32_t, const CImageTile8&);
template bool CImageTile8::BltMask8Selected(
    const TBltInfo8&, int32_t, int32_t, const CImageTile8&, int32_t, int32_t, int32_t, int32_t, const CImageTile8&);
template bool CImageTile1::BltMask8Selected(
    const TBltInfo1&, int32_t, int32_t, const CImageTile8&, int32_t, int32_t, int32_t, int32_t, const CImageTile8&);

} // namespace kiln
