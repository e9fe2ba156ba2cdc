/*
 * Builds the text of a page by walking its layers by index and appending to one string. Each layer
 * gives a line with its fixed fields, then the marks that apply, then a pixel checksum unless it
 * is a vector layer. Its vector objects follow on indented lines, and the active layer's index
 * closes the text.
 */
#include "support/PageLog.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaVector.h"

#include <cstdio>

namespace kiln {

namespace {

const char* DepthName(TLayerKind kind)
{
    switch (kind) {
    case TLayerKind::Bits1:
        return "1bpp";
    case TLayerKind::Bits8:
        return "8bpp";
    case TLayerKind::Bits32:
        return "32bpp";
    case TLayerKind::Vector:
        return "vector";
    }
    // Reached only for a value outside the four kinds above.
    return "?";
}

// FNV-1a over the layer's pixels, row by row; 0 for a vector layer.
uint32_t PixelSum(const CMangaLayer& layer)
{
    uint32_t sum = 2166136261u;
    const auto add = [&sum](uint32_t value) {
        // Every pixel feeds four bytes, lowest first, whatever the depth: a value of 1 adds 1, 0,
        // 0, 0. A layer without pixels keeps the start value and logs as 811c9dc5.
        for (int shift = 0; shift < 32; shift += 8) {
            sum ^= (value >> shift) & 0xFFu;
            sum *= 16777619u;
        }
    };
    for (int32_t y = 0; y < layer.GetHeight(); ++y)
        for (int32_t x = 0; x < layer.GetWidth(); ++x)
            switch (layer.kind) {
            case TLayerKind::Bits32:
                add(layer.pixels32.GetPixel(x, y));
                break;
            case TLayerKind::Bits8:
                add(layer.pixels8.GetPixel(x, y));
                break;
            case TLayerKind::Bits1:
                add(layer.pixels1.GetPixel(x, y));
                break;
            case TLayerKind::Vector:
                return 0;
            }
    return sum;
}

std::string Format(const char* format, auto... values)
{
    // Room for 159 characters and the terminator; snprintf cuts off anything longer. The values go
    // through C varargs, so they must match the format and cannot be std::string objects.
    char line[160];
    std::snprintf(line, sizeof line, format, values...);
    return line;
}

} // namespace

std::string PageLog(const CMangaEngine& page)
{
    std::string log;
    for (int32_t i = 0; i < page.GetLayerCount(); ++i) {
        const CMangaLayer& layer = *page.GetLayer(i);
        const TMangaLayerProp& prop = layer.prop;
        // The name is joined as a string outside Format, so its length is not bound by that
        // buffer.
        log += Format("%d %s \"", i, DepthName(layer.kind)) + prop.name + "\"";
        log += Format(" %s alpha %d mode %d at %d,%d size %dx%d colour %08x", prop.visible ? "shown" : "hidden",
            prop.alpha, static_cast<int>(prop.mode), prop.ofsx, prop.ofsy, layer.GetWidth(), layer.GetHeight(),
            prop.color);
        if (prop.clipping)
            log += " clipping";
        if (prop.masking)
            log += Format(" mask %d", prop.maskingType);
        if (prop.locked)
            log += " locked";
        // A group of -1 means no link; 0 is printed like any other.
        if (layer.group != -1)
            log += Format(" link %d", layer.group);
        // The type decides whether the mark appears, but the number printed is halftoneLine, so a
        // change between two nonzero types does not show.
        if (prop.halftoneType != 0)
            log += Format(" halftone %d", prop.halftoneLine);
        if (prop.aa != 0)
            log += Format(" smoothing %d", prop.aa);
        if (prop.draft)
            log += " draft";
        if (!layer.IsVector())
            log += Format(" pixels %08x", PixelSum(layer));
        log += "\n";
        // Runs for layers of every kind and adds nothing when the object list is empty.
        for (int32_t k = 0; k < layer.vectors.objects.GetCount(); ++k) {
            const CMangaVector& object = *layer.vectors.objects.Get(k);
            const NRECT bounds = object.GetBounds();
            log += Format("  object %d kind %d at %d,%d size %dx%d\n", k, static_cast<int>(object.prop.kind), bounds.x,
                bounds.y, bounds.width, bounds.height);
        }
    }
    log += Format("active %d\n", page.GetActiveLayerIndex());
    return log;
}

} // namespace kiln
