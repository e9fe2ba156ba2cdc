// The six operations that rewrite the active layer's pixels in place: the
// depth conversions, applying a halftone screen for good, filling with
// white and extracting line art. Pixels move a whole row at a time through
// the tiled images' row buffers, so rows without tiles cost nothing and the
// inner loops are plain loops over contiguous rows.
#include "engine/CMangaEngine.h"

#include <memory>

#include "engine/CMangaLayer.h"
#include "image/PixelKernels.h"
#include "util/PixelTypes.h"
#include "util/Progress.h"

namespace kiln {

namespace {

constexpr uint32_t kOpaqueWhite = 0xffffffffu;
constexpr uint32_t kOpaqueBlack = 0xff000000u;
// CImage32::Operate kinds.
constexpr int kFlattenOntoColour = 4;
constexpr int kRecolourByDarkness = 5;

// The common frame: the document is busy while the layer is rewritten; then
// the pre-edit snapshot, the mipmap levels of the (possibly new) kind and
// every cache follow the new pixels.
template <class Work> void RewriteActiveLayer(CMangaEngine& doc, CMangaLayer& layer, Work work)
{
    // The owed thumbnail is drawn from the levels of the kind left.
    layer.SettleThumbnail();
    doc.busy = true;
    work();
    doc.SnapshotActiveLayer();
    layer.ResizeMipmap();
    layer.UpdateAllCaches();
    doc.busy = false;
}

// Visits the rows of source that hold tiles, top to bottom, reporting each
// row done as a percentage. row(y) receives the row in source's buffer.
template <class Tiled, class Row> void ForEachRow(const Tiled& source, ProgressCallback progress, Row row)
{
    const int32_t w = source.Width(), h = source.Height();
    auto* buffer = source.RowBuffer();
    for (int32_t y = 0; y < h; ++y) {
        if (source.ReadRow(buffer, 0, y, w))
            row(buffer, y);
        ReportProgress(progress, y + 1, h);
    }
}

// Flags (0 or 1) for a row of count pixels, padded with zeros to whole
// bytes so the packing needs no tail.
std::unique_ptr<uint8_t[]> MakeFlagRow(int32_t count)
{
    return std::make_unique<uint8_t[]>(static_cast<size_t>(count + 7) / 8 * 8);
}

// Packs the flags of count pixels into bits, least significant first.
void PackBits(const uint8_t* flags, int32_t count, uint8_t* bits)
{
    for (int32_t b = 0; b < (count + 7) / 8; ++b) {
        const uint8_t* f = flags + 8 * b;
        bits[b] = static_cast<uint8_t>(
            f[0] | f[1] << 1 | f[2] << 2 | f[3] << 3 | f[4] << 4 | f[5] << 5 | f[6] << 6 | f[7] << 7);
    }
}

// Layer pixels of the kind being left: its tiles and levels go, and an 8-bit
// layer's halftone preview with them, since only 8-bit layers show one
// (going to 1 bit, pixels1 already holds the new pixels).
void DropSourcePixels(CMangaLayer& layer, TLayerKind from)
{
    const bool toBits1 = layer.kind == TLayerKind::Bits1;
    switch (from) {
    case TLayerKind::Bits32:
        layer.pixels32.FreeTiles();
        layer.mipmap32.Clear();
        break;
    case TLayerKind::Bits8:
        layer.pixels8.FreeTiles();
        layer.mipmap8.Clear();
        if (!toBits1) {
            layer.pixels1.FreeTiles();
            layer.mipmap1.Clear();
        }
        break;
    case TLayerKind::Bits1:
        layer.pixels1.FreeTiles();
        layer.mipmap1.Clear();
        break;
    case TLayerKind::Vector:
        break;
    }
}

bool IsRaster(const CMangaLayer* layer)
{
    return layer && !layer->IsVector();
}

} // namespace

void CMangaEngine::ConvertTo1bpp(ProgressCallback progress)
{
    CMangaLayer* layer = GetActiveLayer();
    if (!IsRaster(layer) || layer->kind == TLayerKind::Bits1)
        return;
    RewriteActiveLayer(*this, *layer, [&] {
        const TLayerKind from = layer->kind;
        CImageTile1& target = layer->pixels1;
        // One flag per pixel, then packed: the flag loops vectorise.
        std::unique_ptr<uint8_t[]> flags;
        auto store = [&](int32_t y, int32_t w) {
            PackBits(flags.get(), w, target.RowBuffer());
            target.WriteRow(target.RowBuffer(), 0, y, w);
        };
        if (from == TLayerKind::Bits8) {
            const CImageTile8& source = layer->pixels8;
            const int32_t w = source.Width();
            // The preview of a screened layer lives in pixels1 too; the
            // resize drops it before the bits are written.
            target.Resize(w, source.Height());
            layer->kind = TLayerKind::Bits1;
            flags = MakeFlagRow(w);
            const bool screened = layer->prop.halftoneType != 0;
            ForEachRow(source, progress, [&](const uint8_t* v, int32_t y) {
                if (screened) {
                    for (int32_t x = 0; x < w; ++x)
                        flags[x] = static_cast<uint8_t>(v[x] != 0 && layer->halftone.TestPixel(x, y, v[x]) != 0);
                } else {
                    for (int32_t x = 0; x < w; ++x)
                        flags[x] = static_cast<uint8_t>(v[x] >= 128);
                }
                store(y, w);
            });
        } else {
            const CImageTile32& source = layer->pixels32;
            const int32_t w = source.Width();
            target.Resize(w, source.Height());
            layer->kind = TLayerKind::Bits1;
            flags = MakeFlagRow(w);
            ForEachRow(source, progress, [&](const uint32_t* p, int32_t y) {
                for (int32_t x = 0; x < w; ++x) {
                    uint32_t onWhite = kOpaqueWhite;
                    if (p[x] >> 24)
                        BlendOver(&onWhite, &p[x], 255);
                    flags[x] = static_cast<uint8_t>(PixelLuminance(&onWhite) < 128);
                }
                store(y, w);
            });
        }
        DropSourcePixels(*layer, from);
    });
}

void CMangaEngine::ConvertTo8bpp(bool colourToGrey, ProgressCallback progress)
{
    CMangaLayer* layer = GetActiveLayer();
    if (!IsRaster(layer) || layer->kind == TLayerKind::Bits8)
        return;
    RewriteActiveLayer(*this, *layer, [&] {
        const TLayerKind from = layer->kind;
        CImageTile8& target = layer->pixels8;
        uint8_t* out = nullptr;
        if (from == TLayerKind::Bits1) {
            const CImageTile1& source = layer->pixels1;
            const int32_t w = source.Width();
            target.Resize(w, source.Height());
            out = target.RowBuffer();
            layer->kind = TLayerKind::Bits8;
            // The grey level keeps the darkness of the old colour.
            uint8_t ink = 255;
            if (colourToGrey) {
                ink = static_cast<uint8_t>(255 - PixelLuminance(&layer->prop.color));
                layer->prop.color = kOpaqueBlack;
            }
            ForEachRow(source, progress, [&](const uint8_t* bits, int32_t y) {
                for (int32_t x = 0; x < w; ++x)
                    out[x] = static_cast<uint8_t>(ink & -((bits[x >> 3] >> (x & 7)) & 1));
                target.WriteRow(out, 0, y, w);
            });
        } else {
            const CImageTile32& source = layer->pixels32;
            const int32_t w = source.Width();
            target.Resize(w, source.Height());
            out = target.RowBuffer();
            layer->kind = TLayerKind::Bits8;
            // The ink a x (255 - luminance) / 255 is the darkness mixed into
            // an empty pixel by the pixel's alpha.
            ForEachRow(source, progress, [&](const uint32_t* p, int32_t y) {
                for (int32_t x = 0; x < w; ++x)
                    out[x]
                        = static_cast<uint8_t>((p[x] >> 24) * static_cast<uint32_t>(255 - PixelLuminance(&p[x])) / 255);
                target.WriteRow(out, 0, y, w);
            });
        }
        DropSourcePixels(*layer, from);
    });
}

void CMangaEngine::ConvertTo32bpp(ProgressCallback progress)
{
    CMangaLayer* layer = GetActiveLayer();
    if (!IsRaster(layer) || layer->kind == TLayerKind::Bits32)
        return;
    RewriteActiveLayer(*this, *layer, [&] {
        const TLayerKind from = layer->kind;
        const uint32_t colour = layer->prop.color;
        CImageTile32& target = layer->pixels32;
        if (from == TLayerKind::Bits1) {
            const CImageTile1& source = layer->pixels1;
            const int32_t w = source.Width();
            target.Resize(w, source.Height());
            uint32_t* out = target.RowBuffer();
            layer->kind = TLayerKind::Bits32;
            ForEachRow(source, progress, [&](const uint8_t* bits, int32_t y) {
                for (int32_t x = 0; x < w; ++x)
                    out[x] = colour & -static_cast<uint32_t>((bits[x >> 3] >> (x & 7)) & 1);
                target.WriteRow(out, 0, y, w);
            });
        } else {
            const CImageTile8& source = layer->pixels8;
            const int32_t w = source.Width();
            target.Resize(w, source.Height());
            uint32_t* out = target.RowBuffer();
            layer->kind = TLayerKind::Bits32;
            // The colour painted over a clear pixel with extra alpha v keeps
            // its colour and takes alpha v x (colour alpha) / 255.
            const uint32_t rgb = colour & 0x00ffffffu, alpha = colour >> 24;
            ForEachRow(source, progress, [&](const uint8_t* v, int32_t y) {
                for (int32_t x = 0; x < w; ++x)
                    out[x] = v[x] ? rgb | (v[x] * alpha / 255) << 24 : 0;
                target.WriteRow(out, 0, y, w);
            });
        }
        DropSourcePixels(*layer, from);
    });
}

void CMangaEngine::ApplyHalftone(ProgressCallback progress)
{
    CMangaLayer* layer = GetActiveLayer();
    // Without a screen the layer has no dot pattern to keep: applying one
    // would only threshold its greys.
    if (!layer || layer->kind != TLayerKind::Bits8 || layer->prop.halftoneType == 0)
        return;
    RewriteActiveLayer(*this, *layer, [&] {
        CImageTile8& pixels = layer->pixels8;
        const int32_t w = pixels.Width();
        ForEachRow(pixels, progress, [&](uint8_t* v, int32_t y) {
            for (int32_t x = 0; x < w; ++x) {
                if (v[x])
                    v[x] = layer->halftone.TestPixel(x, y, v[x]) ? 255 : 0;
            }
            pixels.WriteRow(v, 0, y, w);
        });
        layer->SetHalftone(0, layer->prop.halftoneLine, true);
    });
}

namespace {

// Every tile of the grid, created when absent, rewritten by Operate.
void OperateEveryTile(CImageTile32& pixels, int kind, uint32_t value, ProgressCallback progress)
{
    const int32_t across = pixels.TilesAcross(), down = pixels.TilesDown();
    for (int32_t r = 0; r < down; ++r) {
        for (int32_t c = 0; c < across; ++c) {
            if (CImage32* tile = pixels.GetTile(c, r))
                tile->Operate(kind, value);
        }
        ReportProgressCount(progress, r + 1, down);
    }
}

} // namespace

void CMangaEngine::FillTransparentWhite(ProgressCallback progress)
{
    CMangaLayer* layer = GetActiveLayer();
    if (!layer || layer->kind != TLayerKind::Bits32)
        return;
    RewriteActiveLayer(
        *this, *layer, [&] { OperateEveryTile(layer->pixels32, kFlattenOntoColour, kOpaqueWhite, progress); });
}

void CMangaEngine::ExtractLineArt(uint32_t colour, ProgressCallback progress)
{
    CMangaLayer* layer = GetActiveLayer();
    if (!layer || layer->kind != TLayerKind::Bits32)
        return;
    RewriteActiveLayer(
        *this, *layer, [&] { OperateEveryTile(layer->pixels32, kRecolourByDarkness, colour, progress); });
}

} // namespace kiln
