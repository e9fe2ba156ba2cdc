#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "image/CImageTile.h"
#include "view/StackCases.h"
#include "view/ViewFrameFixture.h"

// Every path that composites the layer stack (page bands plain and tiled,
// the direct display, the classic display whole and by rectangle, the
// scaled render) gives the same pixels at level 0 and scale 1, and none of
// them changes the layers' properties.

namespace kiln {
namespace {

using test::Cases;
using test::LayerRow;
using test::StackCase;

constexpr int32_t kW = 61;
constexpr int32_t kH = 47;

class LayerStackPaths : public test::ViewFrameTest {
protected:
    void Build(const StackCase& c)
    {
        MakePage(kW, kH, true, 200, 160);
        system.CheckerBG = false;
        system.selectIndicator = 0;
        BuildStack(doc, c, 1);
    }

    std::vector<TMangaLayerProp> Props() const
    {
        std::vector<TMangaLayerProp> props;
        for (int32_t i = 0; i < doc.GetLayerCount(); ++i)
            props.push_back(doc.GetLayer(i)->prop);
        return props;
    }

    void ExpectSameProps(const std::vector<TMangaLayerProp>& before, const std::string& what) const
    {
        const std::vector<TMangaLayerProp> after = Props();
        ASSERT_EQ(after.size(), before.size()) << what;
        for (size_t i = 0; i < after.size(); ++i) {
            EXPECT_EQ(after[i].clipping, before[i].clipping) << what << " layer " << i;
            EXPECT_EQ(after[i].masking, before[i].masking) << what << " layer " << i;
            EXPECT_EQ(after[i].maskingType, before[i].maskingType) << what << " layer " << i;
            EXPECT_EQ(after[i].visible, before[i].visible) << what << " layer " << i;
            EXPECT_EQ(after[i].alpha, before[i].alpha) << what << " layer " << i;
        }
    }

    // The page's pixels as each path composites them over white.
    CImage32 ExportPlain()
    {
        CImage32 out(kW, kH);
        doc.CompositeBand(out, TCompositeOption {}, 0, 0);
        return out;
    }
    CImage32 ExportTiled()
    {
        CImageTile32 band;
        band.Resize(kW, kH);
        doc.CompositeBandTiles(band, TCompositeOption {}, 0, 0);
        CImage32 out(kW, kH);
        for (int32_t y = 0; y < kH; ++y)
            for (int32_t x = 0; x < kW; ++x)
                out.SetPixel(x, y, band.GetPixel(x, y));
        return out;
    }
    CImage32 Direct(bool emphasis)
    {
        CImage32 out(kW, kH);
        view.RenderLayersAtLevel(out, 0, 0, true, 0, 1.0, false, emphasis);
        return out;
    }
    CImage32 Classic(bool emphasis)
    {
        system.NewView = false;
        system.marginBuffer = false;
        view.SetDocument(&page);
        view.SetViewSize(200, 160);
        view.Info().SetZoom(1.0);
        view.Info().SetOffset(13, 9);
        view.UpdateLayout(true, false, -1);
        // Emphasis shows in frames drawn without overlays.
        view.Redraw(nullptr, !emphasis, false, false);
        return Canvas();
    }
    CImage32 ClassicRect()
    {
        Classic(false);
        view.CanvasBuffer().Fill(0xff00ff00u);
        view.RedrawRect(nullptr, 0, 0, kW, kH);
        return Canvas();
    }
    CImage32 Scaled()
    {
        CImage32 out(kW, kH);
        view.RenderDocument(out, 1.0);
        return out;
    }
    CImage32 Canvas()
    {
        CImage32 out(kW, kH);
        out.CopyRectAt(0, 0, view.CanvasBuffer(), 0, 0, kW, kH);
        return out;
    }
};

int CountDiffering(const CImage32& a, const CImage32& b)
{
    int n = 0;
    for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x)
            n += a.GetPixel(x, y) != b.GetPixel(x, y);
    return n;
}

// The largest difference of one channel between the two images.
int MaxChannelDifference(const CImage32& a, const CImage32& b)
{
    int most = 0;
    for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x)
            for (int shift = 0; shift < 32; shift += 8) {
                const int pa = static_cast<int>((a.GetPixel(x, y) >> shift) & 0xff);
                const int pb = static_cast<int>((b.GetPixel(x, y) >> shift) & 0xff);
                most = std::max(most, std::abs(pa - pb));
            }
    return most;
}

