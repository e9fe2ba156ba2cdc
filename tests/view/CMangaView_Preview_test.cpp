#include <gtest/gtest.h>

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaSystem.h"
#include "image/TFillInfo1.h"
#include "image/TFillInfo32.h"
#include "image/TFillInfo8.h"
#include "view/CEngineViewDocument.h"
#include "view/CMangaView.h"
#include "view/TViewPreviewState.h"

// Filter preview: which part of the active layer is copied, from which
// level, and what the filter dialog is told about it.

namespace kiln {
namespace {

constexpr uint32_t kRed = 0xffff0000u;

class FilterPreviewTest : public ::testing::Test {
protected:
    CMangaSystem system;
    CMangaEngine doc { nullptr, &system };
    CEngineViewDocument page { doc };
    CMangaView view;

    void Open(int32_t w, int32_t h, TLayerKind kind, int32_t windowW, int32_t windowH)
    {
        system.NewView = false;
        doc.NewCanvas(w, h, kind);
        view.SetDocument(&page);
        view.SetViewSize(windowW, windowH);
        view.WindowBuffer().Resize(windowW, windowH);
    }
    CMangaLayer& Layer() { return *doc.GetActiveLayer(); }
    // Zoom z with the window's top-left on document point (x, y).
    void Show(double z, double x, double y)
    {
        view.Info().SetZoom(z);
        view.Info().SetOffset(-x * z, -y * z);
    }
};

TEST_F(FilterPreviewTest, ZoomedOutCopiesTheVisibleAreaOfLevelOneWithMargins)
{
    Open(4000, 3000, TLayerKind::Bits32, 1000, 800);
    TFillInfo32 fill;
    fill.color = kRed;
    Layer().pixels32.FillRect(fill, 0, 0, 4000, 3000);
    Layer().UpdateAllCaches();
    Show(0.3, 1000, 1000);

    EXPECT_EQ(view.GetVisibleDocRect(), NRECT(1000, 1000, 3333, 2666));
    EXPECT_EQ(view.GetPreviewRect(), NRECT(500, 500, 1730, 1397));
    EXPECT_EQ(view.Preview().previewScale, 0.5);
    EXPECT_EQ(view.Preview().previewSelection, doc.GetActiveSelection()->mipmap.Level(1));

    view.BeginPreview();
    const CImageTile32& preview = view.Preview().preview32;
    EXPECT_TRUE(view.Preview().filterPreview);
    ASSERT_EQ(preview.Width(), 2000);
    ASSERT_EQ(preview.Height(), 1500);
    // Copied: (468, 468, 1794, 1461), clipped by the level's edge.
    EXPECT_EQ(preview.GetPixel(467, 600), 0u);
    EXPECT_EQ(preview.GetPixel(468, 600), kRed);
    EXPECT_EQ(preview.GetPixel(600, 467), 0u);
    EXPECT_EQ(preview.GetPixel(1999, 1499), kRed);
    EXPECT_EQ(view.Preview().preview8.CountTiles(), 0);

    // A filter's work on the copy is dropped by the next pass.
    view.Preview().preview32.SetPixel(700, 700, 0x12345678u);
    view.BeginPreview();
    EXPECT_EQ(preview.GetPixel(700, 700), kRed);

    // The copy's tiles and the selection level's count in the view's memory.
    const int64_t held = view.GetMemoryUsage();
    view.EndPreview();
    // Tile columns 3..15 and rows 3..11 of the copied block.
    EXPECT_EQ(held - view.GetMemoryUsage(), 13 * 9 * int64_t { 65536 });
    EXPECT_FALSE(view.Preview().filterPreview);
    EXPECT_EQ(preview.CountTiles(), 0);
    EXPECT_EQ(preview.Width(), 2000);
}

TEST_F(FilterPreviewTest, OneBitLayerFillsTheDepthItIsShownAt)
{
    Open(400, 300, TLayerKind::Bits1, 400, 300);
    TFillInfo1 set;
    set.value = 1;
    Layer().pixels1.FillRectOp(set, 10, 10, 100, 100);
    Layer().UpdateAllCaches();
    const TViewPreviewState& p = view.Preview();

    Show(1.0, 0, 0);
    view.BeginPreview();
    EXPECT_EQ(p.preview1.GetPixel(50, 50), 1);
    EXPECT_EQ(p.preview8.CountTiles(), 0);
    view.EndPreview();

    Show(0.5, 0, 0);
    view.BeginPreview();
    EXPECT_EQ(p.preview1.CountTiles(), 0);
    ASSERT_EQ(p.preview8.Width(), 200);
    EXPECT_EQ(p.preview8.GetPixel(25, 25), 255);
    EXPECT_EQ(p.preview8.GetPixel(100, 100), 0);
}

TEST_F(FilterPreviewTest, OriginFollowsTheLevelScale)
{
    Open(400, 300, TLayerKind::Bits8, 400, 300);
    Layer().prop.ofsx = 100;
    Layer().prop.ofsy = 50;
    struct Case {
        double zoom;
        int32_t x, y;
    };
    for (const Case& c : { Case { 2.0, 100, 50 }, Case { 0.25, 25, 12 } }) {
        view.Info().SetZoom(c.zoom);
        int32_t x = -1, y = -1;
        view.GetPreviewOrigin(x, y);
        EXPECT_EQ(x, c.x) << c.zoom;
        EXPECT_EQ(y, c.y) << c.zoom;
    }
}

TEST_F(FilterPreviewTest, LeftMarginNarrowsTheVisibleRectangle)
{
    Open(400, 300, TLayerKind::Bits32, 300, 200);
    view.Info().SetZoom(1.0);
    view.Info().SetOffset(50, -20);
    EXPECT_EQ(view.GetVisibleDocRect(), NRECT(0, 20, 250, 200));
    // Wider than the page: limited to its size, the far edge left alone.
    view.WindowBuffer().Resize(900, 200);
    view.Info().SetOffset(-100, 0);
    EXPECT_EQ(view.GetVisibleDocRect(), NRECT(100, 0, 400, 200));
}

TEST_F(FilterPreviewTest, SelectionRectangleIsLimitedToTheMaskTiles)
{
    Open(400, 300, TLayerKind::Bits32, 400, 300);
    Show(1.0, 0, 0);
    EXPECT_EQ(view.GetPreviewSelectionRect(), view.GetPreviewRect());
    TFillInfo8 fill;
    fill.value = 255;
    doc.GetActiveSelection()->mask.FillRect(fill, 140, 150, 10, 10);
    // Tile (1, 1), whose bounds reach one pixel past it, plus the margin.
    EXPECT_EQ(view.GetPreviewSelectionRect(), NRECT(128, 128, 129 + 128, 129 + 128));
    view.Preview().previewScale = 3.0;
    view.GetPreviewSelectionRect();
    EXPECT_EQ(view.Preview().previewScale, 3.0);
}

TEST_F(FilterPreviewTest, FilterRectangleReachesUpAndLeftByTheCopyMarginWithinTheSelectionTiles)
{
    // A layer reaching above the page: the rows above the visible part and
    // the columns left of it are the copy's, 32 level pixels.
    Open(400, 300, TLayerKind::Bits32, 400, 300);
    Layer().prop.ofsx = 37;
    Layer().prop.ofsy = -12;
    Show(1.0, 0, 0);
    EXPECT_EQ(view.GetPreviewSelectionRect(), NRECT(-37, 12, 528, 428));
    EXPECT_EQ(view.GetPreviewFilterRect(), NRECT(-69, -20, 560, 460));
    // No further than the selection's tiles (256, 128 ..), whose top left
    // lies less than the margin away; the right and bottom stay.
    Layer().prop.ofsx = 0;
    Layer().prop.ofsy = 0;
    TFillInfo8 fill;
    fill.value = 255;
    doc.GetActiveSelection()->mask.FillRect(fill, 290, 150, 10, 10);
    Show(1.0, 270, 140);
    EXPECT_EQ(view.GetPreviewSelectionRect(), NRECT(270, 140, 115 + 128, 117 + 128));
    EXPECT_EQ(view.GetPreviewFilterRect(), NRECT(256, 128, 129 + 128, 129 + 128));
}

TEST_F(FilterPreviewTest, VectorLayerFillsNothingButTurnsThePreviewOn)
{
    Open(400, 300, TLayerKind::Vector, 400, 300);
    view.BeginPreview();
    EXPECT_TRUE(view.Preview().filterPreview);
    EXPECT_EQ(view.Preview().preview32.CountTiles() + view.Preview().preview8.CountTiles()
            + view.Preview().preview1.CountTiles(),
        0);
}

} // namespace
} // namespace kiln
