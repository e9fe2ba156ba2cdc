/*
 * Decodes small prepared pages with CCFX2Decoder and compares the resulting document with values
 * known from the files. TDecoded runs a whole decode in its constructor and keeps the engine, so
 * each test only reads layers and objects out of it. Several tests share page.cf2, whose seven
 * layers cover the raster, image object and text cases. The later tests turn to damaged files, the
 * import budget, the thumbnail and reading from memory; the budget test also swaps the global
 * message box backend and must put it back.
 */
#include "fileio/CFX2Decoder.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaVector.h"
#include "fileio/CByteSource.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "image/ImportBudget.h"
#include "util/AppMessageBox.h"
#include "vector/CTextBalloon.h"

#include "support/AnsweringBoxes.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace kiln {
namespace {

// The pages come from tests/data/fileio/cf2/make_cf2.py, which writes them
// from the format's tables.
std::string Page(const std::string& name)
{
    // PW_TEST_DATA is wrapped in a std::string so that + joins the parts. Nothing checks that the
    // file exists, which lets no_such_file.cf2 pass through here to the decoder.
    return std::string(PW_TEST_DATA) + "/fileio/cf2/" + name;
}

// One decoded page. The system is declared before the engine because the engine is given its
// address: members are built in this order and destroyed in reverse, so the pointer stays valid
// for the engine's whole life.
struct TDecoded {
    CMangaSystem system;
    CMangaEngine doc { nullptr, &system };
    bool read = false;
    // Starts at a value the tests don't expect, so a comparison with 1 shows that Decode wrote it.
    uint8_t status = 9;

