// Filter > Draw > Cloud and Sand on the active layer: the large-area
// question, the seed from the clock, the colours of the tool state, the
// selection's tiles, and one undo step at 32 and 8 bits only.
#include <QApplication>
#include <gtest/gtest.h>
#include <optional>
#include <string>

#include "app/MainFormFixture.h"
#include "app/document/DocSelect.h"
#include "app/document/TMDIChild.h"
#include "app/files/NewDocument.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaSystem.h"
#include "engine/TUndoData.h"
#include "filters/CloudNoise.h"
#include "image/CImageTile.h"
#include "image/TFilterScope.h"
#include "platform/Clock.h"
#include "support/AnsweringBoxes.h"
#include "toolstate/CMangaControl.h"

namespace kiln {
namespace {

// Checks the Cloud and Sand drawing command on pages of three layer kinds, with the clock and the
// message boxes under the test's control. The fixture installs both hooks before the main window
// is made; a test then opens a page, may write a selection straight into its mask, and calls the
// command. The command's seed follows the static tick value, so a test changes the pattern by
// moving that value, or repeats it by handing the same value to the kernels. Results are read from
// the layer's pixels and the undo count.
class DrawCloudTest : public test::MainFormSuite {
protected:
    void SetUp() override
    {
        test::MainFormSuite::SetUp();
        SetMessageBoxBackend(&boxes);
        // The value is static and outlives a test, so it is put back here and no test depends on
        // the one before.
        ticks = 500;
        SetTickSource(&Ticks);
        main = test::MakeScratchMainForm(scratch, services);
        main->show();
    }
    // The hooks go last, after the base class has finished. They must not stay set, because the
    // boxes are a member of this fixture and die with it.
    void TearDown() override
    {
        test::MainFormSuite::TearDown();
        SetTickSource(nullptr);
        SetMessageBoxBackend(nullptr);
    }
    // Returns null when the page could not be made, so callers assert on the result before using
    // it.
    TMDIChild* NewPage(TLayerKind kind, int32_t width, int32_t height)
    {
        if (!NewDocumentWithPresets(services, width, height, 600, static_cast<int32_t>(kind), -1))
            return nullptr;
        return ActiveDocumentWindow(*main);
    }
    // Takes canvas coordinates with right and bottom edges exclusive. The mask is written directly
    // and adds no undo step, which lets the tests expect a count of exactly 1 after one command.
    static void Select(TMDIChild& window, const NRECT& r, uint8_t value)
    {
        CImageTile8& mask = window.engine->GetActiveSelection()->mask;
        for (int32_t y = r.y; y < r.y + r.height; ++y)
            for (int32_t x = r.x; x < r.x + r.width; ++x)
                mask.SetPixel(x, y, value);
    }
    static uint32_t Ticks() { return ticks; }
    static inline uint32_t ticks = 0;
    // A question that is asked gets Cancel, so a test that expects drawing also proves that no
    // question came up.
    test::AnsweringBoxes boxes { kResultCancel };
};

// The cases sit on both sides of the limit: 2048 x 2048 is 4194304 pixels and asks, 2048 x 2047 is
// 4192256 and does not. On the 4000 x 4000 pages the selection's size decides: 2047 x 2048 draws
// without asking although the page has 16000000 pixels.
TEST_F(DrawCloudTest, LargeAreasAskFirstAndCancelChangesNothing)
{
    struct Case {
        const char* name;
        int32_t width, height;
        std::optional<NRECT> selection;
        const char* asked; // null: no question
    };
    const Case cases[] = {
        { "2048 x 2048", 2048, 2048, std::nullopt, "确实要进行大范围的处理吗？\n\n2048 * 2048 pixel" },
        { "2048 x 2047", 2048, 2047, std::nullopt, nullptr },
        { "a 3000 x 3000 selection", 4000, 4000, NRECT(500, 700, 3000, 3000),
            "确实要进行大范围的处理吗？\n\n3000 * 3000 pixel" },
        { "a small selection", 4000, 4000, NRECT(500, 700, 2047, 2048), nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMDIChild* window = NewPage(TLayerKind::Bits8, c.width, c.height);
        ASSERT_NE(window, nullptr);
        // Without a selection the whole page is the area that counts.
        if (c.selection)
            Select(*window, *c.selection, 255);
        // The boxes live through the whole loop, so an earlier case's question would be counted
        // again.
        boxes.asked.clear();
        DocDrawCloud(*main, 0);
        if (c.asked) {
            ASSERT_EQ(boxes.asked.size(), 1u);
            EXPECT_EQ(boxes.asked[0], c.asked);
            EXPECT_EQ(boxes.lastIcon, kIconInformation);
            EXPECT_EQ(boxes.lastButtons, kButtonsOkCancel);
            EXPECT_EQ(window->undo.GetCount(), 0) << "Cancel draws nothing";
            // Stronger than reading zero pixels: the cancelled command must not even have created
            // a tile.
            EXPECT_FALSE(window->engine->GetActiveLayer()->pixels8.HasAnyTile());
        } else {
            EXPECT_TRUE(boxes.asked.empty());
            EXPECT_EQ(window->undo.GetCount(), 1);
        }
        // The page is closed and its pending events are run before the next case opens one, as the
        // command works on whichever page is active.
        window->close();
        QApplication::processEvents();
    }
}

TEST_F(DrawCloudTest, CloudTakesTheColoursAndANewSeedEachTime)
{
    TMDIChild* window = NewPage(TLayerKind::Bits32, 300, 200);
    ASSERT_NE(window, nullptr);
    services.control->foreColor = 0xff2040c0u;
    services.control->backColor = 0xffe0a010u;
    CMangaLayer& layer = *window->engine->GetActiveLayer();
    DocDrawCloud(*main, 0);
    ASSERT_EQ(window->undo.GetCount(), 1);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Filter (Cloud)");
    // The command must give the engine back; a later command could find it still busy otherwise.
    EXPECT_FALSE(window->engine->system->busy);
    std::vector<uint32_t> first;
    // Samples 29 rows of 60 points, 1740 in all; the second run reads the same points in the same
    // order, so the two lists can be compared directly.
    for (int32_t y = 0; y < 200; y += 7) {
        for (int32_t x = 0; x < 300; x += 5) {
            const uint32_t p = layer.pixels32.GetPixel(x, y);
            first.push_back(p);
            ASSERT_EQ(p >> 24, 255u);
            // Each channel lies between the two colours'.
            ASSERT_GE((p >> 16) & 0xff, 0x20u);
            ASSERT_LE((p >> 16) & 0xff, 0xe0u);
            ASSERT_GE((p >> 8) & 0xff, 0x40u);
            ASSERT_LE((p >> 8) & 0xff, 0xa0u);
            // Blue runs the other way: the foreground has 0xc0 and the background 0x10, so the
            // background gives the lower bound here.
            ASSERT_GE(p & 0xff, 0x10u);
            ASSERT_LE(p & 0xff, 0xc0u);
        }
    }
    // The clock stands still unless moved, so going from 500 to 501 is what gives the second run
    // its own seed.
    ticks += 1;
    DocDrawCloud(*main, 0);
    std::vector<uint32_t> second;
    for (int32_t y = 0; y < 200; y += 7)
        for (int32_t x = 0; x < 300; x += 5)
            second.push_back(layer.pixels32.GetPixel(x, y));
    EXPECT_NE(first, second) << "another clock value, another pattern";
    EXPECT_EQ(window->undo.GetCount(), 2);
}

TEST_F(DrawCloudTest, SandUndoesAsCloudAndKeepsPixelsOutsideTheSelection)
{
    TMDIChild* window = NewPage(TLayerKind::Bits8, 400, 300);
    ASSERT_NE(window, nullptr);
    services.control->foreColor = 0xff000000u; // darkness 255
    services.control->backColor = 0xffa0a0a0u; // darkness 95
    CMangaLayer& layer = *window->engine->GetActiveLayer();
    // A moved layer makes the command convert between canvas and layer coordinates: x is 150 - 30
    // = 120, y is 70 + 10 = 80.
    layer.prop.ofsx = 30;
    layer.prop.ofsy = -10;
    // Row 60 lies above the selected layer rows 80 to 89 and must keep its 7.
    for (int32_t x = 0; x < 400; ++x)
        layer.pixels8.SetPixel(x, 60, 7);
    // Canvas (150 .. 200) x (70 .. 80) is layer (120 .. 170) x (80 .. 90).
    Select(*window, NRECT(150, 70, 50, 10), 255);
    DocDrawCloud(*main, 1);
    ASSERT_EQ(window->undo.GetCount(), 1);
    // Sand shares Cloud's undo caption.
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Filter (Cloud)");
    int drawn = 0;
    for (int32_t x = 120; x < 170; ++x) {
        const uint8_t v = layer.pixels8.GetPixel(x, 85);
        // Adds 1 for a pixel of at least 95. The upper darkness, 255, is the largest value a byte
        // holds and needs no test.
        drawn += v >= 95;
    }
    EXPECT_EQ(drawn, 50) << "between the two darknesses";
    // Columns 119 and 170 are the first ones outside the selection on either side, so an offset
    // wrong by one pixel shows up here.
    EXPECT_EQ(layer.pixels8.GetPixel(119, 85), 0);
    EXPECT_EQ(layer.pixels8.GetPixel(170, 85), 0);
    EXPECT_EQ(layer.pixels8.GetPixel(140, 60), 7) << "unselected";
    // The argument 0 undoes; the sand pixel goes back to the empty layer's 0.
    main->EditUndoRedo(0);
    EXPECT_EQ(layer.pixels8.GetPixel(140, 85), 0);
}

// The command draws its rows in bands on every processor; the pixels are
// the kernel's on the calling thread alone with the same seed: a page of
// several tile rows, whole at 32 bits and under a partial selection on a
// moved 8-bit layer.
TEST_F(DrawCloudTest, BandsOnEveryProcessorDrawWhatOneThreadDraws)
{
    struct Case {
        const char* name;
        TLayerKind kind;
        int32_t drawing; // 0 cloud, 1 sand
        bool selected;
    };
    const Case cases[] = {
        { "cloud 32", TLayerKind::Bits32, 0, false },
        { "sand 32", TLayerKind::Bits32, 1, false },
        { "cloud 8 selected", TLayerKind::Bits8, 0, true },
        { "sand 8 selected", TLayerKind::Bits8, 1, true },
    };
    constexpr int32_t kW = 333, kH = 700;
    services.control->foreColor = 0xff2040c0u;
    services.control->backColor = 0xffe0a010u;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMDIChild* window = NewPage(c.kind, kW, kH);
        ASSERT_NE(window, nullptr);
        CMangaLayer& layer = *window->engine->GetActiveLayer();
        // The offset is set for the unselected cases too, where the whole layer must still be
        // drawn.
        layer.prop.ofsx = 21;
        layer.prop.ofsy = 13;
        if (c.selected)
            Select(*window, NRECT(40, 90, 250, 560), 170);
        // The kernel alone on a copy of the layer, with the seed the
        // command takes from the clock.
        TFilterScope scope;
        // The kernel works in layer coordinates and reaches the mask by adding the layer's offset,
        // so the area is given in layer terms.
        scope.maskX = layer.prop.ofsx;
        scope.maskY = layer.prop.ofsy;
        scope.area = NRECT(0, 0, kW, kH);
        if (c.selected) {
            const CImageTile8& mask = window->engine->GetActiveSelection()->mask;
            scope.mask = &mask;
            // The mask's bounds are in canvas coordinates. Taking off the offset turns a left edge
            // at canvas x 0 into layer x -21, so the area may begin outside the layer.
            scope.area = mask.GetTileBounds();
            scope.area.x -= layer.prop.ofsx;
            scope.area.y -= layer.prop.ofsy;
        }
        // The clock moves before the seed is set and then stands still, so the command reads the
        // same value: 517 in the first case, 534 in the second.
        ticks += 17;
        SetCloudSeed(ticks);
        CImageTile32 expected32;
        CImageTile8 expected8;
        if (c.kind == TLayerKind::Bits32) {
            // The copy must be taken before the command runs. The selection's value of 170 is
            // partial, so what lies beneath can affect the result and both sides must start from
            // equal pixels.
            expected32.Assign(layer.pixels32);
            const uint32_t a = services.control->GetForeColor(), b = services.control->GetBackColor();
            c.drawing == 0 ? RenderCloud32(scope, expected32, a, b) : RenderSand32(scope, expected32, a, b);
        } else {
            expected8.Assign(layer.pixels8);
            // An 8-bit layer is drawn with the darkness of the two colours, not with the colours
            // themselves.
            const uint32_t a = services.control->GetForeDarkness(), b = services.control->GetBackDarkness();
            c.drawing == 0 ? RenderCloud8(scope, expected8, a, b) : RenderSand8(scope, expected8, a, b);
        }
        DocDrawCloud(*main, c.drawing);
        // At 333 x 700, or 233100 pixels, the page is far below the large-area limit, so the
        // Cancel answer never comes into play.
        ASSERT_EQ(window->undo.GetCount(), 1);
        // Differences are counted and checked once, so a mismatch gives one failure and not up to
        // 233100.
        int32_t wrong = 0;
        for (int32_t y = 0; y < kH; ++y)
            for (int32_t x = 0; x < kW; ++x)
                wrong += c.kind == TLayerKind::Bits32 ? layer.pixels32.GetPixel(x, y) != expected32.GetPixel(x, y)
                                                      : layer.pixels8.GetPixel(x, y) != expected8.GetPixel(x, y);
        EXPECT_EQ(wrong, 0);
        window->close();
        QApplication::processEvents();
    }
}

// Both drawings are tried. The page is small, so it is not a cancelled question that keeps the
// layer empty.
TEST_F(DrawCloudTest, OneBitLayersAreLeftAlone)
{
    TMDIChild* window = NewPage(TLayerKind::Bits1, 200, 100);
    ASSERT_NE(window, nullptr);
    DocDrawCloud(*main, 0);
    DocDrawCloud(*main, 1);
    EXPECT_EQ(window->undo.GetCount(), 0);
    EXPECT_FALSE(window->engine->GetActiveLayer()->pixels1.HasAnyTile());
}

} // namespace
} // namespace kiln
