// Image files opened the way File > Open, a drop or the recent list open
// them: each becomes a page in a window of its own at the picture's size.
#include "app/OpenDocument.h"
#include "app/RefreshDispatch.h"
#include "app/TMDIChild.h"
#include "app/TMainForm.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "image/CImageTile.h"
#include "platform/MessageBox.h"
#include "util/MessageCatalogue.h"

#include "MainFormFixture.h"
#include "fileio/BmpFixture.h"
#include "fileio/PngFixture.h"
#include "support/AnsweringBoxes.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace kiln {
namespace {

// A shown main window in a scratch folder with no page open, so that window counts start from
// zero. Tests open files through OpenDocumentFile and then look at the active window's engine, and
// boxes keeps what was asked.
class OpenImageTest : public test::MainFormSuite {
protected:
    void SetUp() override
    {
        test::MainFormSuite::SetUp();
        main = test::MakeScratchMainForm(scratch, services);
        main->system->FitZoom = false;
        main->show();
        SetMessageBoxBackend(&boxes);
    }
    void TearDown() override
    {
        // The base teardown runs while the recording backend is still set. The backend is then
        // cleared, because it points at a member that dies with the fixture.
        test::MainFormSuite::TearDown();
        SetMessageBoxBackend(nullptr);
    }
    int32_t WindowCount() const { return int32_t(DocumentWindows(*main).size()); }

