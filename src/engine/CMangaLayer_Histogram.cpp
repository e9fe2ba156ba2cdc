#include "engine/CMangaLayer.h"

#include "engine/ChangeStamp.h"
#include "image/TileVisit.h"
#include "platform/Clock.h"

namespace kiln {

void CMangaLayer::UpdateHistogram()
{
    changed = false;
    histogramOwed = true;
    SettleHistogram();
}

void CMangaLayer::DeferHistogram()
{
    changed = false;
    histogramOwed = true;
}

void CMangaLayer::SettleHistogram() const
{
    if (!histogramOwed)
        return;
    histogramOwed = false;
    valueHistogram.fill(0);
    for (Histogram& h : channelHistograms)
        h.fill(0);
    // Every pixel of every allocated tile counts, absent tiles none: the
    // part of an edge tile beyond the layer adds to the zero bin of an 8-bit
    // layer (beyond a 32-bit layer it is transparent and adds nothing).
    if (kind == TLayerKind::Bits32) {
        ForEachStoredTile(pixels32, [&](int32_t, int32_t, const CImage32& tile) {
            CountHistogramChannels(channelHistograms[0], channelHistograms[1], channelHistograms[2], tile);
        });
        // The combined count adds each pixel's red, green and blue alike:
        // the sum of the three channels' counts, without a second pass.
        for (size_t v = 0; v < valueHistogram.size(); ++v)
            valueHistogram[v] = channelHistograms[0][v] + channelHistograms[1][v] + channelHistograms[2][v];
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
