#include "engine/CMangaLayer.h"

#include "engine/ChangeStamp.h"
#include "image/TileVisit.h"
#include "platform/Clock.h"

namespace kiln {

void CMangaLayer::UpdateHistogram()
{
    changed = false;
    valueHistogram.fill(0);
    for (Histogram& h : channelHistograms)
        h.fill(0);
    // Every pixel of every allocated tile counts, absent tiles none: the
    // part of an edge tile beyond the layer adds to the zero bin of an 8-bit
    // layer (beyond a 32-bit layer it is transparent and adds nothing).
    if (kind == TLayerKind::Bits32) {
        ForEachStoredTile(pixels32, [&](int32_t, int32_t, const CImage32& tile) {
            CountHistogramRGB(valueHistogram, tile);
            CountHistogramChannels(channelHistograms[0], channelHistograms[1], channelHistograms[2], tile);
        });
    } else if (kind == TLayerKind::Bits8) {
        ForEachStoredTile(
            pixels8, [&](int32_t, int32_t, const CImage8& tile) { CountHistogram8(valueHistogram, tile); });
    }
}

bool CMangaLayer::IsHistogramDue() const
{
    return IsChangeDue(changed, changeTime);
}

void CMangaLayer::MarkChanged()
{
    changed = true;
    changeTime = GetTickMs();
}

} // namespace kiln
