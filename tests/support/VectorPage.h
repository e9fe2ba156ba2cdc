#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/CMangaEngine.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaVector.h"

namespace kiln::test {

// A page of the size at 600 dpi and vector objects bound to it, kept as
// long as the page.
class VectorPage {
public:
    VectorPage(int32_t width, int32_t height)
    {
        doc.Reset(width, height);
        doc.SetDPI(600);
    }
    CMangaVector& Object()
    {
        objects.push_back(std::make_unique<CMangaVector>());
        objects.back()->owner = &doc;
        return *objects.back();
    }
    // An image object of w x h pixels at the dpi, its top-left pixel
    // 0xFF112233 and the rest clear.
    CMangaVector& Image(int32_t w, int32_t h, int32_t dpi)
    {
        CMangaVector& object = Object();
        object.prop.dpi = dpi;
        CImageTile32 tiles;
        tiles.Resize(w, h);
        tiles.SetPixel(0, 0, 0xFF112233u);
        object.SetRasterTiles32(tiles, TMangaVectorKind::Image);
        return object;
    }

    CMangaSystem system;
    CMangaEngine doc { nullptr, &system };
    std::vector<std::unique_ptr<CMangaVector>> objects;
};

} // namespace kiln::test