    test::AnsweringBoxes boxes { kResultOk };
};

// 5 x 3 RGBA: a transparent left half, an opaque right column and one
// pixel at partial alpha.
test::PngFixture Rgba()
{
    test::PngFixture p;
    p.width = 5;
    p.height = 3;
    p.colourType = PNG_COLOR_TYPE_RGBA;
    // 11811 pixels a metre is 300 dpi (11811 x 0.0254 = 299.9994), unlike the 600 the page is
    // expected to get, so a resolution taken from the file would show.
    p.pixelsPerUnitX = 11811;
    p.pixelsPerUnitY = 11811;
    for (int y = 0; y < 3; ++y) {
        std::vector<png_byte> row;
        for (int x = 0; x < 5; ++x) {
            // Columns 0 and 1 get alpha 0, columns 2 and 3 get 40, and column 4 gets 255.
            const png_byte alpha = x < 2 ? 0 : x == 4 ? 255 : 40;
            // Red carries the row number, so a picture read with its rows in the wrong order gives
            // other values.
            row.insert(row.end(), { png_byte(10 + y), 20, 30, alpha });
        }
        p.rows.push_back(row);
    }
    return p;
}

TEST_F(OpenImageTest, RgbaPngOpensAsAColourPageWithItsTransparency)
{
    const std::string path = scratch / "Sketch.PNG";
    ASSERT_TRUE(Rgba().Write(path));
    ASSERT_TRUE(OpenDocumentFile(path, true, false));
    TMDIChild* window = ActiveDocumentWindow(*main);
    ASSERT_NE(window, nullptr);
    const CMangaEngine& doc = *window->engine;
    EXPECT_EQ(doc.width, 5);
    EXPECT_EQ(doc.height, 3);
    // The file's resolution is not taken: image files open at 600 dpi.
    EXPECT_EQ(doc.GetDPI(), 600);
    EXPECT_EQ(window->StatusPanelText(3).toStdString(), "600dpi");
    ASSERT_EQ(doc.GetLayerCount(), 1);
    const CMangaLayer& layer = *doc.GetLayer(0);
    EXPECT_EQ(layer.kind, TLayerKind::Bits32);
    // Only the alpha is compared: the colour under a fully transparent pixel is left open.
    EXPECT_EQ(layer.pixels32.GetPixel(0, 0) >> 24, 0u);
    // Alpha 40 is 0x28, red 10 + 2 is 0x0C, green 20 is 0x14 and blue 30 is 0x1E. The colour is
    // expected as stored, not multiplied by the alpha.
    EXPECT_EQ(layer.pixels32.GetPixel(3, 2), 0x280C141Eu);
    EXPECT_EQ(layer.pixels32.GetPixel(4, 1), 0xFF0B141Eu);
    EXPECT_EQ(doc.GetFilePath(), path);
    EXPECT_TRUE(main->recentFiles.Contains(path));
    EXPECT_EQ(main->lastOpenFile, path);
    EXPECT_TRUE(boxes.asked.empty());
}

TEST_F(OpenImageTest, GreyPngOpensAsInkAndPalettePngInColour)
{
    test::PngFixture grey;
    grey.width = 2;
    grey.colourType = PNG_COLOR_TYPE_GRAY;
    grey.rows = { { 0, 200 } };
    ASSERT_TRUE(grey.Write(scratch / "grey.png"));
    ASSERT_TRUE(OpenDocumentFile(scratch / "grey.png", false, false));
    const CMangaLayer& ink = *ActiveDocumentWindow(*main)->engine->GetLayer(0);
    EXPECT_EQ(ink.kind, TLayerKind::Bits8);
    // Ink is the reverse of brightness, 255 minus the grey: black 0 gives full ink 255, and 200
    // gives 55.
    EXPECT_EQ(ink.pixels8.GetPixel(0, 0), 255);
    EXPECT_EQ(ink.pixels8.GetPixel(1, 0), 55);

    test::PngFixture palette;
    palette.width = 2;
    palette.colourType = PNG_COLOR_TYPE_PALETTE;
    palette.palette = { { 90, 80, 70 }, { 1, 2, 3 } };
    // The first pixel uses entry 1 and the second entry 0, so the colour checked below, 1, 2, 3,
    // comes out only if the index is looked up.
    palette.rows = { { 1, 0 } };
    ASSERT_TRUE(palette.Write(scratch / "palette.png"));
    ASSERT_TRUE(OpenDocumentFile(scratch / "palette.png", false, false));
    const CMangaLayer& colour = *ActiveDocumentWindow(*main)->engine->GetLayer(0);
    EXPECT_EQ(colour.kind, TLayerKind::Bits32);
    EXPECT_EQ(colour.pixels32.GetPixel(0, 0), 0xFF010203u);
    // The grey page is still open: the second file took a window of its own.
    EXPECT_EQ(WindowCount(), 2);
}

TEST_F(OpenImageTest, OneBitBmpOpensAtItsResolution)
{
    test::BmpFixture b;
    b.bits = 1;
    b.width = 12;
    b.height = 7;
    // 11811 pixels a metre rounds to the 300 dpi expected below.
    b.pixelsPerMetreX = 11811;
    b.palette = { 0x000000, 0xFFFFFF };
    // A set bit picks palette entry 1, white. Twelve pixels use the first byte and the high half
    // of the second, so 0F makes pixels 8 to 11 black and its low half is padding.
    b.rows.assign(7, { 0xFF, 0x0F }); // white, the last four pixels black
    // 0x7F clears only the highest bit, which is the leftmost pixel.
    b.rows[0] = { 0x7F, 0xFF }; // top row: black at the left
    const std::string path = scratch / "lineart.bmp";
    // The stream is a temporary, closed at the end of the statement, so the whole file is on disk
    // before it is opened.
    std::ofstream(path, std::ios::binary) << b.Build();
    ASSERT_TRUE(OpenDocumentFile(path, true, false));
    TMDIChild* window = ActiveDocumentWindow(*main);
    ASSERT_NE(window, nullptr);
    const CMangaEngine& doc = *window->engine;
    EXPECT_EQ(doc.width, 12);
    EXPECT_EQ(doc.height, 7);
    EXPECT_EQ(doc.GetDPI(), 300);
    EXPECT_EQ(window->StatusPanelText(3).toStdString(), "300dpi");
    const CMangaLayer& layer = *doc.GetLayer(0);
    EXPECT_EQ(layer.kind, TLayerKind::Bits1);
    // A black pixel of the file is a 1 in the layer. The top and bottom rows differ at x = 0, so a
    // page opened upside down would fail here.
    EXPECT_EQ(layer.pixels1.GetPixel(0, 0), 1);
    EXPECT_EQ(layer.pixels1.GetPixel(1, 0), 0);
    EXPECT_EQ(layer.pixels1.GetPixel(0, 6), 0);
    EXPECT_EQ(layer.pixels1.GetPixel(11, 6), 1);
    EXPECT_EQ(doc.GetFilePath(), path);
}

TEST_F(OpenImageTest, BmpDepthsChooseThePageKind)
{
    struct Case {
        const char* name;
        test::BmpFixture file;
        TLayerKind kind;
    };
    test::BmpFixture rgb;
    rgb.width = 2;
    rgb.rows = { { 1, 2, 3, 4, 5, 6 } };
    test::BmpFixture grey;
    grey.bits = 8;
    grey.width = 2;
    // Both entries have equal red, green and blue, which is what makes this palette grey.
    grey.palette = { 0x000000, 0x7F7F7F };
    // The header has to say that the palette is short: in a BMP a count of 0 stands for all 256
    // entries at this depth.
    grey.colorsUsed = 2;
    grey.rows = { { 1, 0 } };
    // A copy that differs in one palette entry alone, so the kind of page can only follow from the
    // palette's colours, not from the depth.
    test::BmpFixture colour = grey;
    colour.palette[1] = 0x7F7F00;
    const Case cases[] = {
        { "24 bits", rgb, TLayerKind::Bits32 },
        { "grey palette", grey, TLayerKind::Bits8 },
        { "colour palette", colour, TLayerKind::Bits32 },
    };
    for (const Case& c : cases) {
        const std::string path = scratch / (std::string(c.name) + ".bmp");
        std::ofstream(path, std::ios::binary) << c.file.Build();
        ASSERT_TRUE(OpenDocumentFile(path, false, false)) << c.name;
        const CMangaEngine& doc = *ActiveDocumentWindow(*main)->engine;
        EXPECT_EQ(doc.GetLayer(0)->kind, c.kind) << c.name;
        // 3780 x 0.0254 = 96.01, which becomes 96.
        EXPECT_EQ(doc.GetDPI(), 96) << c.name << ": 3780 pixels a metre";
    }
}

TEST_F(OpenImageTest, DamagedImageFilesOpenNothing)
{
    const std::string good = scratch / "good.png";
    ASSERT_TRUE(Rgba().Write(good));
    std::ifstream in(good, std::ios::binary);
    // Stream buffer iterators take every byte, where formatted reading would skip those that look
    // like white space.
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    const size_t idat = bytes.find("IDAT");
    const std::string cut = scratch / "cut.png";
    // Keeps the chunk's four-letter name and eight bytes after it, so the header reads well and
    // the failure comes only in the pixel data.
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, idat + 12);

    test::BmpFixture rows;
    rows.width = 4;
    rows.height = 4;
    // One row of four 3-byte pixels, where the header promises four rows.
    rows.rows = { std::vector<uint8_t>(12, 7) };
    const std::string shortBmp = scratch / "short.bmp";
    std::ofstream(shortBmp, std::ios::binary) << rows.Build();

    for (const std::string& path : { cut, shortBmp }) {
        boxes.asked.clear();
        EXPECT_FALSE(OpenDocumentFile(path, true, false)) << path;
        // No page was open before, so zero also rules out an empty window left behind by the
        // failed load.
        EXPECT_EQ(WindowCount(), 0) << path;
        // Stops the test here when nothing was asked, as the next line reads the first entry.
        ASSERT_EQ(boxes.asked.size(), 1u) << path;
        EXPECT_EQ(boxes.asked[0], GetMessageText(85) + "\n\n" + path);
        EXPECT_FALSE(main->recentFiles.Contains(path));
    }
}

} // namespace
} // namespace kiln
