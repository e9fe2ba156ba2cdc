/*
 * Decodes prepared pages with CCellforgeDecoder and checks the document and the status it reports.
 * TDecoded does the decoding in its constructor, and the tests then look into the engine it keeps.
 * Most of them use page.cfx, whose nine layers are five one-bit planes, three pictures and one
 * shared text layer, in that order. Read and status have to be judged together: status 1 goes with
 * a refused file as well as with a page that opened but ended early. Two tests install a message
 * box backend for their duration and clear it again.
 */
#include "fileio/CellforgeDecoder.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaVector.h"
#include "fileio/CByteSource.h"
#include "image/CImageTile.h"
#include "image/ImportBudget.h"
#include "vector/CTextBalloon.h"

#include "support/AnsweringBoxes.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace kiln {
namespace {

// The pages come from tests/data/fileio/cfx/make_cfx.py, which writes them
// from the format's tables.
std::string Page(const std::string& name)
{
    // The std::string makes + join the parts; a missing file is not noticed here but by the
    // decoder.
    return std::string(PW_TEST_DATA) + "/fileio/cfx/" + name;
}

// Holds a decoded page for the length of a test. The engine keeps to the system declared above it,
// which is built first and destroyed last.
struct TDecoded {
    CMangaSystem system;
    CMangaEngine doc { nullptr, &system };
    bool read = false;
    // Neither 0 nor 1, the two results the tests expect, so a status that Decode never set fails
    // either comparison.
    uint8_t status = 9;

