// The classic display's canvas layout and the vector layers' display
// caches in both display modes.
#include "view/CMangaView.h"

#include "image/ImageClip.h"
#include "image/MipmapLevel.h"
#include "util/NRECT.h"
#include "util/SafeTrunc.h"

#include <algorithm>
#include <cmath>

namespace kiln {

namespace {

// Truncation goes toward zero, so callers that need the pixel at or below a negative value floor
// it first: -0.5 would otherwise land on 0 instead of -1.
int32_t Pixel(double v)
{
    return ClampedTrunc<int32_t>(v, -kMaxPixelCoord, kMaxPixelCoord);
}

} // namespace

// A layerIndex of -1 refreshes the caches of all layers. The classic path places the zoomed page
// in the target buffer, cuts it to the part that shows and sizes the canvas to that part.
void CMangaView::UpdateLayout(bool refreshVectors, bool forMargin, int layerIndex)
{
    if (IsDirectDisplay()) {
        if (refreshVectors)
            UpdateVectorCaches(forMargin, layerIndex);
        return;
    }
    const double z = m_info->Zoom();
    double ox = m_info->OffsetX(), oy = m_info->OffsetY();
    const bool margin = forMargin && UsesMarginBuffer();
    if (margin) {
        ox += kMarginSide;
        oy += kMarginSide;
    }
    int32_t cw = Pixel(std::floor(DocWidth() * z));
    int32_t ch = Pixel(std::floor(DocHeight() * z));
    // Below 100 % the zoomed size stays even, so the 2:1 reductions of the
    // mip levels tile it exactly.
    if (z < 1) {
        // A page 667 wide at 50 % gives 333, which becomes 332 here.
        cw -= cw & 1;
        ch -= ch & 1;
    }
    const int32_t x = Pixel(std::floor(ox)), y = Pixel(std::floor(oy));
    const CImage32& target = margin ? *m_marginBuffer : *m_windowBuffer;
    // A page starting at -120 puts the canvas at 0, one starting at 40 puts it at 40.
    m_canvasX = std::max(0, x);
    m_canvasY = std::max(0, y);
    m_layoutValid = true;
    TBltRect r { .sx = 0, .sy = 0, .w = cw, .h = ch, .dx = x, .dy = y };
    // When the clip fails, the canvas buffers keep their former size and the vector caches are
    // left alone, though the position above is already stored.
    if (!ClipBltRect(cw, ch, target.width, target.height, r))
        return;
    // This must precede the cache refresh, because VectorCacheJob reads the cache size from
    // m_canvasBuffer.
    m_canvasBuffer->Resize(r.w, r.h);
    m_clipBuffer->Resize(r.w, r.h);
    if (refreshVectors)
        UpdateVectorCaches(forMargin, layerIndex);
}

void CMangaView::UpdateVectorCaches(bool forMargin, int layerIndex)
{
    if (!m_document)
        return;
    const int count = m_document->LayerCount();
    for (int i = 0; i < count; ++i)
        if (layerIndex == -1 || layerIndex == i)
            UpdateVectorCache(i, forMargin);
}

void CMangaView::UpdateVectorCache(int layerIndex, bool forMargin)
{
    if (!m_document || layerIndex < 0 || layerIndex >= m_document->LayerCount())
        return;
    if (!m_document->PrepareVectorLayer(layerIndex))
        return;
    const TVectorCacheJob job = VectorCacheJob(forMargin);
    // One origin serves all layers: the job depends on the view and not on the layer, so each
    // layer of a pass stores the same pair.
    if (job.direct) {
        m_vectorOriginX = job.originX;
        m_vectorOriginY = job.originY;
    }
    m_document->RenderVectorCache(layerIndex, job);
}

// The origin is in buffer pixels for the classic display but in document pixels for the direct
// one.
TVectorCacheJob CMangaView::VectorCacheJob(bool forMargin) const
{
    TVectorCacheJob job;
    job.handleDisplay = handleDisplay;
    job.pointEdit = pointEdit;
    job.editedPoint = editedPoint;
    const double z = m_info->Zoom();
    if (!IsDirectDisplay()) {
        // Pixel for pixel with the canvas buffer.
        int32_t ax = Pixel(m_info->OffsetX()), ay = Pixel(m_info->OffsetY());
        if (forMargin && UsesMarginBuffer()) {
            ax += kMarginSide;
            ay += kMarginSide;
            job.fastAntialias = true;
        }
        const DPoint b = m_info->DocToBufferAt(ax, ay, 0, 0);
        job.cacheWidth = m_canvasBuffer->width;
        job.cacheHeight = m_canvasBuffer->height;
        job.originX = Pixel(b.x);
        job.originY = Pixel(b.y);
        job.offsetX = job.originX;
        job.offsetY = job.originY;
        job.scale = z;
        return job;
    }
    job.direct = true;
    job.fastAntialias = forMargin;
    double f = 1.0, r = z;
    MipmapLevelForScale(z, f, r);
    // Above 100 % the cache stays at document resolution and the renderer
    // scales it by a power of two and the residual.
    double s = f;
    if (z > 1) {
        // s becomes the first power of two not below the zoom, up to 64: zoom 3 gives s = 4 and r
        // = 0.75, zoom 100 gives s = 64 and r = 1.5625.
        s = 2;
        for (double limit = 2; limit <= 32 && z > limit; limit *= 2)
            s = limit * 2;
        r = z / s;
    }
    // Dividing by s turns the composite's size into document pixels: 1600 wide at s = 4 shows 400.
    const double cw = m_directComposite->width / s, ch = m_directComposite->height / s;
    const double ox = m_info->OffsetX() / r, oy = m_info->OffsetY() / r;
    const int32_t dw = DocWidth(), dh = DocHeight();
    int32_t x0 = Pixel(std::floor(dw / 2.0 - cw / 2 - ox / s));
    int32_t y0 = Pixel(std::floor(dh / 2.0 - ch / 2 - oy / s));
    // The far edge is taken before x0 is clamped. With x0 = -50 and cw = 400 it is 352; clamping
    // first would wrongly give 402.
    const int32_t x1 = std::min(Pixel(x0 + cw + 2), dw);
    const int32_t y1 = std::min(Pixel(y0 + ch + 2), dh);
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    // Scrolled past the page the near edge lies beyond the far one: the
    // cache then covers nothing rather than a negative size.
    NRECT rect(x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0));
    if (rect.width > 0 && rect.height > 0) {
        // At f = 0.25 one cache pixel covers four document pixels, so the rectangle is widened to
        // that grid.
        if (z < 1)
            rect.ExpandToGridSquare(Pixel(1 / f));
    } else {
        rect.width = rect.height = 0;
    }
    job.originX = rect.x;
    job.originY = rect.y;
    job.rectWidth = rect.width;
    job.rectHeight = rect.height;
    job.cacheWidth = Pixel(rect.width * f);
    job.cacheHeight = Pixel(rect.height * f);
    // This shift brings the rectangle's corner to the cache's own corner: x = 300 at f = 0.25
    // gives -75.
    job.offsetX = -rect.x * f;
    job.offsetY = -rect.y * f;
    job.scale = f;
    job.renderScale = s;
    job.residual = r;
    return job;
}

} // namespace kiln