    explicit TDecoded(const std::string& name)
    {
        // The decoder ends with the constructor; the tests see only what it left in doc, read and
        // status.
        CCFX2Decoder decoder(Page(name));
        read = decoder.Decode(doc, nullptr, status, true, nullptr);
    }
    // Layer and Object dereference the engine's pointer unchecked, so assert the layer count
    // before using an index.
    const CMangaLayer& Layer(int32_t i) const { return *doc.GetLayer(i); }
    const CMangaVector& Object(int32_t layer, int32_t i) const { return *doc.GetVector(layer, i); }
};

TEST(CFX2Decoder, PageAndRasterLayersAtThePagesResolution)
{
    const TDecoded page("page.cf2");
    ASSERT_TRUE(page.read);
    // A full page gives 1 here, while CCellforgeDecoder gives 0 for one; the two status values
    // can't be compared.
    EXPECT_EQ(page.status, 1);
    EXPECT_EQ(page.doc.width, 200);
    EXPECT_EQ(page.doc.height, 150);
    EXPECT_EQ(page.doc.dpi, 350);
    ASSERT_EQ(page.doc.GetLayerCount(), 7);

    // Colour code 11: white; the tile at (8, 0) holds the bit at (1, 2).
    const CMangaLayer& white = page.Layer(0);
    EXPECT_EQ(white.kind, TLayerKind::Bits1);
    EXPECT_EQ(white.prop.name, "白");
    EXPECT_EQ(white.prop.color, 0xFFFFFFFFu);
    EXPECT_EQ(white.prop.ofsx, 3);
    EXPECT_EQ(white.prop.ofsy, 4);
    EXPECT_TRUE(white.prop.visible);
    // Tile origin plus bit position: 8 + 1 = 9 and 0 + 2 = 2. The layer offset (3, 4) is not
    // added, as GetPixel counts from the layer's own corner. The two zero checks would catch
    // swapped axes and a tile placed without its origin.
    EXPECT_NE(white.pixels1.GetPixel(9, 2), 0);
    EXPECT_EQ(white.pixels1.GetPixel(2, 9), 0);
    EXPECT_EQ(white.pixels1.GetPixel(1, 2), 0);

    // Code 10 then the stored colour, pure green, made opaque; no tiles.
    const CMangaLayer& green = page.Layer(1);
    EXPECT_EQ(green.prop.color, 0xFF00FF00u);
    // Opacity is kept apart from the colour: 128 here, while the colour's own top byte is 0xFF.
    EXPECT_EQ(green.prop.alpha, 128);
    EXPECT_FALSE(green.prop.visible);
    EXPECT_EQ(green.pixels1.CountTiles(), 0);

    const CMangaLayer& ink = page.Layer(2);
    EXPECT_EQ(ink.kind, TLayerKind::Bits8);
    EXPECT_EQ(ink.prop.alpha, 200);
    EXPECT_EQ(ink.prop.color, 0xFF0000FFu);
    EXPECT_EQ(ink.prop.ofsx, 5);
    EXPECT_EQ(ink.prop.ofsy, 6);
    EXPECT_EQ(ink.pixels8.GetPixel(4, 8), 0);
    EXPECT_EQ(ink.pixels8.GetPixel(5, 8), 64);
    EXPECT_EQ(ink.pixels8.GetPixel(6, 8), 255);
    // (8, 5) is (5, 8) with the axes swapped, so it must stay empty.
    EXPECT_EQ(ink.pixels8.GetPixel(8, 5), 0);

    // Index 3 is passed over because that layer has another resolution and is no raster layer; the
    // next test covers it.
    const CMangaLayer& colour = page.Layer(4);
    EXPECT_EQ(colour.kind, TLayerKind::Bits32);
    EXPECT_EQ(colour.pixels32.GetPixel(2, 2), 0x80112233u);
    EXPECT_EQ(colour.pixels32.GetPixel(3, 2), 0xFF445566u);
    // The mirror of the pixel at (3, 2): nothing is stored there, and it reads as fully
    // transparent.
    EXPECT_EQ(colour.pixels32.GetPixel(2, 3), 0u);
}

TEST(CFX2Decoder, LayersOfAnotherResolutionBecomeImageObjects)
{
    const TDecoded page("page.cf2");
    ASSERT_EQ(page.doc.GetLayerCount(), 7);

    // 8 bits at 300 dpi: black pixels whose alpha is the values.
    const CMangaLayer& ink = page.Layer(3);
    ASSERT_TRUE(ink.IsVector());
    EXPECT_EQ(ink.prop.name, "ink300");
    // The object carries the resolution, opacity and position, so these are read from it and not
    // from the layer around it.
    const CMangaVector& grey = page.Object(3, 0);
    EXPECT_EQ(grey.prop.kind, TMangaVectorKind::Image);
    EXPECT_EQ(grey.prop.name, "ink300");
    EXPECT_EQ(grey.prop.dpi, 300);
    EXPECT_EQ(grey.prop.alpha, 90);
    EXPECT_EQ(grey.prop.color, 0xFF000000u);
    EXPECT_EQ(grey.rect.x, 20);
    EXPECT_EQ(grey.rect.y, 30);
    EXPECT_EQ(grey.rect.width, 8);
    // Only the alpha byte is compared, which leaves the colour of a fully transparent pixel open.
    // The next values show the rule: 64 is 0x40 and becomes 0x40000000, 255 becomes 0xFF000000.
    EXPECT_EQ(grey.image32.GetPixel(0, 0) >> 24, 0u);
    EXPECT_EQ(grey.image32.GetPixel(1, 0), 0x40000000u);
    EXPECT_EQ(grey.image32.GetPixel(2, 0), 0xFF000000u);

    // 32 bits at 600 dpi keep their stored values.
    const CMangaVector& colour = page.Object(5, 0);
    EXPECT_EQ(page.Layer(5).prop.name, "colour600");
    EXPECT_EQ(colour.prop.dpi, 600);
    EXPECT_EQ(colour.prop.alpha, 77);
    EXPECT_EQ(colour.rect.x, 7);
    EXPECT_EQ(colour.rect.y, 9);
    EXPECT_EQ(colour.image32.GetPixel(0, 0), 0x80112233u);
    EXPECT_EQ(colour.image32.GetPixel(1, 0), 0xFF445566u);
}

TEST(CFX2Decoder, TextChunksShareOneBalloonLayer)
{
    const TDecoded page("page.cf2");
    ASSERT_EQ(page.doc.GetLayerCount(), 7);
    const CMangaLayer& balloons = page.Layer(6);
    EXPECT_EQ(balloons.prop.name, "吹き出し");
    // Two text chunks give two objects but add a single layer, the last of the seven.
    ASSERT_EQ(balloons.vectors.objects.GetCount(), 2);
    const CMangaVector& first = page.Object(6, 0);
    EXPECT_EQ(first.prop.kind, TMangaVectorKind::Text);
    EXPECT_EQ(first.prop.name, "t1");
    EXPECT_EQ(first.rect.x, 50);
    EXPECT_EQ(first.rect.y, 60);
    EXPECT_EQ(first.rect.width, 16);
    EXPECT_NE(first.image1.GetPixel(9, 1), 0);
    EXPECT_EQ(first.image1.GetPixel(1, 9), 0);
    const CTextBalloon& b = *first.balloon;
    // Only italic is set, and the three measures below all differ, so a value read from a
    // neighbour's place is noticed.
    EXPECT_FALSE(b.bold);
    EXPECT_TRUE(b.italic);
    EXPECT_FALSE(b.vertical);
    EXPECT_DOUBLE_EQ(b.size, 9.0);
    EXPECT_DOUBLE_EQ(b.charMargin, 0.5);
    EXPECT_DOUBLE_EQ(b.lineMargin, 3.0);
    EXPECT_EQ(b.Face(), "ＭＳ 明朝");
    ASSERT_EQ(b.GetLineCount(), 2);
    EXPECT_EQ(b.GetLine(0), "a");
    EXPECT_EQ(b.GetLine(1), "b");
    ASSERT_EQ(page.Object(6, 1).balloon->GetLineCount(), 1);
    EXPECT_EQ(page.Object(6, 1).balloon->GetLine(0), "台詞");
}

// A line feed separates pieces and empty ones are left out: "a\n\nb" splits into "a", "" and "b",
// and two remain. A carriage return is ordinary text and stays on its line.
// CCellforgeDecoder::SplitLines follows another rule, so the two can't be merged.
TEST(CFX2Decoder, SplitLinesDropsEmptyPieces)
{
    const struct {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        { "a\n\nb", { "a", "b" } },
        { "a\n", { "a" } },
        { "\nab\r\ncd", { "ab\r", "cd" } },
        { "\n\n", {} },
        { "", {} },
    };
    for (const auto& c : cases) {
        // The leftover entry must vanish: the result replaces what the vector held, even when
        // there are no lines.
        std::vector<std::string> lines { "stale" };
        EXPECT_EQ(CCFX2Decoder::SplitLines(c.text, lines), static_cast<int32_t>(c.lines.size()));
        EXPECT_EQ(lines, c.lines) << c.text;
    }
}

TEST(CFX2Decoder, HeaderAndPageEdges)
{
    const TDecoded noDpi("dpi0.cf2");
    ASSERT_TRUE(noDpi.read);
    EXPECT_EQ(noDpi.doc.width, 64);
    // A stored resolution of 0 is replaced by 600.
    EXPECT_EQ(noDpi.doc.dpi, 600);
    // Without a layer chunk the page still gets the one layer commands need.
    EXPECT_EQ(noDpi.doc.GetLayerCount(), 1);

    // This file is still accepted and gives a page with one layer; refusal is kept for the two
    // files below.
    const TDecoded shortFile("short_header.cf2");
    EXPECT_TRUE(shortFile.read);
    EXPECT_EQ(shortFile.doc.GetLayerCount(), 1);

    for (const char* refused : { "bad_magic.cf2", "no_such_file.cf2" })
        EXPECT_FALSE(TDecoded(refused).read) << refused;
}

// A chunk or tile that states what its bytes cannot hold ends reading (or
// the tile loop) there; what was read before stays.
TEST(CFX2Decoder, OverstatedChunksAndTilesEndReadingThere)
{
    const struct {
        const char* name;
        // Layers left after decoding: 1 when the second layer was never added, 2 when it was added
        // and only its tiles failed.
        int32_t layers;
    } cases[] = {
        { "body_shorter_than_record.cf2", 1 },
        { "text_length_past_body.cf2", 1 },
        { "layer_side_too_large.cf2", 1 },
        { "tile_packed_negative.cf2", 2 },
        { "tile_packed_past_stream.cf2", 2 },
        { "tile_side_too_large.cf2", 2 },
        { "tile_count_huge.cf2", 2 },
    };
    for (const auto& c : cases) {
        const TDecoded page(c.name);
        ASSERT_TRUE(page.read) << c.name;
        ASSERT_EQ(page.doc.GetLayerCount(), c.layers) << c.name;
        EXPECT_EQ(page.Layer(0).prop.name, "before") << c.name;
    }
    // The temporary page lives until the end of the full expression, long enough to count its
    // layer's tiles.
    for (const char* empty : { "tile_packed_negative.cf2", "tile_packed_past_stream.cf2" })
        EXPECT_EQ(TDecoded(empty).Layer(1).pixels1.CountTiles(), 0) << empty;
    EXPECT_EQ(TDecoded("tile_side_too_large.cf2").Layer(1).pixels32.CountTiles(), 0);
    // The count is far beyond the stream: the one tile there is read.
    EXPECT_NE(TDecoded("tile_count_huge.cf2").Layer(1).pixels1.GetPixel(9, 9), 0);

    // Tiles partly or wholly off the image keep to it.
    const TDecoded off("tiles_off_the_image.cf2");
    ASSERT_EQ(off.doc.GetLayerCount(), 1);
    EXPECT_EQ(off.Layer(0).pixels32.GetPixel(3, 3), 0x80112233u);
    EXPECT_EQ(off.Layer(0).pixels32.GetPixel(0, 0), 0u);
}

// A layer above the import budget refuses the whole page, said with the
// layer's size: the page without it would look whole. Under 200 bytes the
// two 1-bit layers of 40 x 30 (150 bytes) fit; the 8-bit one of 16 x 16
// does not.
TEST(CFX2Decoder, ALayerAboveTheImportBudgetRefusesThePage)
{
    test::AnsweringBoxes boxes(kResultOk);
    SetMessageBoxBackend(&boxes);
    {
        // The 8-bit layer needs 16 * 16 = 256 bytes, more than the 200 allowed.
        const CImportBudgetScope budget(200, false);
        EXPECT_FALSE(TDecoded("page.cf2").read);
    }
    // Reset before the ASSERT below: a failing ASSERT leaves the test at once, and the backend
    // would still point to the destroyed local.
    SetMessageBoxBackend(nullptr);
    ASSERT_EQ(boxes.asked.size(), 1u);
    // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
    // amounts after it open.
    EXPECT_EQ(boxes.asked[0].rfind("图像为 16 x 16：", 0), 0u) << boxes.asked[0];
}

TEST(CFX2Decoder, ThumbnailWithThePageSizeBeforeIt)
{
    CImage32 image;
    int32_t width = -1, height = -1;
    ASSERT_TRUE(CCFX2Decoder(Page("page.cf2")).ReadThumbnail(image, width, height));
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 150);
    ASSERT_EQ(image.width, 3);
    ASSERT_EQ(image.height, 2);
    // All six pixels differ, so flipped rows or swapped axes can't pass.
    EXPECT_EQ(image.GetPixel(0, 0), 0xFF0000FFu);
    EXPECT_EQ(image.GetPixel(1, 0), 0xFF00FF00u);
    EXPECT_EQ(image.GetPixel(0, 1), 0xFFFF0000u);
    EXPECT_EQ(image.GetPixel(1, 1), 0xFF123456u);
    EXPECT_EQ(image.GetPixel(2, 0), 0xFFABCDEFu);
    EXPECT_EQ(image.GetPixel(2, 1), 0xFF010203u);

    // The first call left 200 and 150 here. Set back to -1, they show that a thumbnail without a
    // page size before it leaves both untouched.
    width = height = -1;
    ASSERT_TRUE(CCFX2Decoder(Page("thumbnail_only.cf2")).ReadThumbnail(image, width, height));
    EXPECT_EQ(width, -1);
    EXPECT_EQ(height, -1);
    for (const char* none : { "dpi0.cf2", "bad_magic.cf2", "short_header.cf2" })
        EXPECT_FALSE(CCFX2Decoder(Page(none)).ReadThumbnail(image, width, height)) << none;
}

TEST(CFX2Decoder, ReadsFromBytesInMemoryAsFromTheFile)
{
    std::ifstream in(Page("page.cf2"), std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration. The bytes are
    // declared before the source and so outlive it.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CByteSource source;
    source.OpenSpan(bytes.data(), bytes.size());
    CMangaSystem system;
    CMangaEngine doc(nullptr, &system);
    uint8_t status = 0;
    // The path is empty because this overload reads from the source it is given.
    ASSERT_TRUE(CCFX2Decoder("").Decode(source, doc, nullptr, status, true, nullptr));
    EXPECT_EQ(doc.GetLayerCount(), 7);
}

} // namespace
} // namespace kiln
