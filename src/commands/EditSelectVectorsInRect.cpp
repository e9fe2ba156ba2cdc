/*
 * Flags the vector objects a screen box touches, in one pass over their cached outline vertices
 * that also tracks the vertex closest to the box centre. The refusals, including the visibility
 * test of mode 0, come before the first change, so a refused call leaves the selection as it was.
 * The current object is settled last, because that choice depends on how many flags remain.
 */
#include "commands/EditSelectVectorsInRect.h"

#include "commands/CEditFrame.h"
#include "commands/TEditContext.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaVector.h"
#include "image/SelectAt.h"
#include "util/SafeTrunc.h"
#include "util/SmallMath.h"
#include "view/CMangaView.h"
#include "view/CMangaViewInfo.h"

namespace kiln {

namespace {

// Starting value of the nearest search: a vertex this far away or farther is not taken, and index
// 0 then stands.
constexpr double kFarAway = 999999.0;

bool AnyVisible(const class_array2<CMangaVector, CMangaLayer::kMaxVectors>& list)
{
    for (int32_t i = 0; i < list.objects.GetCount(); ++i)
        if (list.objects.Get(i)->prop.visible)
            return true;
    return false;
}

} // namespace

void EditSelectVectorsInRect(TEditContext& context, int32_t x, int32_t y, int32_t w, int32_t h, int mode)
{
    const CEditFrame frame(context, CEditFrame::Scope::AnyLayer);
    if (!frame || !context.view)
        return;
    // In 64 bits: a box from the far corner of a huge window must not wrap.
    int64_t left = x;
    int64_t top = y;
    int64_t width = w;
    int64_t height = h;
    // A box with x 100 and w -30 becomes left 70, width 30.
    if (width < 0) {
        left += width;
        width = -width;
    }
    if (height < 0) {
        top += height;
        height = -height;
    }
    CMangaLayer& layer = *frame.Layer();
    auto& list = layer.vectors;
    if (!layer.IsVector() || list.objects.GetCount() == 0)
        return;
    if (mode == 0) {
        if (!AnyVisible(list))
            return;
        list.ClearSelection();
    }
    // Modes 0 and 1 both pass true; they differ only in the clearing above.
    const bool set = mode != 2;
    const double cx = static_cast<double>(left + width / 2);
    const double cy = static_cast<double>(top + height / 2);
    const CMangaViewInfo& info = context.view->Info();
    double best = kFarAway;
    int32_t nearest = 0;
    for (int32_t i = 0; i < list.objects.GetCount(); ++i) {
        for (const CVector2<double>& vertex : list.objects.Get(i)->outlineCache.points) {
            const DPoint s = info.DocToScreenUnrotated(vertex.x, vertex.y);
            const double d = SafeSqrt((s.x - cx) * (s.x - cx) + (s.y - cy) * (s.y - cy));
            // The strict comparison keeps the earlier object on a tie.
            if (d < best) {
                best = d;
                nearest = i;
            }
            const int64_t px = TruncCoord(s.x);
            const int64_t py = TruncCoord(s.y);
            // Left 70 and width 30 take pixels 70 to 99; a box of zero width or height holds no
            // vertex.
            if (px >= left && px < left + width && py >= top && py < top + height) {
                SetSelectFlagAt(list, i, set);
                break;
            }
        }
    }
    // Toggling off the only chosen object leaves nothing chosen: the nearest
    // is chosen then, not the object that was current.
    if (list.CountSelected() == 0)
        list.SetActive(nearest);
    else
        list.UpdateCurrent();
}

} // namespace kiln
