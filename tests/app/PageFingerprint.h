#pragma once
#include <QApplication>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>

#include "NewPageOfSize.h"
#include "app/document/TMDIChild.h"
#include "app/mainwindow/TMainForm.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaUndo.h"
#include "support/KeptAccount.h"

#include <gtest/gtest.h>

namespace kiln::test {

constexpr int32_t kPageW = 300, kPageH = 200;

// FNV-1a, enough to tell two pages apart.
struct THash {
    uint64_t value = 1469598103934665603ull;
    void Add(uint64_t v)
    {
        for (int i = 0; i < 8; ++i) {
            value ^= (v >> (8 * i)) & 0xff;
            value *= 1099511628211ull;
        }
    }
};

template <class Tiles> uint64_t PixelsHash(const Tiles& image)
{
    THash h;
    h.Add(static_cast<uint64_t>(image.Width()) << 32 | static_cast<uint32_t>(image.Height()));
    for (int32_t y = 0; y < image.Height(); ++y)
        for (int32_t x = 0; x < image.Width(); ++x)
            h.Add(image.GetPixel(x, y));
    return h.value;
}

inline std::string Hex(uint64_t v)
{
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

// What the page is: its size, every layer's kind, place, settings and
// pixels, and the selection.
inline std::string Fingerprint(const CMangaEngine& doc)
{
    std::ostringstream out;
    out << doc.width << "x" << doc.height;
    for (int32_t i = 0; i < doc.GetLayerCount(); ++i) {
        const CMangaLayer& layer = *doc.GetLayer(i);
        const TMangaLayerProp& p = layer.prop;
        out << " [" << static_cast<int>(layer.kind) << " @" << p.ofsx << "," << p.ofsy << " a" << int(p.alpha) << " m"
            << int(p.mode) << " c" << Hex(p.color).substr(8) << (p.clipping ? " clip" : "")
            << (p.masking ? " mask" : "") << (p.visible ? "" : " hidden") << " ";
        switch (layer.kind) {
        case TLayerKind::Bits32:
            out << Hex(PixelsHash(layer.pixels32));
            break;
        case TLayerKind::Bits8:
            out << Hex(PixelsHash(layer.pixels8));
            break;
        case TLayerKind::Bits1:
            out << Hex(PixelsHash(layer.pixels1));
            break;
        default:
            out << layer.vectors.objects.GetCount() << " objects";
            break;
        }
        out << "]";
    }
    const CMangaSelect* selection = doc.GetActiveSelection();
    // Its state beyond empty or not only picks a faster road to the same
    // pixels.
    out << " selection " << (selection ? int(selection->state != 0) : -1) << " "
        << (selection ? Hex(PixelsHash(selection->mask)) : std::string("none"));
    return out.str();
}

// One page to work on: which layer is active and whether a soft
// selection is there.
struct TVariant {
    const char* name;
    int32_t active;
    bool selection;
};

// A 300 x 200 page through File > New, bottom up: a 32-bit ramp at
// (37, -12), an 8-bit tone at (-5, 9) in a layer colour, a 1-bit ink
// pattern at (3, 4); with a selection, a soft ellipse off the centre. The
// active document window afterwards, its undo empty.
inline TMDIChild* MakeFingerprintPage(TMainForm& main, const TVariant& v)
{
    TMDIChild* window = NewPageOfSize(main, "300", "200", 2);
    if (!window)
        return nullptr;
    CMangaEngine& doc = *window->engine;
    CMangaLayer& paper = *doc.GetLayer(0);
    paper.prop.ofsx = 37;
    paper.prop.ofsy = -12;
    for (int32_t y = 0; y < kPageH; ++y)
        for (int32_t x = 0; x < kPageW; x += (y % 3) + 1)
            paper.pixels32.SetPixel(x, y,
                uint32_t(40 + (x * 7 + y) % 215) << 24 | uint32_t(x * 255 / kPageW) << 16
                    | uint32_t(y * 255 / kPageH) << 8 | uint32_t((x ^ y) & 0xff));
    CMangaLayer& tone = *doc.InsertLayer(1, TLayerKind::Bits8);
    tone.prop.color = 0xFF2050A0u;
    tone.prop.ofsx = -5;
    tone.prop.ofsy = 9;
    for (int32_t y = 30; y < 170; ++y)
        for (int32_t x = 20; x < 240; ++x)
            tone.pixels8.SetPixel(x, y, static_cast<uint8_t>((x + 2 * y) % 251));
    CMangaLayer& ink = *doc.InsertLayer(2, TLayerKind::Bits1);
    ink.prop.color = 0xFF008030u;
    ink.prop.ofsx = 3;
    ink.prop.ofsy = 4;
    for (int32_t y = 50; y < 180; ++y)
        for (int32_t x = 100; x < 290; ++x)
            ink.pixels1.SetPixel(x, y, (x * 3 + y * 5) % 7 < 3);
    for (int32_t i = 0; i < doc.GetLayerCount(); ++i)
        doc.UpdateLayerMipmaps(*doc.GetLayer(i));
    if (v.selection) {
        CMangaSelect& s = *doc.GetActiveSelection();
        for (int32_t y = 0; y < kPageH; ++y)
            for (int32_t x = 0; x < kPageW; ++x) {
                const double dx = (x - 170) / 90.0, dy = (y - 90) / 60.0;
                const double d = dx * dx + dy * dy;
                if (d < 1.0)
                    s.mask.SetPixel(x, y, static_cast<uint8_t>(d < 0.7 ? 255 : 255 * (1.0 - d) / 0.3));
            }
        s.state = 2;
        s.RebuildMipmap();
    }
    doc.SetActiveLayer(v.active);
    window->undo.Clear();
    window->RedrawDocument();
    QApplication::processEvents();
    return window;
}

} // namespace kiln::test
