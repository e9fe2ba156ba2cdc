// The six operations that rewrite the active layer's pixels: the depth
// conversions, applying a halftone screen for good, filling with white and
// extracting line art. The new pixels are built beside the layer, which
// stays as it is until they are whole and exchanged in
// (CMangaLayer::TakePixels): a conversion stopped or refused memory on the
// way leaves the layer untouched, with nothing to put back. Pixels move a
// whole row at a time through the tiled images' row buffers, so rows
// without tiles cost nothing and the inner loops are plain loops over
// contiguous rows.
#include "engine/CMangaEngine.h"

#include <cstring>
#include <memory>

#include "engine/CMangaLayer.h"
#include "engine/PageExchange.h"
#include "image/PixelKernels.h"
#include "util/FirstRefusal.h"
#include "util/PixelTypes.h"
#include "util/Progress.h"

namespace kiln {

namespace {

constexpr uint32_t kOpaqueWhite = 0xffffffffu;
constexpr uint32_t kOpaqueBlack = 0xff000000u;
// CImage32::Operate kinds.
constexpr int kFlattenOntoColour = 4;
constexpr int kRecolourByDarkness = 5;

// Visits the rows of source that hold tiles, top to bottom, reporting each
// row done as a percentage. row(y) receives the row in source's buffer.
// False from the first report answered with a stop (memory refused
// answers so too): the rows after it are not visited.
template <class Tiled, class Row> bool ForEachRow(const Tiled& source, ProgressCallback progress, Row row)
{
    const int32_t w = source.Width(), h = source.Height();
    auto* buffer = source.RowBuffer();
    for (int32_t y = 0; y < h; ++y) {
        if (source.ReadRow(buffer, 0, y, w))
            row(buffer, y);
        if (!ReportProgress(progress, y + 1, h))
            return false;
    }
    return true;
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

// The builds below read the layer and write only out's image of the new
// kind (sized like the source), each false when stopped.

bool Build1bpp(const CMangaLayer& layer, ProgressCallback progress, CImageTile1& target)
{
    // One flag per pixel, then packed: the flag loops vectorise.
    std::unique_ptr<uint8_t[]> flags;
    auto store = [&](int32_t y, int32_t w) {
        PackBits(flags.get(), w, target.RowBuffer());
        target.WriteRow(target.RowBuffer(), 0, y, w);
    };
    if (layer.kind == TLayerKind::Bits8) {
        const CImageTile8& source = layer.pixels8;
        const int32_t w = source.Width();
        target.Resize(w, source.Height());
        flags = MakeFlagRow(w);
        const bool screened = layer.prop.halftoneType != 0;
        return ForEachRow(source, progress, [&](const uint8_t* v, int32_t y) {
            if (screened) {
                for (int32_t x = 0; x < w; ++x)
                    flags[x] = static_cast<uint8_t>(v[x] != 0 && layer.halftone.TestPixel(x, y, v[x]) != 0);
            } else {
                for (int32_t x = 0; x < w; ++x)
                    flags[x] = static_cast<uint8_t>(v[x] >= 128);
            }
            store(y, w);
        });
    }
    const CImageTile32& source = layer.pixels32;
    const int32_t w = source.Width();
    target.Resize(w, source.Height());
    flags = MakeFlagRow(w);
    return ForEachRow(source, progress, [&](const uint32_t* p, int32_t y) {
        for (int32_t x = 0; x < w; ++x) {
            uint32_t onWhite = kOpaqueWhite;
            if (p[x] >> 24)
                BlendOver(&onWhite, &p[x], 255);
            flags[x] = static_cast<uint8_t>(PixelLuminance(&onWhite) < 128);
        }
        store(y, w);
    });
}

// target sized like source, each row of source that holds tiles made
// into target's row pixel by pixel: pixel(in, x) is the new pixel x of the
// source row in.
template <class Source, class Target, class Pixel>
bool MapRows(const Source& source, ProgressCallback progress, Target& target, Pixel pixel)
{
    const int32_t w = source.Width();
    target.Resize(w, source.Height());
    auto* row = target.RowBuffer();
    return ForEachRow(source, progress, [&](const auto* in, int32_t y) {
        for (int32_t x = 0; x < w; ++x)
            row[x] = pixel(in, x);
        target.WriteRow(row, 0, y, w);
    });
}

// Whether bit x of a 1-bit row is set, as all ones or all zeros.
template <class T> T BitMask(const uint8_t* bits, int32_t x)
{
    return static_cast<T>(-static_cast<T>((bits[x >> 3] >> (x & 7)) & 1));
}

bool Build8bpp(const CMangaLayer& layer, bool colourToGrey, ProgressCallback progress, TBuiltPixels& out)
{
    if (layer.kind == TLayerKind::Bits1) {
        // The grey level keeps the darkness of the old colour.
        uint8_t ink = 255;
        if (colourToGrey) {
            ink = static_cast<uint8_t>(255 - PixelLuminance(&layer.prop.color));
            out.colour = kOpaqueBlack;
        }
        return MapRows(layer.pixels1, progress, out.pixels8,
            [ink](const uint8_t* bits, int32_t x) { return static_cast<uint8_t>(ink & BitMask<uint8_t>(bits, x)); });
    }
    // The ink a x (255 - luminance) / 255 is the darkness mixed into an
    // empty pixel by the pixel's alpha.
    return MapRows(layer.pixels32, progress, out.pixels8, [](const uint32_t* p, int32_t x) {
        return static_cast<uint8_t>((p[x] >> 24) * static_cast<uint32_t>(255 - PixelLuminance(&p[x])) / 255);
    });
}

bool Build32bpp(const CMangaLayer& layer, ProgressCallback progress, CImageTile32& target)
{
    const uint32_t colour = layer.prop.color;
    if (layer.kind == TLayerKind::Bits1) {
        return MapRows(layer.pixels1, progress, target,
            [colour](const uint8_t* bits, int32_t x) { return colour & BitMask<uint32_t>(bits, x); });
    }
    // The colour painted over a clear pixel with extra alpha v keeps its
    // colour and takes alpha v x (colour alpha) / 255.
    const uint32_t rgb = colour & 0x00ffffffu, alpha = colour >> 24;
    return MapRows(layer.pixels8, progress, target,
        [rgb, alpha](const uint8_t* v, int32_t x) { return v[x] ? rgb | (v[x] * alpha / 255) << 24 : 0u; });
}

// A copy of the layer's grey values rewritten in place, so that it keeps
// every tile the layer had, all-zero ones too, as the layer itself would.
bool BuildHalftoneFixed(const CMangaLayer& layer, ProgressCallback progress, CImageTile8& pixels)
{
    pixels.Assign(layer.pixels8);
    const int32_t w = pixels.Width();
    return ForEachRow(pixels, progress, [&](uint8_t* v, int32_t y) {
        for (int32_t x = 0; x < w; ++x) {
            if (v[x])
                v[x] = layer.halftone.TestPixel(x, y, v[x]) ? 255 : 0;
        }
        pixels.WriteRow(v, 0, y, w);
    });
}

// The layer's pixels with every tile of the grid, created when absent,
// rewritten by Operate. Each tile is copied and rewritten while it is in
// the cache.
bool BuildOperated(const CMangaLayer& layer, int kind, uint32_t value, ProgressCallback progress, CImageTile32& pixels)
{
    const CImageTile32& source = layer.pixels32;
    pixels.Resize(source.Width(), source.Height());
    const int32_t across = pixels.TilesAcross(), down = pixels.TilesDown();
    constexpr size_t kTileBytes = size_t { CImageTile32::kPieceBytes } * CImageTile32::kTileSide;
    for (int32_t r = 0; r < down; ++r) {
        for (int32_t c = 0; c < across; ++c) {
            CImage32* tile = pixels.GetOrCreateTile(c, r);
            if (!tile)
                continue;
            if (const CImage32* from = source.FindTile(c, r))
                std::memcpy(tile->Data(), from->Data(), kTileBytes);
            tile->Operate(kind, value);
        }
        if (!ReportProgressCount(progress, r + 1, down))
            return false;
    }
    return true;
}

// The kind a conversion leaves the layer; Vector where it does not apply
// to the layer.
TLayerKind KindAfter(TLayerConversion conversion, const CMangaLayer& layer)
{
    const TLayerKind kind = layer.kind;
    switch (conversion) {
    case TLayerConversion::To1bpp:
        return IsRasterKind(kind) && kind != TLayerKind::Bits1 ? TLayerKind::Bits1 : TLayerKind::Vector;
    case TLayerConversion::To8bpp:
    case TLayerConversion::To8bppBaked:
        return IsRasterKind(kind) && kind != TLayerKind::Bits8 ? TLayerKind::Bits8 : TLayerKind::Vector;
    case TLayerConversion::To32bpp:
        return IsRasterKind(kind) && kind != TLayerKind::Bits32 ? TLayerKind::Bits32 : TLayerKind::Vector;
    case TLayerConversion::Halftone:
        // Without a screen the layer has no dot pattern to keep: applying
        // one would only threshold its greys.
        return kind == TLayerKind::Bits8 && layer.prop.halftoneType != 0 ? kind : TLayerKind::Vector;
    case TLayerConversion::Opaque:
    case TLayerConversion::LineArt:
        return kind == TLayerKind::Bits32 ? kind : TLayerKind::Vector;
    }
    return TLayerKind::Vector;
}

// The conversion built and exchanged in, then the pre-edit snapshot taken
// again.
void ConvertActiveLayer(CMangaEngine& doc, TLayerConversion conversion, uint32_t colour, ProgressCallback progress)
{
    TBuiltPixels built;
    if (!doc.BuildConversion(conversion, colour, progress, built))
        return;
    doc.GetActiveLayer()->TakePixels(built);
    doc.SnapshotActiveLayer();
}

} // namespace

bool CMangaEngine::BuildConversion(
    TLayerConversion conversion, uint32_t lineColour, ProgressCallback progress, TBuiltPixels& out)
{
    const CMangaLayer* layer = GetActiveLayer();
    if (!layer)
        return false;
    const TLayerKind to = KindAfter(conversion, *layer);
    if (to == TLayerKind::Vector)
        return false;
    const CBusyScope busyScope(busy);
    // The owed thumbnail is drawn from the levels of the kind left.
    layer->SettleThumbnail();
    out.kind = to;
    out.ofsx = layer->prop.ofsx;
    out.ofsy = layer->prop.ofsy;
    bool whole = false;
    switch (conversion) {
    case TLayerConversion::To1bpp:
        whole = Build1bpp(*layer, progress, out.pixels1);
        break;
    case TLayerConversion::To8bpp:
    case TLayerConversion::To8bppBaked:
        whole = Build8bpp(*layer, conversion == TLayerConversion::To8bppBaked, progress, out);
        break;
    case TLayerConversion::To32bpp:
        whole = Build32bpp(*layer, progress, out.pixels32);
        break;
    case TLayerConversion::Halftone:
        whole = BuildHalftoneFixed(*layer, progress, out.pixels8);
        out.halftoneType = 0;
        break;
    case TLayerConversion::Opaque:
        whole = BuildOperated(*layer, kFlattenOntoColour, kOpaqueWhite, progress, out.pixels32);
        break;
    case TLayerConversion::LineArt:
        whole = BuildOperated(*layer, kRecolourByDarkness, lineColour, progress, out.pixels32);
        break;
    }
    return whole && !BufferRefusedInScope();
}

void CMangaEngine::ConvertTo1bpp(ProgressCallback progress)
{
    ConvertActiveLayer(*this, TLayerConversion::To1bpp, 0, progress);
}

void CMangaEngine::ConvertTo8bpp(bool colourToGrey, ProgressCallback progress)
{
    ConvertActiveLayer(*this, colourToGrey ? TLayerConversion::To8bppBaked : TLayerConversion::To8bpp, 0, progress);
}

void CMangaEngine::ConvertTo32bpp(ProgressCallback progress)
{
    ConvertActiveLayer(*this, TLayerConversion::To32bpp, 0, progress);
}

void CMangaEngine::ApplyHalftone(ProgressCallback progress)
{
    ConvertActiveLayer(*this, TLayerConversion::Halftone, 0, progress);
}

void CMangaEngine::FillTransparentWhite(ProgressCallback progress)
{
    ConvertActiveLayer(*this, TLayerConversion::Opaque, 0, progress);
}

void CMangaEngine::ExtractLineArt(uint32_t colour, ProgressCallback progress)
{
    ConvertActiveLayer(*this, TLayerConversion::LineArt, colour, progress);
}

} // namespace kiln