    explicit TDecoded(const std::string& name)
    {
        CCellforgeDecoder decoder(Page(name));
        read = decoder.Decode(doc, nullptr, status, nullptr);
    }
    // The accessors dereference without a check; an assert on the layer count belongs before them.
    const CMangaLayer& Layer(int32_t i) const { return *doc.GetLayer(i); }
    const CMangaVector& Object(int32_t layer, int32_t i) const { return *doc.GetVector(layer, i); }
};

// Takes coordinates in the layer's own pixels; the layer's offset on the page plays no part.
bool Inked(const CMangaLayer& layer, int32_t x, int32_t y)
{
    return layer.pixels1.GetPixel(x, y) != 0;
}

TEST(CellforgeDecoder, HeaderAloneGivesThePageWithOneEmptyLayer)
{
    const TDecoded page("header_only.cfx");
    ASSERT_TRUE(page.read);
    // No records after the header is a complete file, not a short one, so the status is 0.
    EXPECT_EQ(page.status, 0);
    EXPECT_EQ(page.doc.width, 300);
    EXPECT_EQ(page.doc.height, 200);
    EXPECT_EQ(page.doc.dpi, 350);
    ASSERT_EQ(page.doc.GetLayerCount(), 1);
    EXPECT_EQ(page.Layer(0).kind, TLayerKind::Bits1);
    EXPECT_EQ(page.Layer(0).pixels1.CountTiles(), 0);

    const TDecoded noDpi("dpi0.cfx");
    ASSERT_TRUE(noDpi.read);
    // 600 stands in for a stored resolution of 0.
    EXPECT_EQ(noDpi.doc.dpi, 600);

    for (const char* refused : { "bad_magic.cfx", "page_too_large.cfx", "no_such_file.cfx" }) {
        const TDecoded page(refused);
        EXPECT_FALSE(page.read) << refused;
        // Short pages report 1 too, so only the false read tells a refusal from them.
        EXPECT_EQ(page.status, 1) << refused;
    }
}

TEST(CellforgeDecoder, PlaneRecordsBecomeOneBitLayersInFileOrder)
{
    const TDecoded page("page.cfx");
    ASSERT_TRUE(page.read);
    EXPECT_EQ(page.status, 0);
    EXPECT_EQ(page.doc.width, 120);
    EXPECT_EQ(page.doc.height, 80);
    // Planes are layers 0 to 4, pictures 5 to 7 and the text layer 8; the tests below rely on
    // these indexes.
    ASSERT_EQ(page.doc.GetLayerCount(), 9);

    // Packed size 0: an empty layer, but its name (CP932 in the file) and flags.
    const CMangaLayer& lines = page.Layer(0);
    EXPECT_EQ(lines.kind, TLayerKind::Bits1);
    EXPECT_EQ(lines.prop.name, "線画");
    EXPECT_EQ(lines.GetWidth(), 30);
    EXPECT_EQ(lines.GetHeight(), 20);
    EXPECT_TRUE(lines.prop.visible);
    EXPECT_TRUE(lines.prop.locked);
    EXPECT_EQ(lines.pixels1.CountTiles(), 0);

    const CMangaLayer& white = page.Layer(1);
    EXPECT_EQ(white.prop.color, 0xFFFFFFFFu);
    EXPECT_EQ(white.prop.mode, TLayerBlendMode::Normal);
    EXPECT_EQ(white.prop.ofsx, 5);
    EXPECT_EQ(white.prop.ofsy, 7);
    EXPECT_FALSE(white.prop.locked);
    // The offset (5, 7) is not added to these positions. (1, 3) is (3, 1) with the axes swapped,
    // and (4, 1) is its right-hand neighbour, which catches ink that is one pixel off.
    EXPECT_TRUE(Inked(white, 3, 1));
    EXPECT_TRUE(Inked(white, 12, 4));
    EXPECT_FALSE(Inked(white, 1, 3));
    EXPECT_FALSE(Inked(white, 4, 1));

    const CMangaLayer& inverse = page.Layer(2);
    EXPECT_EQ(inverse.prop.mode, TLayerBlendMode::Inverse);
    EXPECT_EQ(inverse.prop.color, 0xFF000000u);
    EXPECT_FALSE(inverse.prop.visible);
    // Black like the layer before it, but with the normal blend mode, so the two differ by mode
    // and not by colour.
    const CMangaLayer& code3 = page.Layer(3);
    EXPECT_EQ(code3.prop.mode, TLayerBlendMode::Normal);
    EXPECT_EQ(code3.prop.color, 0xFF000000u);

    // The stored 16 x 8 part sits at (10, 20) of its 100 x 100 image.
    const CMangaLayer& placed = page.Layer(4);
    EXPECT_EQ(placed.GetWidth(), 100);
    EXPECT_EQ(placed.GetHeight(), 100);
    // The corners of the stored part: the first pixel is at (10, 20), the last at (10 + 16 - 1, 20
    // + 8 - 1) = (25, 27). The layer takes the size of the whole image, and what lies outside the
    // part stays empty.
    EXPECT_TRUE(Inked(placed, 10, 20));
    EXPECT_TRUE(Inked(placed, 25, 27));
    EXPECT_FALSE(Inked(placed, 0, 0));
    EXPECT_FALSE(Inked(placed, 20, 10));
}

TEST(CellforgeDecoder, PictureRecordsBecomeImageObjectsOnVectorLayers)
{
    const TDecoded page("page.cfx");
    ASSERT_EQ(page.doc.GetLayerCount(), 9);

    const CMangaLayer& colour = page.Layer(5);
    ASSERT_TRUE(colour.IsVector());
    EXPECT_EQ(colour.prop.name, "colour");
    // Opacity and blend mode sit on the layer, while resolution and position belong to the object
    // inside it. CCFX2Decoder puts the opacity on the object instead.
    EXPECT_EQ(colour.prop.alpha, 128);
    EXPECT_EQ(colour.prop.mode, TLayerBlendMode::Normal);
    ASSERT_EQ(colour.vectors.objects.GetCount(), 1);
    const CMangaVector& picture = page.Object(5, 0);
    EXPECT_EQ(picture.prop.kind, TMangaVectorKind::Image);
    EXPECT_EQ(picture.prop.name, "colour");
    EXPECT_EQ(picture.bpp, 32);
    EXPECT_EQ(picture.prop.dpi, 300);
    EXPECT_EQ(picture.rect.x, 11);
    EXPECT_EQ(picture.rect.y, 13);
    // Stored with alpha 0: opaque all the same.
    EXPECT_EQ(picture.image32.GetPixel(0, 0), 0xFF112233u);
    EXPECT_EQ(picture.image32.GetPixel(1, 0), 0xFF445566u);
    EXPECT_EQ(picture.image32.GetPixel(0, 1), 0xFF778899u);
    EXPECT_EQ(picture.image32.GetPixel(1, 1), 0xFFAABBCCu);

    const CMangaLayer& multiply = page.Layer(6);
    EXPECT_EQ(multiply.prop.mode, TLayerBlendMode::Multiply);
    EXPECT_FALSE(multiply.prop.visible);
    EXPECT_TRUE(multiply.prop.locked);
    EXPECT_EQ(page.Object(6, 0).image32.GetPixel(0, 0), 0xFFFF0000u);

    const CMangaLayer& grey = page.Layer(7);
    EXPECT_EQ(grey.prop.alpha, 200);
    const CMangaVector& ink = page.Object(7, 0);
    // Grey pictures stay at 8 bits with their values unchanged; they are not turned into black
    // with alpha, as CCFX2Decoder does with its 8-bit image objects.
    EXPECT_EQ(ink.bpp, 8);
    EXPECT_EQ(ink.prop.dpi, 150);
    EXPECT_EQ(ink.rect.x, 4);
    EXPECT_EQ(ink.rect.y, 2);
    EXPECT_EQ(ink.rect.width, 3);
    EXPECT_EQ(ink.image8.GetPixel(0, 0), 0);
    EXPECT_EQ(ink.image8.GetPixel(1, 0), 128);
    EXPECT_EQ(ink.image8.GetPixel(2, 0), 255);
}

TEST(CellforgeDecoder, TextRecordsShareOneBalloonLayer)
{
    const TDecoded page("page.cfx");
    ASSERT_EQ(page.doc.GetLayerCount(), 9);
    const CMangaLayer& balloons = page.Layer(8);
    ASSERT_TRUE(balloons.IsVector());
    EXPECT_EQ(balloons.prop.name, "对白框");
    // Three text records, one layer: each adds an object to it in file order.
    ASSERT_EQ(balloons.vectors.objects.GetCount(), 3);

    const CMangaVector& first = page.Object(8, 0);
    EXPECT_EQ(first.prop.kind, TMangaVectorKind::Text);
    EXPECT_EQ(first.prop.name, "t1");
    EXPECT_EQ(first.bpp, 1);
    EXPECT_EQ(first.rect.x, 40);
    EXPECT_EQ(first.rect.y, 50);
    EXPECT_EQ(first.rect.width, 16);
    EXPECT_EQ(first.rect.height, 3);
    EXPECT_NE(first.image1.GetPixel(0, 0), 0);
    EXPECT_NE(first.image1.GetPixel(9, 2), 0);
    // (9, 2) with its axes swapped; row 9 is also below the three rows of the rect, and it reads
    // as 0.
    EXPECT_EQ(first.image1.GetPixel(2, 9), 0);
    // Stops here if there is no balloon, since the next line dereferences it.
    ASSERT_TRUE(first.balloon);
    const CTextBalloon& b = *first.balloon;
    // Bold and vertical are set and italic is not, so italic mixed up with either of them shows.
    EXPECT_TRUE(b.bold);
    EXPECT_FALSE(b.italic);
    EXPECT_TRUE(b.vertical);
    EXPECT_DOUBLE_EQ(b.size, 12.5);
    EXPECT_DOUBLE_EQ(b.charMargin, 1.5);
    EXPECT_DOUBLE_EQ(b.lineMargin, 2.0);
    EXPECT_EQ(b.Face(), "ＭＳ ゴシック");
    ASSERT_EQ(b.GetLineCount(), 2);
    EXPECT_EQ(b.GetLine(0), "a");
    EXPECT_EQ(b.GetLine(1), "b");

    EXPECT_EQ(page.Object(8, 1).prop.name, "t2");
    ASSERT_EQ(page.Object(8, 1).balloon->GetLineCount(), 1);
    EXPECT_EQ(page.Object(8, 1).balloon->GetLine(0), "台詞");
    // Bytes after the last line feed are no line.
    EXPECT_EQ(page.Object(8, 2).balloon->GetLineCount(), 0);
}

// A line feed ends a piece, so the count equals the number of line feeds: "a\nb" has one and gives
// only "a", while "\n\n" has two and gives two empty lines. CCFX2Decoder::SplitLines does the
// reverse in both cases: it keeps the unended piece and drops the empty ones.
TEST(CellforgeDecoder, SplitLinesKeepsOnlyPiecesEndingAtALineFeed)
{
    const struct {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        { "a\nb\n", { "a", "b" } },
        { "a\nb", { "a" } },
        { "\n\n", { "", "" } },
        { "a\r\nbc\n", { "a\r", "bc" } },
        { "", {} },
    };
    for (const auto& c : cases) {
        // A leftover entry, to show that old contents are replaced and not added to.
        std::vector<std::string> lines { "stale" };
        EXPECT_EQ(CCellforgeDecoder::SplitLines(c.text, lines), static_cast<int32_t>(c.lines.size()));
        EXPECT_EQ(lines, c.lines) << c.text;
    }
}

// A file that ends early, or states a size it does not hold, keeps what was
// read before that point; the page still opens, marked as short.
TEST(CellforgeDecoder, ShortOrOverstatedRecordsEndReadingThere)
{
    const struct {
        const char* name;
        // Layers on the page after reading stopped; the faulty record itself adds none.
        int32_t layers;
    } cases[] = {
        { "truncated.cfx", 2 },
        { "packed_past_end.cfx", 1 },
        { "packed_negative.cfx", 1 },
        { "text_length_negative.cfx", 1 },
        { "side_too_large.cfx", 1 },
    };
    for (const auto& c : cases) {
        const TDecoded page(c.name);
        ASSERT_TRUE(page.read) << c.name;
        EXPECT_EQ(page.status, 1) << c.name;
        ASSERT_EQ(page.doc.GetLayerCount(), c.layers) << c.name;
        // A one-bit layer, so no vector layer was left behind by a picture or text record that
        // failed.
        EXPECT_EQ(page.Layer(0).kind, TLayerKind::Bits1) << c.name;
    }
    // The last record read in full before the file ends is kept with its name.
    EXPECT_EQ(TDecoded("truncated.cfx").Layer(1).prop.name, "white");
}

TEST(CellforgeDecoder, LimitsOfThePage)
{
    // The 257th layer record is consumed and adds nothing.
    const TDecoded many("many_layers.cfx");
    ASSERT_TRUE(many.read);
    // Going over the layer limit doesn't count as a short file.
    EXPECT_EQ(many.status, 0);
    EXPECT_EQ(many.doc.GetLayerCount(), CMangaEngine::kMaxLayers);

    // A stream longer than its 2 x 2 picture fills the picture and stops.
    const TDecoded longer("unpacked_past_image.cfx");
    ASSERT_TRUE(longer.read);
    const CMangaVector& picture = longer.Object(0, 0);
    // First and last of the four pixels. If the surplus wrapped round to the start, the value at
    // (0, 0) would be overwritten.
    EXPECT_EQ(picture.image32.GetPixel(0, 0), 0xFF000001u);
    EXPECT_EQ(picture.image32.GetPixel(1, 1), 0xFF000004u);

    // A 32760 x 32760 picture in a file of a few hundred bytes is more than
    // the import budget: the page is refused with the picture's size, not
    // as out of memory.
    test::AnsweringBoxes boxes(kResultOk);
    SetMessageBoxBackend(&boxes);
    {
        // The limit is 1 GB. At 4 bytes a pixel, 32760 * 32760 * 4 = 4292870400 bytes, just under
        // 4 GB, which the message rounds to 4.
        const CImportBudgetScope budget(int64_t { 1 } << 30, false);
        const TDecoded huge("huge_picture.cfx");
        EXPECT_FALSE(huge.read);
    }
    // Comparing the whole vector checks the full text and that it was shown once. It is an EXPECT,
    // so a mismatch still goes on to the reset below.
    EXPECT_EQ(boxes.asked, std::vector<std::string> { "图像为 32760 x 32760：需要 4 GB 内存，超出导入上限 1 GB。" });
    SetMessageBoxBackend(nullptr);
}

// Plane records are judged too: under a budget below the first 30 x 20
// plane's 80 bytes the page is refused with the plane's size, and not as
// out of memory.
TEST(CellforgeDecoder, PlanesAboveTheImportBudgetRefuseThePage)
{
    test::AnsweringBoxes boxes(kResultOk);
    SetMessageBoxBackend(&boxes);
    {
        // A row of 30 bits takes 4 bytes, and 20 rows make 80, above 64. This plane has packed
        // size 0 in the file, so the stated size is what counts, not the bytes stored.
        const CImportBudgetScope budget(64, false);
        EXPECT_FALSE(TDecoded("page.cfx").read);
    }
    // Has to come before the ASSERT, which would leave the test with the backend pointing to a
    // destroyed object.
    SetMessageBoxBackend(nullptr);
    // One box only: the refusal ends the page, and the later records raise no further messages.
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].rfind("图像为 30 x 20：", 0), 0u) << boxes.asked[0];
    EXPECT_EQ(boxes.asked[0].find("可用内存不足"), std::string::npos);
}

TEST(CellforgeDecoder, ReadsFromBytesInMemoryAsFromTheFile)
{
    std::ifstream in(Page("page.cfx"), std::ios::binary);
    // The first argument is in parentheses so that the line declares a vector and not a function.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CByteSource source;
    source.OpenSpan(bytes.data(), bytes.size());
    CMangaSystem system;
    CMangaEngine doc(nullptr, &system);
    CCellforgeDecoder decoder("");
    uint8_t status = 9;
    // Uses the overload that takes an open source; the empty path given to the decoder is not what
    // is read.
    ASSERT_TRUE(decoder.Decode(source, doc, nullptr, status, nullptr));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(doc.GetLayerCount(), 9);
    // The last layer's three objects show that reading reached the text records at the end.
    EXPECT_EQ(doc.GetLayer(8)->vectors.objects.GetCount(), 3);
}

} // namespace
} // namespace kiln
