#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "image/CImage32.h"
#include "image/TFillInfo32.h"
#include "view/CEngineViewDocument.h"
#include "view/CMangaView.h"
#include "view/CViewWindow.h"

namespace kiln::test {

// A window that keeps what reaches it: the blitted blocks and the pixels
// set on it, over a picture of the window.
class RecordingWindow : public CViewWindow {
public:
    struct Block {
        int32_t dx, dy, sx, sy, w, h;
    };
    explicit RecordingWindow(int32_t w = 1, int32_t h = 1)
        : screen(w, h)
    {
        screen.Fill(0);
    }
    void Blit(const CImage32& image, int32_t dx, int32_t dy, int32_t sx, int32_t sy, int32_t w, int32_t h) override
    {
        blocks.push_back({ dx, dy, sx, sy, w, h });
        screen.CopyRectAt(dx, dy, image, sx, sy, w, h);
    }
    void SetPixel(int32_t x, int32_t y, uint32_t colour) override
    {
        pixels.push_back({ x, y, colour });
        screen.SetPixel(x, y, 0xff000000u | colour);
    }
    struct Pixel {
        int32_t x, y;
        uint32_t colour;
    };
    CImage32 screen;
    std::vector<Block> blocks;
    std::vector<Pixel> pixels;
};

// A real page shown through its view, with helpers to paint its layers.
class ViewFrameTest : public ::testing::Test {
protected:
    CMangaSystem system;
    CMangaEngine doc { nullptr, &system };
    CEngineViewDocument page { doc };
    CMangaView view;

    // A page of w x h with one empty 32-bit layer; the view sized and
    // laid out.
    void MakePage(int32_t w, int32_t h, bool direct, int32_t viewW, int32_t viewH)
    {
        system.NewView = direct;
        system.RulerShow = false;
        doc.NewCanvas(w, h, TLayerKind::Bits32);
        view.SetDocument(&page);
        view.SetViewSize(viewW, viewH);
    }
    // Fills the rectangle of a raster layer and brings its caches along.
    void Paint(int32_t index, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour)
    {
        CMangaLayer& layer = *doc.GetLayer(index);
        TFillInfo32 fill;
        fill.color = colour;
        if (layer.kind == TLayerKind::Bits32)
            layer.pixels32.FillRect(fill, x, y, w, h);
        layer.UpdateMipmapRect(x, y, w, h);
    }
};

} // namespace kiln::test