// The screen paths agree exactly, and so do the two page-output paths.
// Page output blends with the ops that keep the target's alpha (its base
// may be transparent); over the white page they round at most 2 away from
// the screen's opaque ops.
TEST_F(LayerStackPaths, EveryPathGivesThePixelsOfTheOthers)
{
    for (const StackCase& c : Cases()) {
        Build(c);
        const std::vector<TMangaLayerProp> before = Props();
        const CImage32 reference = Direct(false);
        const std::pair<const char*, CImage32> screens[] = {
            { "classic", Classic(false) },
            { "classic rectangle", ClassicRect() },
            { "scaled", Scaled() },
        };
        for (const auto& [name, image] : screens)
            EXPECT_EQ(CountDiffering(image, reference), 0) << c.name << ": " << name;
        const CImage32 page = ExportPlain();
        EXPECT_EQ(CountDiffering(ExportTiled(), page), 0) << c.name << ": export tiles";
        EXPECT_LE(MaxChannelDifference(page, reference), 2) << c.name << ": export";
        // Something was drawn: the stack is not just the white page.
        CImage32 white(kW, kH);
        white.Fill(0xffffffffu);
        EXPECT_GT(CountDiffering(reference, white), 0) << c.name;
        ExpectSameProps(before, c.name);
    }
}

// Emphasis (the displays' alone): the other layers fade, no group forms,
// the hidden active raster layer shows, and the layers keep their flags.
TEST_F(LayerStackPaths, EmphasisAgreesInBothDisplaysAndLeavesTheLayers)
{
    for (StackCase c : Cases()) {
        for (int32_t active : { 0, static_cast<int32_t>(c.layers.size()) - 1 }) {
            c.active = active;
            Build(c);
            system.ActiveEmphasis = true;
            const std::vector<TMangaLayerProp> before = Props();
            const CImage32 direct = Direct(true);
            EXPECT_EQ(CountDiffering(Classic(true), direct), 0) << c.name << " active " << active;
            EXPECT_GT(CountDiffering(direct, Direct(false)), 0) << c.name << " active " << active;
            ExpectSameProps(before, c.name + " emphasis");
            system.ActiveEmphasis = false;
        }
    }
}

// Scaled down, a layer of each depth covers the page's part its block
// covers: a block wider than the page is high reaches as far right on a
// 1-bit layer as on the others.
TEST_F(LayerStackPaths, AScaledLayerOfEachDepthKeepsItsBlocksExtent)
{
    for (const TLayerKind kind : { TLayerKind::Bits32, TLayerKind::Bits8, TLayerKind::Bits1 }) {
        Build({ "block", { test::Block(kind, 5, 4, 54, 39, 0xff10a040u) } });
        CImage32 out(37, 29);
        view.RenderDocument(out, 0.6);
        int32_t left = out.width, right = -1, top = out.height, bottom = -1;
        for (int32_t y = 0; y < out.height; ++y)
            for (int32_t x = 0; x < out.width; ++x)
                if (out.GetPixel(x, y) != 0xffffffffu) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        const int depth = kind == TLayerKind::Bits32 ? 32 : kind == TLayerKind::Bits8 ? 8 : 1;
        EXPECT_EQ(left, 4) << depth;
        EXPECT_EQ(right, 35) << depth;
        EXPECT_EQ(top, 3) << depth;
        EXPECT_EQ(bottom, 25) << depth;
    }
}

} // namespace
} // namespace kiln
