#pragma once
#include <cstdint>

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"

namespace kiln {

// On a 300 x 200 page whose layer 0 is 32-bit: that layer named "Paper",
// every pixel differing from its neighbours; a 32-bit "Colour" layer above
// it moved by (-7, 4) at 150 of 255, with pixels in four tiles; and an
// empty 8-bit "Ink" layer on top, which is returned (and active).
inline CMangaLayer& AddPaperColourAndInk(CMangaEngine& doc)
{
    CMangaLayer& paper = *doc.GetLayer(0);
    paper.SetName("Paper");
    for (int32_t y = 0; y < 200; ++y)
        for (int32_t x = 0; x < 300; ++x)
            paper.pixels32.SetPixel(x, y, 0xFF000000u | uint32_t(x * 7 + y * 131) * 2654435761u >> 8);
    CMangaLayer& colour = *doc.AddLayer32(nullptr);
    colour.SetName("Colour");
    colour.prop.ofsx = -7;
    colour.prop.ofsy = 4;
    colour.prop.alpha = 150;
    for (int32_t i = 0; i < 90; ++i)
        colour.pixels32.SetPixel(20 + i * 3, 10 + i * 2, 0xC0306090u + uint32_t(i));
    CMangaLayer& ink = *doc.AddLayer8(nullptr);
    ink.SetName("Ink");
    return ink;
}

} // namespace kiln
