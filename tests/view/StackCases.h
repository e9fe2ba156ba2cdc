/*
 * Builds small layer stacks from plain data, so one description can be painted at different sizes.
 * Block and With make rows by value, Cases groups them into named stacks, and BuildStack paints a
 * stack into a document and copies the rows' settings onto its layers. Row order is stack order,
 * with row 0 at the bottom. Sizes and offsets stay unscaled until BuildStack multiplies them.
 */
#pragma once
// A table of layer stacks (depths, blend modes, opacity, offsets, hidden
// layers, clipping and masking groups) on a small page, for the tests that
// check one compositing path against another.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"

namespace kiln::test {

struct LayerRow {
    TLayerKind kind = TLayerKind::Bits32;
    // The painted block in layer pixels, before the offset.
    int32_t x = 0, y = 0, w = 0, h = 0;
    // In a 32-bit layer this is the value of each painted pixel; the other kinds get a coverage
    // pattern and take the colour from the layer's property alone.
    uint32_t colour = 0xff000000u;
    uint8_t alpha = 255;
    TLayerBlendMode mode = TLayerBlendMode::Normal;
    bool clipping = false;
    bool masking = false;
    int32_t maskingType = 0;
    bool visible = true;
    int32_t ofsx = 0, ofsy = 0;
};

struct StackCase {
    std::string name;
    std::vector<LayerRow> layers;
    // Index into layers, counted from the bottom. Cases leaves it at 0, and a test that needs
    // another layer sets it on its own copy.
    int32_t active = 0;
};

inline LayerRow Block(TLayerKind kind, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour)
{
    LayerRow s;
    s.kind = kind;
    s.x = x;
    s.y = y;
    s.w = w;
    s.h = h;
    s.colour = colour;
    return s;
}

// The row comes in by value, so the change lands on a copy and the shared rows in Cases can be
// used again unchanged.
template <class Change> LayerRow With(LayerRow s, Change change)
{
    change(s);
    return s;
}

inline std::vector<StackCase> Cases()
{
    // All four blocks overlap in columns 20 to 42 and rows 17 to 27, so every layer meets the
    // others there, while their differing edges leave areas with fewer layers. Unscaled and before
    // offsets they reach x 52 and y 43, which the page must hold.
    const LayerRow red = Block(TLayerKind::Bits32, 3, 5, 40, 30, 0xffd02010u);
    const LayerRow half = Block(TLayerKind::Bits32, 11, 2, 33, 41, 0x80205090u);
    const LayerRow grey8 = Block(TLayerKind::Bits8, 20, 9, 27, 19, 0xff3060a0u);
    const LayerRow dots1 = Block(TLayerKind::Bits1, 7, 17, 45, 13, 0xff10a040u);
    // The stroke tests take the first case and draw on its layer 1, expecting something below it
    // to cache, so it must keep a second layer outside the bottom one's group.
    std::vector<StackCase> cases = {
        { "normal", { red, half } },
        { "multiply", { red, With(half, [](LayerRow& s) { s.mode = TLayerBlendMode::Multiply; }) } },
        { "add", { red, With(half, [](LayerRow& s) { s.mode = TLayerBlendMode::Add; }) } },
        { "inverse", { red, With(half, [](LayerRow& s) { s.mode = TLayerBlendMode::Inverse; }) } },
        { "partial opacity and offsets",
            { With(red,
                  [](LayerRow& s) {
                      s.alpha = 170;
                      // At scale 6 this becomes 54, a multiple of 2 but not of 4, so the stroke
                      // test counts it as off the grid at zoom 0.25.
                      s.ofsx = 9;
                      s.ofsy = -4;
                  }),
                With(grey8,
                    [](LayerRow& s) {
                        s.alpha = 90;
                        s.ofsx = -6;
                        s.ofsy = 3;
                    }) } },
        { "depths", { red, grey8, dots1 } },
        { "hidden", { red, With(grey8, [](LayerRow& s) { s.visible = false; }), dots1 } },
        { "clipping",
            { red, With(grey8, [](LayerRow& s) { s.clipping = true; }),
                With(half,
                    [](LayerRow& s) {
                        s.clipping = true;
                        s.alpha = 200;
                        s.mode = TLayerBlendMode::Multiply;
                    }) } },
        { "clipped group blends",
            { half,
                With(red,
                    [](LayerRow& s) {
                        s.mode = TLayerBlendMode::Multiply;
                        s.alpha = 180;
                    }),
                With(dots1, [](LayerRow& s) { s.clipping = true; }) } },
        { "masking",
            { red, With(grey8, [](LayerRow& s) { s.masking = true; }),
                With(dots1, [](LayerRow& s) { s.clipping = true; }) } },
        { "inverse masking",
            { red,
                With(dots1,
                    [](LayerRow& s) {
                        s.masking = true;
                        s.maskingType = 1;
                        s.alpha = 150;
                    }) } },
        { "hidden member leaves the base alone",
            { red,
                With(grey8,
                    [](LayerRow& s) {
                        s.clipping = true;
                        s.visible = false;
                    }),
                half } },
        { "two groups",
            { red, With(dots1, [](LayerRow& s) { s.clipping = true; }), With(half, [](LayerRow& s) { s.ofsx = 5; }),
                With(grey8,
                    [](LayerRow& s) {
                        s.masking = true;
                        s.maskingType = 1;
                    }) } },
    };
    return cases;
}

// The case's layers into doc, whose page the caller made with one empty
// 32-bit layer; every coordinate times scale.
inline void BuildStack(CMangaEngine& doc, const StackCase& c, int32_t scale)
{
    for (size_t i = 0; i < c.layers.size(); ++i) {
        const LayerRow& s = c.layers[i];
        // A 32-bit first row reuses the page's own layer. Otherwise each row is inserted at its
        // index, pushing the page's layer up: after three rows it sits at index 3, the row count,
        // where the deletion below finds it.
        CMangaLayer* layer = i == 0 && s.kind == TLayerKind::Bits32 ? doc.GetLayer(0)
                                                                    : doc.InsertLayer(static_cast<int32_t>(i), s.kind);
        if (!layer)
            continue;
        for (int32_t y = s.y * scale; y < (s.y + s.h) * scale; ++y)
            for (int32_t x = s.x * scale; x < (s.x + s.w) * scale; ++x) {
                // Asymmetric coverage, so a swapped axis shows.
                const auto cover = static_cast<uint8_t>(255 - ((x * 7 + y * 3) & 127));
                if (s.kind == TLayerKind::Bits32)
                    layer->pixels32.SetPixel(x, y, s.colour);
                else if (s.kind == TLayerKind::Bits8)
                    layer->pixels8.SetPixel(x, y, cover);
                else if (((x + 2 * y) % 3) != 0)
                    layer->pixels1.SetPixel(x, y, 1);
            }
        layer->prop.color = s.colour;
        layer->prop.alpha = s.alpha;
        layer->prop.mode = s.mode;
        layer->prop.clipping = s.clipping;
        layer->prop.masking = s.masking;
        layer->prop.maskingType = s.maskingType;
        layer->prop.visible = s.visible;
        layer->prop.ofsx = s.ofsx * scale;
        layer->prop.ofsy = s.ofsy * scale;
        layer->UpdateRect(0, 0, doc.width, doc.height);
    }
    // The first raster layer made by the page is replaced when the
    // table starts with another depth.
    if (c.layers.front().kind != TLayerKind::Bits32)
        doc.DeleteLayer(static_cast<int32_t>(c.layers.size()));
    // Comes after the inserting and deleting, so the index refers to the finished stack.
    doc.SetActiveLayer(c.active);
}

} // namespace kiln::test
